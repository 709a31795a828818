/*
 * Turns a vertex and fragment source pair into a linked program and records where its uniforms
 * live. Build runs Compile for each stage, links the results, then fills the location table and
 * sets the fixed bindings. It stops at the first failing step and leaves the driver's log in the
 * error string, so Use and the location lookups are meaningful only after it returned true.
 */
#include "platform/render/GlProgram.h"
#include "platform/render/GlApi.h"

#include <string>

namespace engine {

namespace {

// Indexed by the Uniform enum, so the order must match it: Uniform::Emission is 2 and finds
// "uEmission".
constexpr const char* kUniformNames[] = {
    "uViewProj",    "uTexST",  "uEmission",       "uReceiveShadows", "uSunDirection", "uSunColor",
    "uInvViewProj", "uSkyTop", "uSkyHorizon",     "uSkyGround",      "uSunCos",       "uScreenSize",
    "uThreshold",   "uStep",   "uBloomIntensity", "uSourceRect",     "uBloomRect"};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(sizeof(kUniformNames) / sizeof(kUniformNames[0]) ==
              static_cast<size_t>(Uniform::Count));

// Returns a shader the caller must delete, or 0 with the error filled in. The defines sit between
// header and body so that the body sees them.
GLuint Compile(GLenum stage, std::string_view header, std::string_view defines,
               std::string_view body, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    // An empty view may hold no pointer at all; the driver wants a string.
    const GLchar* parts[3] = {header.data(), defines.empty() ? "" : defines.data(), body.data()};
    // String views need not end in a null, so the lengths are passed explicitly.
    const GLint lengths[3] = {static_cast<GLint>(header.size()), static_cast<GLint>(defines.size()),
                              static_cast<GLint>(body.size())};
    glShaderSource(shader, 3, parts, lengths);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length includes the terminator; at least one byte is kept so the buffer is
        // never empty.
        std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + log.c_str();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_ != 0) {
        glDeleteProgram(program_);
    }
}

bool GlProgram::Build(const ShaderSource& source, bool gles, std::string& error,
                      std::string_view defines) {
    const std::string_view header = ShaderHeader(gles);
    const GLuint vs = Compile(GL_VERTEX_SHADER, header, defines, source.vertex, error);
    if (vs == 0) {
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, header, defines, source.fragment, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // An attached shader is only marked for deletion and goes away with the program, so neither
    // link outcome needs further cleanup.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program_, length, nullptr, log.data());
        error = std::string("link: ") + log.c_str();
        // The failed program's id stays in program_ for the destructor to delete.
        return false;
    }
    for (int i = 0; i < static_cast<int>(Uniform::Count); ++i) {
        locations_[i] = glGetUniformLocation(program_, kUniformNames[i]);
    }
    // Fixed texture units and block binding, set once instead of every frame.
    glUseProgram(program_);
    const struct {
        const char* name;
        GLint unit;
    } samplers[] = {{"uTexture", 0}, {"uShadowMap", 1}, {"uBloom", 1}};
    for (const auto& sampler : samplers) {
        const GLint location = glGetUniformLocation(program_, sampler.name);
        // The location is -1 when the program does not use that sampler.
        if (location >= 0) {
            glUniform1i(location, sampler.unit);
        }
    }
    const GLuint block = glGetUniformBlockIndex(program_, "FrameData");
    if (block != GL_INVALID_INDEX) {
        glUniformBlockBinding(program_, block, kFrameBlockBinding);
    }
    // Leaves no program bound rather than restoring the earlier one, so callers need Use before
    // drawing.
    glUseProgram(0);
    return true;
}

void GlProgram::Use() const {
    glUseProgram(program_);
}

}  // namespace engine
