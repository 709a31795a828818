/*
 * Draws a whole frame with OpenGL from lists prepared beforehand. DrawFrame uploads the frame's
 * instances and uniform blocks once, then runs the shadow pass, each view (opaque, sky,
 * transparent, particles), the post effects and the overlay. Meshes and textures are uploaded when
 * first drawn or when their version changes, and their GL names live in handles tagged with the
 * device that made them. The passes share GL state: texture unit 0 stays active, culling is off
 * and the winding is clockwise between passes, so a pass that changes these has to put them back.
 */
#include "platform/render/GlBackend.h"

#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleBatcher.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"

#include <stb_image_write.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Sets the length of the light arrays in FrameBlock and so its size; the shader's block has to use
// the same number.
constexpr int kMaxPointLights = 8;
// A UI texture that was not drawn for more than this many frames is deleted at the end of
// DrawOverlay.
constexpr int kUiCacheFrames = 120;
// At 64 bytes per instance this comes to 524288 bytes, which EnsureBuffer reaches exactly by
// doubling from 4096.
constexpr size_t kFirstInstanceCapacity = 8192;
// Bloom works at this fraction of the window's size.
constexpr int kBloomDivisor = 8;
// Vertex attribute locations of the per-instance data.
constexpr GLuint kInstanceRow0 = 4;
// The three matrix rows take locations 4 to 6 and the tint 7; locations 0 to 3 belong to the
// mesh's own vertex data.
constexpr GLuint kInstanceTint = 7;

// Counts up for each device made, so a handle left over from a destroyed device does not match a
// later one.
std::atomic<uint64_t> nextDeviceId{1};

// The "FrameData" uniform block, std140: one per view and one for the shadow pass.
struct FrameBlock {
    // In the shadow pass this holds the light's matrix, so the depth shader can read the same
    // block as the views do.
    glm::mat4 viewProj;
    glm::mat4 shadowMatrix;
    glm::vec4 cameraPos;
    glm::vec4 sunDirection;
    glm::vec4 sunColor;
    glm::vec4 ambient;
    glm::vec4 fogColor;
    // x: exponential density / ln 2, y: linear end, z: 1 / (linear end - start),
    // w: squared density / ln 2.
    glm::vec4 fogParams;
    // x: shadow texel in map units, y: depth bias, z: normal offset in world units.
    glm::vec4 shadowParams;
    glm::ivec4 counts;  // x: point lights
    glm::vec4 pointPosRange[kMaxPointLights];
    glm::vec4 pointColor[kMaxPointLights];
};
// Two matrices take 128 bytes, seven vectors 112, the counts 16 and the two light arrays 128 each:
// 512 in all. Using only mat4 and vec4 sized members keeps the C++ layout free of padding that
// std140 would place differently.
static_assert(sizeof(FrameBlock) == 512, "FrameData must match the std140 layout");

// A render target: framebuffer plus its attachments.
struct Target {
    // A value of 0 means the target does not exist; EnsureTargets tests this to decide what to
    // make.
    GLuint fbo = 0;
    GLuint color = 0;  // texture, or renderbuffer when multisampled
    GLuint depth = 0;  // renderbuffer
    // Tells DestroyTarget which delete call fits the colour attachment, as textures and
    // renderbuffers have separate names.
    bool colorIsTexture = true;
    int width = 0;
    int height = 0;
};

// A cache entry for one UI image. The image pointer serves only as a key to compare and is not
// followed through the entry, so an entry may outlast its image until it ages out.
struct UiTexture {
    const UiImage* image = nullptr;
    GLuint texture = 0;
    uint64_t version = 0;
    int width = 0;
    int height = 0;
    // The value of frameNumber when the image was last drawn.
    int64_t lastUsed = 0;
};

// Drops the names without deleting them, because in this context the same numbers may belong to
// other objects. Both upload methods call this before they look at a handle.
void ResetHandleIfForeign(GpuHandle& h, uint64_t device) {
    if (h.owner != device) {
        // Ids from another (possibly destroyed) device mean nothing here.
        h.vao = h.vbo = h.ibo = h.texture = 0;
        // Zero capacities make the next upload allocate new storage instead of writing into
        // storage that this device does not have.
        h.capacity = h.indexCapacity = h.uploadedVersion = 0;
        h.owner = device;
    }
}

// Allocates one level without data and leaves the texture bound, which callers rely on to set more
// parameters or fill it. As there are no smaller levels, the filter must not be a mipmap one, or
// the texture would be incomplete.
GLuint MakeTexture(int width, int height, GLenum internal, GLenum format, GLenum type,
                   GLenum filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), width, height, 0, format, type,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

void UniformVec3(int32_t location, const glm::vec3& v) {
    glUniform3f(location, v.x, v.y, v.z);
}

// Scale and clamp of a drawn w x h corner of a texture of size tw x th (see the post shaders).
glm::vec4 SourceRect(int w, int h, int tw, int th) {
    const auto fw = static_cast<float>(tw);
    const auto fh = static_cast<float>(th);
    // For a 960 x 540 picture in the corner of a 1920 x 1080 texture the scale is 0.5, 0.5 and the
    // clamp is 959.5 / 1920 and 539.5 / 1080. The clamp stops at the centre of the last drawn
    // texel, so bilinear filtering does not mix in stale texels beyond the corner.
    return {static_cast<float>(w) / fw, static_cast<float>(h) / fh,
            (static_cast<float>(w) - 0.5f) / fw, (static_cast<float>(h) - 0.5f) / fh};
}

// Looks for known software renderer names anywhere in the driver's renderer string, minding case.
// A missing string counts as hardware.
bool IsSoftware(const char* name) {
    if (name == nullptr) {
        return false;
    }
    for (const char* word : {"llvmpipe", "softpipe", "SwiftShader", "swrast", "Software"}) {
        if (std::strstr(name, word) != nullptr) {
            return true;
        }
    }
    return false;
}

// Back-face culling and winding for a run of draws, changed only when a draw needs other
// state: closed meshes leave out their back faces, mirrored ones wind the other way.
struct FaceCulling {
    // -1 stands for unknown, so the first draw of a run sets the state whatever an earlier pass
    // left behind.
    int culling = -1;
    int frontFace = -1;

    void For(bool cull, bool mirrored, RenderStats& stats) {
        const int c = cull ? 1 : 0;
        if (c != culling) {
            culling = c;
            if (c != 0) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
            ++stats.stateChanges;
        }
        const int front = mirrored ? 1 : 0;
        // Winding is left alone while culling is off, since it then decides nothing about what is
        // drawn. The field keeps the last value really sent, so the next culled draw still sees
        // whether it has to change.
        if (c != 0 && front != frontFace) {
            frontFace = front;
            glFrontFace(front != 0 ? GL_CCW : GL_CW);
            ++stats.stateChanges;
        }
    }
};

}  // namespace

// Holds the GL objects and the drawing code, which keeps GL types out of the class's public side.
// The methods expect the context to be current; apart from Create, nothing here makes it so.
struct GlBackend::Impl {
    GraphicsContext* context = nullptr;
    uint64_t deviceId = 0;
    bool gles = false;
    bool software = false;
    int maxSamples = 0;
    // The slot for the lit shader stays unbuilt, because its variants live in litPrograms.
    std::array<GlProgram, static_cast<size_t>(ShaderId::Count)> programs;
    // Indexed by LitFeatures::Index(). Being held by pointer, a program keeps its address, which
    // DrawBatches compares to notice a change of program.
    std::array<std::unique_ptr<GlProgram>, LitFeatures::kCount> litPrograms;
    // Remembers variants that failed to build, so they are not compiled and logged again for each
    // batch that asks for them.
    std::array<bool, LitFeatures::kCount> litFailed{};

    GLuint emptyVao = 0;
    GLuint whiteTexture = 0;
    // Filtering of mesh textures, which follows the quality level.
    GLuint meshSampler = 0;
    // -1 makes the first view set the filter, as Init leaves the sampler's minifying filter at its
    // default.
    int meshSamplerTrilinear = -1;
    GLuint domeVao = 0;
    GLuint domeVbo = 0;
    GLuint domeIbo = 0;
    GLsizei domeIndices = 0;
    GLuint shadowTexture = 0;
    GLuint shadowFbo = 0;
    int shadowSize = 0;
    Target scene;  // the 3D view before scaling up and post effects
    Target msaa;   // multisampled scene, resolved into `scene`
    Target bloomA;
    Target bloomB;
    Target bloomQuarter;  // the window's picture at a quarter of its size
    int targetWidth = 0;
    int targetHeight = 0;
    int msaaSamples = 0;
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;  // bytes
    GLuint frameUbo = 0;
    size_t frameUboCapacity = 0;  // bytes
    // Distance between two blocks in the uniform buffer. Init rounds it up to the alignment the
    // driver demands for block offsets.
    size_t blockStride = sizeof(FrameBlock);
    std::vector<uint8_t> blockScratch;
    std::vector<uint8_t> mipScratch;  // a texture's smaller levels while they are uploaded
    GLuint uiVao = 0;
    GLuint uiVbo = 0;
    GLuint uiIbo = 0;
    size_t uiVboCapacity = 0;
    size_t uiIboCapacity = 0;
    std::vector<UiTexture> uiTextures;
    // Counts frames drawn; it is the clock by which unused UI textures age.
    int64_t frameNumber = 0;
    // Counts over the backend's whole life, not per frame, so an error that repeats each frame
    // cannot flood the log.
    int errorsLogged = 0;

    // Every particle of a view in one stream: one draw per emitter kind.
    ParticleBatcher particleBatcher;
    GLuint particleVao = 0;
    GLuint particleVbo = 0;
    GLuint particleIbo = 0;
    size_t particleQuadCapacity = 0;
    std::vector<uint32_t> indexScratch;

    bool timing = false;
    // Points at the stats of the frame being drawn; DrawFrame sets it before the first Mark.
    RenderStats* stats = nullptr;
    std::chrono::steady_clock::time_point passStart;

    const GlProgram& Program(ShaderId id) const { return programs[static_cast<size_t>(id)]; }

    bool Init(GraphicsContext& ctx);
    void Shutdown();
    void ReleasePending();
    void EnsureTargets(int width, int height, int samples, bool bloom);
    void EnsureShadowMap(int size);
    void EnsureBuffer(GLenum kind, GLuint buffer, size_t& capacity, size_t bytes);
    void DestroyTarget(Target& t);
    bool UploadMesh(const Mesh& mesh);
    // One instanced call of a batch's mesh, or of its run of indices.
    void DrawInstances(const Frame& f, const DrawBatch& batch);
    GLuint UploadTexture(const Texture& texture);
    GLuint UiTextureFor(const UiImage* image);
    const GlProgram* LitProgram(const LitFeatures& features);
    LitFeatures FeaturesFor(const DrawKey& key, const Frame& f, bool points) const;
    void FillBlock(const Frame& f, const Renderer::View& v, FrameBlock& b, int& points) const;
    void SetInstances(uint32_t first);
    void DrawShadows(const Frame& f);
    void DrawView(const Frame& f, const Renderer::View& v, size_t index, float scaleX, float scaleY,
                  bool points);
    void DrawBatches(const Frame& f, const std::vector<DrawBatch>& batches, bool points,
                     bool cullBackFaces);
    void BuildDome();
    void DrawSky(const Frame& f, const Renderer::View& v);
    void DrawParticles(const Frame& f, const Renderer::View& v);
    void BeginWindowPass(int width, int height);
    // Bright pass from `source` (its drawn part and texel size) and blur into bloomB;
    // returns the part of bloomB that holds the glow.
    glm::vec4 BlurBloom(const Frame& f, GLuint source, const glm::vec4& sourceRect,
                        const glm::vec2& sourceTexel, int bloomWidth, int bloomHeight);
    void GlowOverWindow(const Frame& f, int width, int height);
    void PostProcess(const Frame& f, int drawnWidth, int drawnHeight, bool bloom, int width,
                     int height);
    void DrawOverlay(const UiDrawList& list, int width, int height);
    void CheckErrors(RenderStats& stats, const char* where);
    // Ends a pass: with timing on, waits for the driver and books the time since the last
    // mark to `pass`.
    void Mark(RenderPass pass);
};

// Adds to the pass's time rather than setting it, because with several views the same pass ends
// more than once in a frame.
void GlBackend::Impl::Mark(RenderPass pass) {
    if (!timing) {
        return;
    }
    // GL calls return before their work is done; without this wait the time would be booked to
    // whichever later pass happened to block.
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    stats->passMilliseconds[static_cast<int>(pass)] +=
        std::chrono::duration<float, std::milli>(now - passStart).count();
    passStart = now;
}

// Builds the shaders and the objects that do not depend on the window's size. On failure it
// returns at once with part of them made, and Create then calls Shutdown to free those.
bool GlBackend::Impl::Init(GraphicsContext& ctx) {
    context = &ctx;
    gles = ctx.isGles();
    deviceId = nextDeviceId.fetch_add(1);
    software = IsSoftware(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    for (size_t i = 0; i < programs.size(); ++i) {
        if (static_cast<ShaderId>(i) == ShaderId::Lit) {
            continue;  // built in variants on first use
        }
        const ShaderSource& source = GetShaderSource(static_cast<ShaderId>(i));
        std::string error;
        if (!programs[i].Build(source, gles, error)) {
            Log::Error("Shader '{}' ({}) failed: {}", source.name, gles ? "GLES" : "GL", error);
            return false;
        }
    }
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    GLint uboAlign = 16;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &uboAlign);
    const auto align = static_cast<size_t>(std::max(uboAlign, 16));
    // Rounds up to a multiple of the alignment: the block's 512 bytes stay 512 at an alignment of
    // 256 and become 1024 at 1024.
    blockStride = (sizeof(FrameBlock) + align - 1) / align * align;

    glGenVertexArrays(1, &emptyVao);
    BuildDome();
    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
    // Writes into the texture that MakeTexture has just left bound.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // One level: complete for the mesh sampler's mipmap filters too.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // While bound to a unit, a sampler object takes the place of the texture's own filter and wrap
    // settings, so one change of quality reaches all mesh textures without touching each of them.
    glGenSamplers(1, &meshSampler);
    glSamplerParameteri(meshSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(meshSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(meshSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);

    // Buffers made once; they only ever grow.
    glGenBuffers(1, &instanceVbo);
    EnsureBuffer(GL_ARRAY_BUFFER, instanceVbo, instanceCapacity,
                 kFirstInstanceCapacity * sizeof(InstanceData));
    glGenBuffers(1, &frameUbo);
    // Room for the shadow pass's block and eight views; DrawFrame grows both the buffer and the
    // scratch copy when there are more views.
    EnsureBuffer(GL_UNIFORM_BUFFER, frameUbo, frameUboCapacity, blockStride * 9);
    blockScratch.resize(blockStride * 9);

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glGenBuffers(1, &uiIbo);
    // The vertex array records the attribute pointers and the index buffer bound below.
    // DrawOverlay therefore binds only this object and the vertex buffer it writes to.
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    // Attributes a mesh may lack read these constants.
    glVertexAttrib4f(1, 0.0f, 1.0f, 0.0f, 0.0f);
    // These values belong to the context, not to a vertex array, so setting them once serves each
    // mesh. A mesh without normals reads straight up, one without texture coordinates reads 0, 0,
    // and one without colours reads white.
    glVertexAttrib4f(2, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    // Outward faces wind clockwise on screen in this left-handed setup.
    glFrontFace(GL_CW);
    // An error raised by any call above that was not yet read makes the whole set-up count as
    // failed.
    return glGetError() == GL_NO_ERROR;
}

// Skips names that are 0, so it can be called on a target that was not made. Resetting to a fresh
// Target marks it as missing and restores colorIsTexture, which the multisampled target changes.
void GlBackend::Impl::DestroyTarget(Target& t) {
    if (t.fbo != 0) {
        glDeleteFramebuffers(1, &t.fbo);
    }
    if (t.color != 0) {
        if (t.colorIsTexture) {
            glDeleteTextures(1, &t.color);
        } else {
            glDeleteRenderbuffers(1, &t.color);
        }
    }
    if (t.depth != 0) {
        glDeleteRenderbuffers(1, &t.depth);
    }
    t = Target{};
}

// Also runs after a failed Init, when some names are still 0; the GL delete calls ignore those.
// The context has to be current, or the names would be deleted in another one.
void GlBackend::Impl::Shutdown() {
    ReleasePending();
    DestroyTarget(scene);
    DestroyTarget(msaa);
    DestroyTarget(bloomA);
    DestroyTarget(bloomB);
    DestroyTarget(bloomQuarter);
    for (UiTexture& t : uiTextures) {
        glDeleteTextures(1, &t.texture);
    }
    uiTextures.clear();
    glDeleteTextures(1, &whiteTexture);
    // The shadow texture and its framebuffer are made together, so testing one name covers both.
    if (shadowTexture != 0) {
        glDeleteTextures(1, &shadowTexture);
        glDeleteFramebuffers(1, &shadowFbo);
    }
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteSamplers(1, &meshSampler);
    glDeleteVertexArrays(1, &domeVao);
    glDeleteBuffers(1, &domeVbo);
    glDeleteBuffers(1, &domeIbo);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiVbo);
    glDeleteBuffers(1, &uiIbo);
    glDeleteBuffers(1, &instanceVbo);
    glDeleteBuffers(1, &frameUbo);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteBuffers(1, &particleVbo);
    glDeleteBuffers(1, &particleIbo);
}

// Deletes the GL objects queued for this device. The queue is shared between devices, so entries
// of others are moved to the front and kept: from own, foreign, own only the foreign one remains.
// It runs at the start of a frame and at shutdown, when the context is there to delete them.
void GlBackend::Impl::ReleasePending() {
    auto& queue = detail::PendingGpuReleases();
    size_t kept = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
        const detail::GpuRelease& r = queue[i];
        if (r.owner != deviceId) {
            queue[kept++] = r;  // another device's: leave it to that device
            continue;
        }
        if (r.vao != 0) {
            glDeleteVertexArrays(1, &r.vao);
        }
        if (r.vbo != 0) {
            glDeleteBuffers(1, &r.vbo);
        }
        if (r.ibo != 0) {
            glDeleteBuffers(1, &r.ibo);
        }
        if (r.texture != 0) {
            glDeleteTextures(1, &r.texture);
        }
    }
    queue.resize(kept);
}

// Makes sure a buffer holds at least the given bytes. Growing replaces the storage and loses its
// contents, so callers upload everything afterwards. The buffer is bound only when it grows, which
// is why callers bind it again themselves.
void GlBackend::Impl::EnsureBuffer(GLenum kind, GLuint buffer, size_t& capacity, size_t bytes) {
    if (bytes <= capacity) {
        return;
    }
    // Doubling keeps growth rare; steady frames never re-create a buffer.
    size_t grown = std::max<size_t>(capacity, 4096);
    // From 4096, a request for 10000 bytes gives 16384.
    while (grown < bytes) {
        grown *= 2;
    }
    glBindBuffer(kind, buffer);
    glBufferData(kind, static_cast<GLsizeiptr>(grown), nullptr, GL_DYNAMIC_DRAW);
    capacity = grown;
}

// Keeps the map while the size stays the same; a new size deletes both objects and makes them
// afresh, because the framebuffer refers to the old texture.
void GlBackend::Impl::EnsureShadowMap(int size) {
    if (shadowTexture != 0 && shadowSize == size) {
        return;
    }
    if (shadowTexture != 0) {
        glDeleteTextures(1, &shadowTexture);
        glDeleteFramebuffers(1, &shadowFbo);
    }
    shadowSize = size;
    shadowTexture = MakeTexture(size, size, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT,
                                GL_UNSIGNED_INT, GL_LINEAR);
    // With comparison on, a lookup returns the result of the depth test instead of the depth, and
    // linear filtering blends the results of neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing to and reading from colour buffers are both
    // switched off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Renderer: shadow framebuffer incomplete");
    }
}

// Makes the offscreen targets that are missing and drops those that no longer fit. A target is
// kept when its feature is turned off by way of bloom, so switching bloom back on costs nothing
// until the window is resized.
void GlBackend::Impl::EnsureTargets(int width, int height, int samples, bool bloom) {
    // Made at the window's full size: a lower render scale only draws into a corner, so
    // changing the scale never re-creates anything.
    const bool resized = width != targetWidth || height != targetHeight;
    if (resized) {
        DestroyTarget(scene);
        DestroyTarget(msaa);
        DestroyTarget(bloomA);
        DestroyTarget(bloomB);
        DestroyTarget(bloomQuarter);
        targetWidth = width;
        targetHeight = height;
    }
    // Made on the first call after a resize, whatever the other arguments ask for.
    if (scene.fbo == 0) {
        scene.width = width;
        scene.height = height;
        scene.color = MakeTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
        glGenRenderbuffers(1, &scene.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, scene.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &scene.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  scene.depth);
    }
    // 0 and 1 both mean no multisampling and become 0, so going from one to the other re-creates
    // nothing. A request above the driver's limit is cut to it: 8 with a limit of 4 gives 4.
    samples = samples > 1 ? std::min(samples, maxSamples) : 0;
    // A changed sample count needs new storage, so the old target goes first. When the new count
    // is 0, nothing takes its place and its memory is given back.
    if (samples != msaaSamples || (samples > 1 && msaa.fbo == 0)) {
        DestroyTarget(msaa);
        msaaSamples = samples;
    }
    if (samples > 1 && msaa.fbo == 0) {
        // Multisampled colour lives in a renderbuffer, which shaders cannot sample; DrawFrame
        // resolves it into the scene texture before the post effects.
        msaa.colorIsTexture = false;
        msaa.width = width;
        msaa.height = height;
        glGenFramebuffers(1, &msaa.fbo);
        glGenRenderbuffers(1, &msaa.color);
        glGenRenderbuffers(1, &msaa.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, msaa.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msaa.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width,
                                         height);
        glBindFramebuffer(GL_FRAMEBUFFER, msaa.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  msaa.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  msaa.depth);
    }
    if (bloom && bloomA.fbo == 0) {
        auto colorTarget = [](Target& t, int w, int h) {
            t.width = w;
            t.height = h;
            t.color = MakeTexture(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
            glGenFramebuffers(1, &t.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        };
        // A 1920 x 1080 window gives two 240 x 135 targets and a 480 x 270 one for the quarter
        // copy. The lower bound of 1 keeps the sizes valid in windows under 8 pixels.
        colorTarget(bloomA, std::max(1, width / kBloomDivisor),
                    std::max(1, height / kBloomDivisor));
        colorTarget(bloomB, std::max(1, width / kBloomDivisor),
                    std::max(1, height / kBloomDivisor));
        colorTarget(bloomQuarter, std::max(1, width / 4), std::max(1, height / 4));
    }
    // Leaves no target bound, so the passes that follow bind their own framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Expects the mesh's vertex array to be bound and SetInstances to have been called for this batch,
// since it passes neither the buffers nor the first instance itself.
void GlBackend::Impl::DrawInstances(const Frame& f, const DrawBatch& batch) {
    const DrawKey& key = batch.key;
    const size_t all = key.mesh->indices.size();
    const size_t first = std::min<size_t>(key.firstIndex, all);
    // The run is cut to the indices the mesh has: with 300 indices, a run of 90 from 240 draws 60.
    // A count of 0 takes the full length, so it goes with a first index of 0.
    const size_t count = key.indexCount == 0 ? all : std::min<size_t>(key.indexCount, all - first);
    // With an index buffer bound, the pointer argument is a byte offset into it, hence the
    // multiplication by the index size.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(first * sizeof(uint32_t)),
                            static_cast<GLsizei>(batch.instanceCount));
    ++f.stats.drawCalls;
    f.stats.instances += static_cast<int>(batch.instanceCount);
    f.stats.triangles += static_cast<int>(count / 3 * batch.instanceCount);
}

// Brings the mesh's buffers up to date and returns whether there is anything to draw. An unchanged
// version returns early, which makes the call cheap enough for each batch. An empty mesh returns
// false and callers skip it.
bool GlBackend::Impl::UploadMesh(const Mesh& mesh) {
    GpuHandle& h = mesh.gpu();
    ResetHandleIfForeign(h, deviceId);
    if (h.vao != 0 && h.uploadedVersion == mesh.version()) {
        return true;
    }
    const size_t n = mesh.positions.size();
    if (n == 0 || mesh.indices.empty()) {
        return false;
    }
    // An optional stream counts only when it has one entry per vertex; otherwise it is treated as
    // absent and the constants set in Init are read instead.
    const bool hasNormals = mesh.normals.size() == n;
    const bool hasUvs = mesh.uvs.size() == n;
    const bool hasColors = mesh.colors.size() == n;
    const size_t posBytes = n * sizeof(glm::vec3);
    const size_t normalBytes = hasNormals ? n * sizeof(glm::vec3) : 0;
    const size_t uvBytes = hasUvs ? n * sizeof(glm::vec2) : 0;
    const size_t colorBytes = hasColors ? n * sizeof(glm::vec4) : 0;
    // The streams lie one after another in a single buffer. For 100 vertices with normals and
    // texture coordinates, positions start at 0, normals at 1200 and coordinates at 2400, 3200
    // bytes in total.
    const size_t total = posBytes + normalBytes + uvBytes + colorBytes;
    const size_t indexBytes = mesh.indices.size() * sizeof(uint32_t);
    if (h.vao == 0) {
        glGenVertexArrays(1, &h.vao);
        glGenBuffers(1, &h.vbo);
        glGenBuffers(1, &h.ibo);
        // The instance attributes advance once per instance; where they start is set per
        // batch (SetInstances).
        glBindVertexArray(h.vao);
        for (GLuint a = kInstanceRow0; a <= kInstanceTint; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(h.vao);
    glBindBuffer(GL_ARRAY_BUFFER, h.vbo);
    // Storage is replaced only when the mesh outgrows it; a mesh that shrinks or changes in place
    // reuses what is there.
    if (total > h.capacity) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_DYNAMIC_DRAW);
        h.capacity = total;
    }
    size_t offset = 0;
    auto part = [&](GLuint location, int components, const void* data, size_t bytes) {
        if (bytes == 0) {
            // The array may be enabled from an earlier version of the mesh that had this stream,
            // so it has to be switched off explicitly.
            glDisableVertexAttribArray(location);
            return;
        }
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                        static_cast<GLsizeiptr>(bytes), data);
        glEnableVertexAttribArray(location);
        // Set again on each upload because the offsets move with the vertex count and with the
        // streams present.
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0,
                              reinterpret_cast<void*>(offset));
        offset += bytes;
    };
    part(0, 3, mesh.positions.data(), posBytes);
    part(1, 3, mesh.normals.data(), normalBytes);
    part(2, 2, mesh.uvs.data(), uvBytes);
    part(3, 4, mesh.colors.data(), colorBytes);
    // Bound while the mesh's vertex array is bound, which records it, so drawing later needs only
    // the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.ibo);
    if (indexBytes > h.indexCapacity) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), nullptr,
                     GL_DYNAMIC_DRAW);
        h.indexCapacity = indexBytes;
    }
    // A large mesh is held chunk by chunk, so each chunk is one run of indices.
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes),
                    mesh.chunkIndices().data());
    glBindVertexArray(0);
    // Recorded last, after the data has been handed over, so that later calls return early until
    // the mesh's version changes.
    h.uploadedVersion = mesh.version();
    return true;
}

// Returns the GL name to draw with, uploading first when the version changed. A texture without
// usable pixels yields the white one, so a draw still has something to sample. An early return
// binds nothing; the caller binds the result.
GLuint GlBackend::Impl::UploadTexture(const Texture& texture) {
    GpuHandle& h = texture.gpu();
    ResetHandleIfForeign(h, deviceId);
    // A pixel store shorter than its size says (resized through pixels()) is not read past.
    if (texture.width() <= 0 || texture.height() <= 0 ||
        texture.pixels().size() <
            static_cast<size_t>(texture.width()) * static_cast<size_t>(texture.height()) * 4) {
        return whiteTexture;
    }
    if (h.texture != 0 && h.uploadedVersion == texture.version()) {
        return h.texture;
    }
    if (h.texture == 0) {
        glGenTextures(1, &h.texture);
    }
    glBindTexture(GL_TEXTURE_2D, h.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The smaller levels are made here rather than by glGenerateMipmap: a software
    // rasteriser draws those with shaders it first compiles, a tenth of a second or more
    // the first time, in the middle of a frame.
    const int width = texture.width();
    const int height = texture.height();
    const size_t chain = Texture::MipChainBytes(width, height);
    if (mipScratch.size() < chain) {
        mipScratch.resize(chain);
    }
    const auto size = static_cast<uint64_t>(width) * height;
    const bool resized = size != h.capacity;
    const uint8_t* level = texture.pixels().data();
    uint8_t* next = mipScratch.data();
    int levels = 0;
    // Uploads a level, then makes the next from it until 1 x 1. The break skips the increment, so
    // levels ends as the index of the last level, not their number: 8 x 4 gives 4 x 2, 2 x 1 and 1
    // x 1, and levels is 3.
    for (int w = width, hh = height;; ++levels) {
        if (resized) {
            glTexImage2D(GL_TEXTURE_2D, levels, GL_RGBA8, w, hh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level);
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, levels, 0, 0, w, hh, GL_RGBA, GL_UNSIGNED_BYTE, level);
        }
        if (w == 1 && hh == 1) {
            break;
        }
        // Each level is made from the one before it, which stays in the scratch memory while the
        // next is written behind it. Sides halve rounding down but not below 1, as GL expects of a
        // mipmap chain.
        Texture::Downsample(level, w, hh, next);
        w = std::max(1, w / 2);
        hh = std::max(1, hh / 2);
        level = next;
        next += static_cast<size_t>(w) * static_cast<size_t>(hh) * 4;
    }
    h.capacity = size;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Tells GL where the chain ends, so the texture is complete with exactly the levels uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    h.uploadedVersion = texture.version();
    return h.texture;
}

// Finds or makes the texture for a UI image and leaves it bound when the image is valid. An image
// with fewer bytes than its size needs gets the white texture, so the upload does not read past
// its pixels.
GLuint GlBackend::Impl::UiTextureFor(const UiImage* image) {
    if (image == nullptr || image->width <= 0 || image->height <= 0 ||
        image->rgba.size() < static_cast<size_t>(image->width) * image->height * 4) {
        return whiteTexture;
    }
    UiTexture* entry = nullptr;
    for (UiTexture& t : uiTextures) {
        if (t.image == image) {
            entry = &t;
            break;
        }
    }
    if (entry == nullptr) {
        // The new entry starts with a size of 0 x 0, so the comparison below finds a difference
        // and uploads the image whatever its version is.
        uiTextures.push_back(UiTexture{image});
        entry = &uiTextures.back();
        glGenTextures(1, &entry->texture);
        glBindTexture(GL_TEXTURE_2D, entry->texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Refreshed even when nothing is uploaded; this is what keeps an image in use from being
    // dropped.
    entry->lastUsed = frameNumber;
    glBindTexture(GL_TEXTURE_2D, entry->texture);
    if (entry->version != image->version || entry->width != image->width ||
        entry->height != image->height) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A new size needs new storage, while a new version of the same size is written over the
        // old pixels.
        if (entry->width != image->width || entry->height != image->height) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image->rgba.data());
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image->width, image->height, GL_RGBA,
                            GL_UNSIGNED_BYTE, image->rgba.data());
        }
        entry->version = image->version;
        entry->width = image->width;
        entry->height = image->height;
    }
    return entry->texture;
}

// GL can hold several error flags and each call returns one, so this reads until none is left.
// Each counts in the frame's stats, but only the first ten are logged.
void GlBackend::Impl::CheckErrors(RenderStats& s, const char* where) {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        ++s.errors;
        if (errorsLogged < 10) {
            ++errorsLogged;
            Log::Error("GL error 0x{:x} in {}", static_cast<unsigned>(e), where);
        }
    }
}

// Returns the program for a set of features, building it on first use, or null if it cannot be
// built. Building in the middle of a frame causes a hitch, which PrepareShaders avoids by asking
// for the variants beforehand.
const GlProgram* GlBackend::Impl::LitProgram(const LitFeatures& features) {
    const uint32_t index = features.Index();
    if (litPrograms[index]) {
        return litPrograms[index].get();
    }
    if (litFailed[index]) {
        return nullptr;
    }
    auto program = std::make_unique<GlProgram>();
    std::string error;
    if (!program->Build(GetShaderSource(ShaderId::Lit), gles, error, features.Defines())) {
        // Logged once; the batches that need it are left out.
        litFailed[index] = true;
        Log::Error("Shader 'lit' variant {} ({}) failed: {}", index, gles ? "GLES" : "GL", error);
        return nullptr;
    }
    litPrograms[index] = std::move(program);
    return litPrograms[index].get();
}

// Picks the shader variant for a batch. The rules for shadow taps and fog match those in
// PrepareShaders; if the two drift apart, variants not built ahead will be compiled during a
// frame.
LitFeatures GlBackend::Impl::FeaturesFor(const DrawKey& key, const Frame& f, bool points) const {
    LitFeatures l;
    l.texture = key.texture != nullptr;
    l.lit = key.lit;
    l.pixelLighting = f.quality.pixelLighting;
    l.shadows = f.shadow.active && key.receiveShadows;
    // There are two variants only: settings of 4 and more use 4 taps, and anything below uses 1.
    l.shadowTaps = f.quality.shadowTaps >= 4 ? 4 : 1;
    // 0 selects the variant without fog, used when either the scene or the quality level turns it
    // off.
    l.fog = f.settings.fog && f.quality.fog ? static_cast<int>(f.settings.fogMode) : 0;
    l.pointLights = points;
    return l;
}

// Writes one view's uniform block in full and reports how many point lights it holds. DrawFrame
// reuses the same block for each view, so a field left unset here would carry over from the view
// before.
void GlBackend::Impl::FillBlock(const Frame& f, const Renderer::View& v, FrameBlock& b,
                                int& points) const {
    b.viewProj = v.viewProjection;
    b.shadowMatrix = f.shadow.viewProjection;
    b.cameraPos = glm::vec4(v.position, 1.0f);
    // Without a sun the direction points straight down and the colour is black, which keeps the
    // direction a valid unit vector while adding no light.
    const glm::vec3 sunDir =
        f.sun != nullptr ? glm::normalize(f.sun->direction()) : glm::vec3(0.0f, -1.0f, 0.0f);
    const glm::vec3 sunColor = f.sun != nullptr ? f.sun->color * f.sun->intensity : glm::vec3(0.0f);
    b.sunDirection = glm::vec4(sunDir, 0.0f);
    b.sunColor = glm::vec4(sunColor, 0.0f);
    b.ambient = glm::vec4(f.settings.ambientLight, 0.0f);
    b.fogColor = glm::vec4(f.settings.fogColor, 0.0f);
    // This is 1 / ln 2: e to the power -x equals 2 to the power -1.4427x, so a density of 0.01 is
    // passed as about 0.0144.
    constexpr float kLog2e = 1.4426950408889634f;
    const float density = f.settings.fogDensity;
    // The lower bound prevents a division by zero when fog starts and ends at the same distance,
    // and a negative slope when the end comes first.
    const float span = std::max(f.settings.fogEndDistance - f.settings.fogStartDistance, 0.0001f);
    b.fogParams = {density * kLog2e, f.settings.fogEndDistance, 1.0f / span,
                   density * density * kLog2e};
    // The normal offset grows with the texel so coarse maps do not shadow their own surface.
    b.shadowParams = {1.0f / static_cast<float>(f.shadow.mapSize), 0.0015f,
                      std::max(0.04f, f.shadow.texel), 0.0f};

    // The point lights that matter most for this view: nearest, allowing for range.
    std::array<const Light*, kMaxPointLights> chosen{};
    std::array<float, kMaxPointLights> score{};
    int count = 0;
    for (const Light* l : f.lights) {
        if (l->type != LightType::Point || l->intensity <= 0.0f || l->range <= 0.0f) {
            continue;
        }
        // The distance to the edge of the light's reach, negative when the view is inside it. A
        // light 20 away with a range of 15 scores 5 and goes ahead of one 8 away with a range of
        // 2, which scores 6.
        const float s = glm::length(l->transform().position() - v.position) - l->range;
        // Insertion into a list sorted by rising score. When the list is full the search starts
        // one past its end, so the new light has to beat the last entry to get in.
        int at = count < kMaxPointLights ? count : kMaxPointLights;
        while (at > 0 && score[at - 1] > s) {
            // In a full list the last entry has no slot to move to; skipping the copy drops it and
            // keeps the write inside the arrays.
            if (at < kMaxPointLights) {
                chosen[at] = chosen[at - 1];
                score[at] = score[at - 1];
            }
            --at;
        }
        // Still at the end of a full list: this light is no nearer than the eight already chosen,
        // so it is left out.
        if (at < kMaxPointLights) {
            chosen[at] = l;
            score[at] = s;
            count = std::min(count + 1, kMaxPointLights);
        }
    }
    // Unused slots are zeroed, so lights of the previous view do not linger in the reused block.
    for (int i = 0; i < kMaxPointLights; ++i) {
        b.pointPosRange[i] = i < count
                                 ? glm::vec4(chosen[i]->transform().position(), chosen[i]->range)
                                 : glm::vec4(0);
        b.pointColor[i] =
            i < count ? glm::vec4(chosen[i]->color * chosen[i]->intensity, 1.0f) : glm::vec4(0);
    }
    b.counts = glm::ivec4(count, 0, 0, 0);
    points = count;
}

// Points the instance attributes of the bound vertex array at a batch's first instance. OpenGL ES
// 3.0 has no draw call that takes a first instance, so the start goes into the pointers. For
// instance 10 the rows begin at byte 640 and the tint at 688.
void GlBackend::Impl::SetInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    const size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(kInstanceRow0 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
    }
}

// Renders the shadow queue's depth from the light. It runs before the views, which sample the
// finished map, and undoes culling, winding and polygon offset at the end because the later passes
// assume their defaults.
void GlBackend::Impl::DrawShadows(const Frame& f) {
    EnsureShadowMap(f.shadow.mapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glDisable(GL_SCISSOR_TEST);
    // Clearing obeys both the depth mask and the scissor test, so the mask has to be on and the
    // scissor off before the clear, or old depths would remain.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Slope-scaled offset keeps surfaces from shadowing themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    Program(ShaderId::Depth).Use();
    // Block 0 is the shadow pass's own; the views' blocks follow it.
    glBindBufferRange(GL_UNIFORM_BUFFER, kFrameBlockBinding, frameUbo, 0, sizeof(FrameBlock));
    f.stats.stateChanges += 2;
    const Mesh* lastMesh = nullptr;
    // A closed mesh's faces towards the light are nearer to it than those turned away, so
    // leaving out the latter keeps the same depths for fewer pixels.
    FaceCulling faces;
    for (const DrawBatch& batch : f.shadowQueue.batches()) {
        const Mesh& mesh = *batch.key.mesh;
        if (!UploadMesh(mesh)) {
            continue;
        }
        faces.For(f.cullBackFaces && mesh.closed(), batch.key.mirrored, f.stats);
        // UploadMesh unbinds the vertex array when it uploads, but a mesh equal to the last one is
        // already up to date, so its vertex array is still bound here.
        if (&mesh != lastMesh) {
            lastMesh = &mesh;
            glBindVertexArray(mesh.gpu().vao);
            ++f.stats.stateChanges;
        }
        // Needed for each batch even if the mesh stays the same, because the start of its
        // instances lives in the attribute pointers.
        SetInstances(batch.firstInstance);
        ++f.stats.stateChanges;
        DrawInstances(f, batch);
    }
    // Puts back what FaceCulling may have changed, without checking whether it did.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

// Builds a unit sphere around the viewer, used by DrawSky for perspective views. It has 23 rings
// of 33 vertices, 759 in all, and 22 x 32 quads, which makes 4224 indices.
void GlBackend::Impl::BuildDome() {
    // Rings of equal elevation, close together near the horizon where the gradient bends.
    constexpr float kElevations[] = {-90, -30, -14, -8, -4, -2, -1, -0.5f, -0.25f, 0,  0.5f, 1,
                                     2,   4,   7,   11, 16, 23, 32, 45,    60,     75, 90};
    constexpr int kSegments = 32;
    constexpr int kRings = static_cast<int>(sizeof(kElevations) / sizeof(kElevations[0]));
    std::vector<glm::vec3> positions;
    std::vector<uint32_t> indices;
    for (const float elevation : kElevations) {
        const float e = glm::radians(elevation);
        // One vertex more than there are segments: the last repeats the first position, so the
        // quads that close the ring need no wrap-around of indices.
        for (int s = 0; s <= kSegments; ++s) {
            const float a = static_cast<float>(s) / kSegments * 2.0f * glm::pi<float>();
            positions.emplace_back(std::cos(e) * std::cos(a), std::sin(e),
                                   std::cos(e) * std::sin(a));
        }
    }
    for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(kRings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) {
            // i0 is a vertex on the lower ring and i2 the one above it; each quad is split into
            // two triangles along the edge from i0 + 1 to i2.
            const uint32_t i0 = r * (kSegments + 1) + s;
            const uint32_t i2 = i0 + kSegments + 1;
            indices.insert(indices.end(), {i0, i2, i0 + 1, i0 + 1, i2, i2 + 1});
        }
    }
    glGenVertexArrays(1, &domeVao);
    glGenBuffers(1, &domeVbo);
    glGenBuffers(1, &domeIbo);
    glBindVertexArray(domeVao);
    glBindBuffer(GL_ARRAY_BUFFER, domeVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(glm::vec3)),
                 positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, domeIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    domeIndices = static_cast<GLsizei>(indices.size());
}

// Fills the pixels the opaque meshes left free. An orthographic view draws one triangle over the
// whole view; a perspective view draws the dome, then the sun as a separate quad. Depth writes are
// off during this and on again at the end.
void GlBackend::Impl::DrawSky(const Frame& f, const Renderer::View& v) {
    const glm::vec3 sunDir =
        f.sun != nullptr ? glm::normalize(f.sun->direction()) : glm::vec3(0.0f, -1.0f, 0.0f);
    const glm::vec3 sunColor = f.sun != nullptr ? f.sun->color * f.sun->intensity : glm::vec3(0.0f);
    // A cosine does not exceed 1, so 2 is a threshold that no direction reaches and no sun disc
    // appears.
    const float sunCos = f.sun != nullptr ? std::cos(glm::radians(f.settings.sunSize)) : 2.0f;
    // On the far plane behind everything drawn: the depth test keeps it to the gaps.
    glDepthMask(GL_FALSE);
    // Less-or-equal matters here: the sky lies at the same depth the buffer was cleared to, and a
    // strict comparison would reject it.
    glDepthFunc(GL_LEQUAL);
    if (v.orthographic) {
        const GlProgram& p = Program(ShaderId::Sky);
        p.Use();
        glUniformMatrix4fv(p[Uniform::InvViewProj], 1, GL_FALSE,
                           glm::value_ptr(glm::inverse(v.viewProjection)));
        UniformVec3(p[Uniform::SkyTop], f.settings.skyTopColor);
        UniformVec3(p[Uniform::SkyHorizon], f.settings.skyHorizonColor);
        UniformVec3(p[Uniform::SkyGround], f.settings.skyGroundColor);
        UniformVec3(p[Uniform::SunDirection], sunDir);
        UniformVec3(p[Uniform::SunColor], sunColor);
        glUniform1f(p[Uniform::SunCos], sunCos);
        // The three corners come from no vertex buffer, but a core profile still wants a vertex
        // array bound for a draw.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++f.stats.drawCalls;
        f.stats.stateChanges += 8;
    } else {
        // Directions around the camera: the view without its translation.
        const glm::mat4 rotation = v.projection * glm::mat4(glm::mat3(v.view));
        // The dome takes colours for top, horizon and ground only; the sun needs finer detail than
        // its vertices give and is drawn after it.
        const GlProgram& dome = Program(ShaderId::SkyDome);
        dome.Use();
        glUniformMatrix4fv(dome[Uniform::ViewProj], 1, GL_FALSE, glm::value_ptr(rotation));
        UniformVec3(dome[Uniform::SkyTop], f.settings.skyTopColor);
        UniformVec3(dome[Uniform::SkyHorizon], f.settings.skyHorizonColor);
        UniformVec3(dome[Uniform::SkyGround], f.settings.skyGroundColor);
        glBindVertexArray(domeVao);
        glDrawElements(GL_TRIANGLES, domeIndices, GL_UNSIGNED_INT, nullptr);
        ++f.stats.drawCalls;
        f.stats.stateChanges += 6;
        if (f.sun != nullptr) {
            const GlProgram& sun = Program(ShaderId::Sun);
            sun.Use();
            glUniformMatrix4fv(sun[Uniform::ViewProj], 1, GL_FALSE, glm::value_ptr(rotation));
            UniformVec3(sun[Uniform::SunDirection], sunDir);
            UniformVec3(sun[Uniform::SunColor], sunColor);
            glUniform1f(sun[Uniform::SunCos], sunCos);
            glEnable(GL_BLEND);
            // The source is added at full strength and covers what is behind by its alpha, the
            // blending for colours already multiplied by alpha.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            glDisable(GL_BLEND);
            ++f.stats.drawCalls;
            f.stats.stateChanges += 8;
        }
    }
    glBindVertexArray(0);
    // A depth mask left off would also stop the next view's depth clear from working.
    glDepthMask(GL_TRUE);
}

// Draws batches in the order given, sending only the state that differs from the previous batch.
// The sorted queue puts equal keys and settings side by side, which is what makes these
// comparisons pay off. Blending and depth writes are set by the caller, DrawView.
void GlBackend::Impl::DrawBatches(const Frame& f, const std::vector<DrawBatch>& batches,
                                  bool points, bool cullBackFaces) {
    const GlProgram* current = nullptr;
    const DrawKey* last = nullptr;
    const Mesh* lastMesh = nullptr;
    // Back faces of closed meshes are hidden behind their front faces: not drawing them
    // halves the triangles, and the pixels a software rasteriser shades twice.
    FaceCulling faces;
    for (const DrawBatch& batch : batches) {
        const DrawKey& key = batch.key;
        const Mesh& mesh = *key.mesh;
        if (!UploadMesh(mesh)) {
            continue;
        }
        faces.For(cullBackFaces && mesh.closed(), key.mirrored, f.stats);
        const GlProgram* p = LitProgram(FeaturesFor(key, f, points));
        // The variant failed to build, which LitProgram has already logged, so the batch is left
        // out and the rest still draw.
        if (p == nullptr) {
            continue;
        }
        if (p != current) {
            current = p;
            p->Use();
            // Uniform values belong to a program, so after a switch the previous batch says
            // nothing about what this one holds; forgetting it makes each setting below be sent
            // again.
            last = nullptr;
            ++f.stats.stateChanges;
        }
        // Material settings only when they change; colours travel with the instances.
        if (last == nullptr || last->texture != key.texture || last->textureST != key.textureST) {
            // Scale and texture are sent as a pair. Keys without a texture share one default
            // scale, so untextured batches in a row skip this.
            glUniform4f((*p)[Uniform::TexST], key.textureST.x, key.textureST.y, key.textureST.z,
                        key.textureST.w);
            glBindTexture(GL_TEXTURE_2D,
                          key.texture != nullptr ? UploadTexture(*key.texture) : whiteTexture);
            f.stats.stateChanges += 2;
        }
        if (last == nullptr || last->emission != key.emission) {
            UniformVec3((*p)[Uniform::Emission], key.emission);
            ++f.stats.stateChanges;
        }
        if (last == nullptr || last->receiveShadows != key.receiveShadows) {
            glUniform1f((*p)[Uniform::ReceiveShadows], key.receiveShadows ? 1.0f : 0.0f);
            ++f.stats.stateChanges;
        }
        // Also set for opaque batches, where it has no effect because DrawView has blending
        // switched off.
        if (last == nullptr || last->blend != key.blend) {
            glBlendFunc(GL_SRC_ALPHA,
                        key.blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            ++f.stats.stateChanges;
        }
        // Points into the batch list, which stays unchanged while this loop runs.
        last = &key;
        if (&mesh != lastMesh) {
            lastMesh = &mesh;
            glBindVertexArray(mesh.gpu().vao);
            ++f.stats.stateChanges;
        }
        SetInstances(batch.firstInstance);
        ++f.stats.stateChanges;
        DrawInstances(f, batch);
    }
    // Restores only what this run switched on; the passes that follow expect culling off and
    // clockwise fronts.
    if (faces.culling == 1) {
        glDisable(GL_CULL_FACE);
    }
    if (faces.frontFace == 1) {
        glFrontFace(GL_CW);
    }
    glBindVertexArray(0);
}

// Draws the particles visible to this view as camera-facing quads. The batcher lays out the quads
// of the view in memory, they are uploaded as one stream, and then each run of quads gets its own
// draw call.
void GlBackend::Impl::DrawParticles(const Frame& f, const Renderer::View& v) {
    // The first two rows of a view matrix's rotation are the camera's right and up axes in world
    // space; glm's column-first indexing makes them m[0][i], m[1][i], m[2][i].
    const glm::vec3 right(v.view[0][0], v.view[1][0], v.view[2][0]);
    const glm::vec3 up(v.view[0][1], v.view[1][1], v.view[2][1]);
    particleBatcher.Build(f.particles, v.mask, right, up);
    const size_t quads = particleBatcher.quadCount();
    if (quads == 0) {
        return;
    }
    constexpr size_t kQuadBytes = ParticleBatcher::kFloatsPerQuad * sizeof(float);
    // Made when the first particle is drawn, so a scene without particles does not pay for it.
    if (particleVao == 0) {
        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        glGenBuffers(1, &particleIbo);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        const auto stride = static_cast<GLsizei>(ParticleBatcher::kFloatsPerVertex * sizeof(float));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        // Location 1, used for normals by meshes, stays disabled. Each vertex starts with three
        // position floats, then two coordinates, then four colour values.
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(5 * sizeof(float)));
    }
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    if (particleQuadCapacity < quads) {
        // Sized to the batcher's largest frame: steady frames never re-create the buffers.
        const size_t capacity = std::max(particleBatcher.capacity(), quads);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * kQuadBytes), nullptr,
                     GL_STREAM_DRAW);
        indexScratch.resize(capacity * 6);
        for (uint32_t i = 0; i < capacity; ++i) {
            // Four corners and two triangles per quad: quad 2 uses indices 8, 9, 10 and 8, 10, 11.
            // The pattern does not depend on the particles, so the index buffer is written only
            // when the capacity grows.
            const uint32_t b = i * 4;
            const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(quad, quad + 6, indexScratch.begin() + i * 6);
        }
        // The vertex array is bound, so it records this buffer, and later frames need not bind it
        // again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indexScratch.size() * sizeof(uint32_t)),
                     indexScratch.data(), GL_STATIC_DRAW);
        particleQuadCapacity = capacity;
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads * kQuadBytes),
                    particleBatcher.vertices());

    const GlProgram& p = Program(ShaderId::Particle);
    p.Use();
    glUniformMatrix4fv(p[Uniform::ViewProj], 1, GL_FALSE, glm::value_ptr(v.viewProjection));
    glEnable(GL_BLEND);
    // Particles are still tested against the scene's depth but do not write their own, so one does
    // not cut holes into others behind it.
    glDepthMask(GL_FALSE);
    f.stats.stateChanges += 4;
    bool haveBlend = false;
    ParticleBatcher::Kind blend = ParticleBatcher::Kind::Alpha;
    auto draw = [&](const ParticleBatcher::Run& run) {
        if (run.count == 0) {
            return;
        }
        // The flag covers the first run, when the blend function in force is still that of an
        // earlier pass.
        if (!haveBlend || blend != run.kind) {
            haveBlend = true;
            blend = run.kind;
            glBlendFunc(GL_SRC_ALPHA, run.kind == ParticleBatcher::Kind::Additive
                                          ? GL_ONE
                                          : GL_ONE_MINUS_SRC_ALPHA);
            ++f.stats.stateChanges;
        }
        // Runs count in quads, indices in sixes: a run that starts at quad 10 begins at index 60,
        // byte 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(run.first * 6 * sizeof(uint32_t)));
        ++f.stats.drawCalls;
        f.stats.triangles += static_cast<int>(run.count * 2);
    };
    // Batched, there is one call per blend kind; otherwise one per particle system, in the
    // batcher's order.
    if (f.settings.batchParticles) {
        for (size_t k = 0; k < ParticleBatcher::kKindCount; ++k) {
            draw(particleBatcher.batch(static_cast<ParticleBatcher::Kind>(k)));
        }
    } else {
        for (size_t i = 0; i < particleBatcher.systemCount(); ++i) {
            draw(particleBatcher.system(i));
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws one camera's view into its part of the bound framebuffer. Opaque batches come first and
// fill the depth buffer, the sky then covers the gaps, and blended surfaces and particles come
// last because they need the finished picture behind them.
void GlBackend::Impl::DrawView(const Frame& f, const Renderer::View& v, size_t index, float scaleX,
                               float scaleY, bool points) {
    const auto x = static_cast<GLint>(std::lround(v.pixelRect.x * scaleX));
    const auto y = static_cast<GLint>(std::lround(v.pixelRect.y * scaleY));
    // At least one pixel, so a small view at a low render scale does not round down to nothing.
    const auto w = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround(v.pixelRect.z * scaleX)));
    const auto h = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround(v.pixelRect.w * scaleY)));
    glViewport(x, y, w, h);
    // The viewport does not limit glClear, but the scissor does; without it, clearing this view
    // would wipe out the others sharing the target.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Camera& cam = *v.camera;
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            // The sky fills whatever the meshes leave, so the colour needs no clear.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                         cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            // Keeps the colours already there, so this camera draws on top of the views before it.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Block 0 belongs to the shadow pass, so view 0 uses block 1. The offset is a multiple of the
    // stride, as the driver's alignment demands.
    glBindBufferRange(GL_UNIFORM_BUFFER, kFrameBlockBinding, frameUbo,
                      static_cast<GLintptr>(blockStride * (index + 1)), sizeof(FrameBlock));
    ++f.stats.stateChanges;
    const Renderer::ViewQueues& queues = f.queues[index];
    glDisable(GL_BLEND);
    const int trilinear = f.quality.trilinearFiltering ? 1 : 0;
    // The sampler keeps its setting from frame to frame and is touched only when the quality level
    // changes.
    if (trilinear != meshSamplerTrilinear) {
        meshSamplerTrilinear = trilinear;
        glSamplerParameteri(meshSampler, GL_TEXTURE_MIN_FILTER,
                            trilinear != 0 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    }
    glBindSampler(0, meshSampler);
    DrawBatches(f, queues.opaque.batches(), points, f.cullBackFaces);
    // Unbound again so that the textures read by the passes that follow use their own filter and
    // clamping.
    glBindSampler(0, 0);
    Mark(RenderPass::Opaque);
    if (cam.clearFlags == CameraClearFlags::Skybox) {
        DrawSky(f, v);
        Mark(RenderPass::Sky);
    }
    if (!queues.transparent.empty()) {
        glEnable(GL_BLEND);
        // Transparent surfaces do not write depth, so those drawn later are not rejected by them.
        // Culling is off for them too, since their back faces may show through the front.
        glDepthMask(GL_FALSE);
        glBindSampler(0, meshSampler);
        DrawBatches(f, queues.transparent.batches(), points, false);
        glBindSampler(0, 0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    DrawParticles(f, v);
    // The time of the particles is booked together with that of the transparent meshes.
    Mark(RenderPass::Transparent);
    glDisable(GL_SCISSOR_TEST);
}

// Expects the empty vertex array to be bound, depth test and blending to be off, and texture unit
// 0 to be active, which both callers see to. The result stays in bloomB.
glm::vec4 GlBackend::Impl::BlurBloom(const Frame& f, GLuint source, const glm::vec4& sourceRect,
                                     const glm::vec2& sourceTexel, int bloomWidth,
                                     int bloomHeight) {
    // Bright parts at an eighth of the drawn size, blurred once: two small passes, as each
    // pass that reads the one before costs a wait.
    const int bw = std::max(1, bloomWidth);
    const int bh = std::max(1, bloomHeight);
    // The glow may fill only a corner of its targets when the scene was drawn at a lower scale;
    // this rectangle lets the blur and the final pass read just that corner.
    const glm::vec4 bloomRect = SourceRect(bw, bh, bloomA.width, bloomA.height);
    const GlProgram& bright = Program(ShaderId::BrightPass);
    glBindFramebuffer(GL_FRAMEBUFFER, bloomA.fbo);
    glViewport(0, 0, bw, bh);
    bright.Use();
    glUniform1f(bright[Uniform::Threshold], f.settings.bloomThreshold);
    glUniform4fv(bright[Uniform::SourceRect], 1, glm::value_ptr(sourceRect));
    glUniform2f(bright[Uniform::Step], sourceTexel.x, sourceTexel.y);
    glBindTexture(GL_TEXTURE_2D, source);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    const GlProgram& blur = Program(ShaderId::Blur);
    // The viewport set for the first target still holds, as both have the same size.
    glBindFramebuffer(GL_FRAMEBUFFER, bloomB.fbo);
    blur.Use();
    glUniform4fv(blur[Uniform::SourceRect], 1, glm::value_ptr(bloomRect));
    // One texel of the whole target, not of its drawn part, because texture coordinates span the
    // whole target.
    glUniform2f(blur[Uniform::Step], 1.0f / static_cast<float>(bloomA.width),
                1.0f / static_cast<float>(bloomA.height));
    glBindTexture(GL_TEXTURE_2D, bloomA.color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    f.stats.drawCalls += 2;
    f.stats.stateChanges += 12;
    return bloomRect;
}

// Used when the scene was drawn straight into the window at full size without multisampling; other
// cases with bloom go through PostProcess.
void GlBackend::Impl::GlowOverWindow(const Frame& f, int width, int height) {
    // The scene is in the window already. A filtered copy at a quarter of its size feeds
    // the bright pass (copying only what the small target needs), and the blurred glow is
    // blended on top: no pass reads or writes every pixel but the last.
    glDisable(GL_DEPTH_TEST);
    // A scissor left on would also clip the copy below.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, context->targetFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, bloomQuarter.fbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, bloomQuarter.width, bloomQuarter.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindVertexArray(emptyVao);
    const glm::vec4 quarterRect = SourceRect(bloomQuarter.width, bloomQuarter.height,
                                             bloomQuarter.width, bloomQuarter.height);
    const glm::vec4 bloomRect = BlurBloom(f, bloomQuarter.color, quarterRect,
                                          {1.0f / static_cast<float>(bloomQuarter.width),
                                           1.0f / static_cast<float>(bloomQuarter.height)},
                                          width / kBloomDivisor, height / kBloomDivisor);
    const GlProgram& glow = Program(ShaderId::Glow);
    glBindFramebuffer(GL_FRAMEBUFFER, context->targetFramebuffer());
    glViewport(0, 0, width, height);
    glow.Use();
    glUniform1f(glow[Uniform::BloomIntensity], f.settings.bloomIntensity);
    glUniform4fv(glow[Uniform::BloomRect], 1, glm::value_ptr(bloomRect));
    // Unit 1 held the shadow map until now; DrawFrame binds that again in each frame. Unit 0 is
    // made active again right after, because the other texture binds count on it.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloomB.color);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // Adds the glow to the window's colours, so it only brightens and black leaves a pixel as it
    // is.
    glBlendFunc(GL_ONE, GL_ONE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_BLEND);
    ++f.stats.drawCalls;
    f.stats.stateChanges += 10;
    glBindVertexArray(0);
}

// Starts a pass that covers the whole window. The depth mask is switched on first because the
// clear would otherwise skip the depth buffer.
void GlBackend::Impl::BeginWindowPass(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, context->targetFramebuffer());
    glViewport(0, 0, width, height);
    // Every pixel is about to be written: a clear tells the driver not to read the old
    // frame back in first, which a software rasteriser would do tile by tile.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Takes the finished scene texture to the window, scaling it up if it was drawn smaller. Without
// bloom this is a single pass; with bloom the glow is made first and added while copying.
void GlBackend::Impl::PostProcess(const Frame& f, int drawnWidth, int drawnHeight, bool bloom,
                                  int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao);
    const glm::vec4 sceneRect = SourceRect(drawnWidth, drawnHeight, scene.width, scene.height);
    if (!bloom) {
        // Scaled up with bilinear filtering straight into the window.
        const GlProgram& up = Program(ShaderId::Upscale);
        BeginWindowPass(width, height);
        up.Use();
        glUniform4fv(up[Uniform::SourceRect], 1, glm::value_ptr(sceneRect));
        glBindTexture(GL_TEXTURE_2D, scene.color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++f.stats.drawCalls;
        f.stats.stateChanges += 4;
        glBindVertexArray(0);
        return;
    }
    const glm::vec4 bloomRect =
        BlurBloom(f, scene.color, sceneRect,
                  {1.0f / static_cast<float>(scene.width), 1.0f / static_cast<float>(scene.height)},
                  drawnWidth / kBloomDivisor, drawnHeight / kBloomDivisor);
    // At equal sizes each window pixel matches one scene texel, so a separate shader serves that
    // case; otherwise the scene has to be scaled as well.
    const bool exact = drawnWidth == width && drawnHeight == height;
    const GlProgram& composite = Program(exact ? ShaderId::CompositeExact : ShaderId::Composite);
    // Comes after BlurBloom, which leaves its own small framebuffer and viewport in force.
    BeginWindowPass(width, height);
    composite.Use();
    glUniform1f(composite[Uniform::BloomIntensity], f.settings.bloomIntensity);
    glUniform4fv(composite[Uniform::SourceRect], 1, glm::value_ptr(sceneRect));
    glUniform4fv(composite[Uniform::BloomRect], 1, glm::value_ptr(bloomRect));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloomB.color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++f.stats.drawCalls;
    f.stats.stateChanges += 20;
    glBindVertexArray(0);
}

// Draws the UI list over the finished window picture, in the order of its commands, with no depth
// test. An empty list returns at once, before the cache of UI textures is trimmed.
void GlBackend::Impl::DrawOverlay(const UiDrawList& list, int width, int height) {
    if (list.commands.empty() || list.vertices.empty() || list.indices.empty()) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, context->targetFramebuffer());
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Colour blends by source alpha as usual; the alpha channel uses a factor of 1 for the source,
    // so the target's alpha builds up as coverage instead of being multiplied by itself.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GlProgram& textured = Program(ShaderId::Ui);
    const GlProgram& plain = Program(ShaderId::UiPlain);
    // Each program has its own copy of the screen size. The textured one comes last and so is the
    // one in use after the loop, which the next line relies on.
    for (const GlProgram* p : {&plain, &textured}) {
        p->Use();
        glUniform2f((*p)[Uniform::ScreenSize], static_cast<float>(width),
                    static_cast<float>(height));
    }
    const GlProgram* current = &textured;
    glBindVertexArray(uiVao);
    const size_t vbytes = list.vertices.size() * sizeof(UiVertex);
    const size_t ibytes = list.indices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    if (vbytes > uiVboCapacity) {
        // Allocating twice the need leaves room for a UI that grows a little from frame to frame.
        uiVboCapacity = vbytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVboCapacity), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
    if (ibytes > uiIboCapacity) {
        uiIboCapacity = ibytes * 2;
        // The index buffer was recorded in the UI's vertex array by Init, so this reaches it
        // without a separate bind.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIboCapacity), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes),
                    list.indices.data());
    glEnable(GL_SCISSOR_TEST);
    for (const UiDrawCommand& cmd : list.commands) {
        // Skips commands that would read beyond the index list. The sum is formed in size_t, so on
        // 64-bit platforms it does not wrap around.
        if (cmd.indexCount == 0 ||
            static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > list.indices.size()) {
            continue;
        }
        // A negative clip width marks a command without clipping.
        if (cmd.clip.z < 0.0f) {
            glScissor(0, 0, width, height);
        } else {
            // Sizes are kept at 0 or more because glScissor rejects negative ones; a size of 0
            // hides the command.
            glScissor(static_cast<GLint>(std::floor(cmd.clip.x)),
                      static_cast<GLint>(std::floor(cmd.clip.y)),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(cmd.clip.z))),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(cmd.clip.w))));
        }
        const GlProgram* wanted = cmd.image == nullptr ? &plain : &textured;
        if (wanted != current) {
            wanted->Use();
            current = wanted;
        }
        if (cmd.image != nullptr) {
            glBindTexture(GL_TEXTURE_2D, UiTextureFor(cmd.image));
        }
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<size_t>(cmd.firstIndex) * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    // Forget images not drawn for a while (their owners may be gone).
    for (size_t i = 0; i < uiTextures.size();) {
        // An image last drawn in frame 100 is dropped in frame 221, the first more than 120 frames
        // later.
        if (frameNumber - uiTextures[i].lastUsed > kUiCacheFrames) {
            glDeleteTextures(1, &uiTextures[i].texture);
            // The last entry takes the freed place, so the index stays where it is and that entry
            // is looked at next.
            uiTextures[i] = uiTextures.back();
            uiTextures.pop_back();
        } else {
            ++i;
        }
    }
}

// Returns null when the context cannot be used or the set-up fails, both logged or cleaned up
// here. The context is kept by pointer and has to outlive the backend.
std::unique_ptr<GlBackend> GlBackend::Create(GraphicsContext& context) {
    if (!context.MakeCurrent()) {
        Log::Error("Renderer: cannot make the graphics context current");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (!impl->Init(context)) {
        impl->Shutdown();
        return nullptr;
    }
    return std::unique_ptr<GlBackend>(new GlBackend(std::move(impl)));
}

GlBackend::GlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlBackend::~GlBackend() {
    impl_->Shutdown();
}

bool GlBackend::softwareRasterizer() const {
    return impl_->software;
}

// Builds the lit variants that these settings can call for, so that drawing does not have to. It
// returns false if any failed but still tries the rest; the failed ones are then left out when
// drawing.
bool GlBackend::PrepareShaders(const QualitySettings& quality, const RenderSettings& settings) {
    Impl& s = *impl_;
    bool ok = true;
    LitFeatures l;
    l.pixelLighting = quality.pixelLighting;
    l.shadowTaps = quality.shadowTaps >= 4 ? 4 : 1;
    // Fog 0 is included because a scene can switch fog off at any time. When quality rules fog out
    // both values are 0, and the second round only finds programs already built.
    for (int fog : {0, quality.fog ? static_cast<int>(settings.fogMode) : 0}) {
        // Each of the four bits stands for one feature: texture, lighting, shadows and point
        // lights, 16 combinations per fog value.
        for (int bits = 0; bits < 16; ++bits) {
            l.texture = (bits & 1) != 0;
            l.lit = (bits & 2) != 0;
            l.shadows = quality.shadows && (bits & 4) != 0;
            l.pointLights = (bits & 8) != 0;
            l.fog = fog;
            // The program is asked for before ok is tested; the other way round, the first failure
            // would stop further variants from being built.
            ok = s.LitProgram(l) != nullptr && ok;
        }
    }
    return ok;
}

// Decides where the scene is drawn, uploads the shared data, then runs the passes in order. The
// frame is const, but its stats are written through it.
void GlBackend::DrawFrame(const Frame& f) {
    Impl& s = *impl_;
    ++s.frameNumber;
    f.stats.errors = 0;
    s.timing = f.passTiming;
    s.stats = &f.stats;
    for (float& ms : f.stats.passMilliseconds) {
        ms = 0.0f;
    }
    if (s.timing) {
        // Finishes work left from before, so that it is not booked to the first pass.
        glFinish();
        s.passStart = std::chrono::steady_clock::now();
    }
    s.ReleasePending();
    const int width = s.context->drawableWidth();
    const int height = s.context->drawableHeight();
    const int drawnWidth = std::max(1, static_cast<int>(std::lround(width * f.renderScale)));
    const int drawnHeight = std::max(1, static_cast<int>(std::lround(height * f.renderScale)));
    const int samples =
        f.quality.msaaSamples > 1 ? std::min(f.quality.msaaSamples, s.maxSamples) : 0;
    const bool bloom = f.quality.bloom;
    const bool fullSize = drawnWidth == width && drawnHeight == height;
    // Straight into the window unless it must be resolved or scaled up; bloom over a full
    // size picture is blended on top of it there.
    const bool glowOnTop = bloom && samples <= 1 && fullSize;
    // Four samples or half scale go offscreen, with or without bloom. Full size without
    // multisampling goes straight into the window, and bloom is then added there.
    const bool offscreen = samples > 1 || !fullSize || (bloom && !glowOnTop);
    // Bloom on top of the window needs the small targets too, so this is not limited to offscreen
    // drawing.
    if (offscreen || bloom) {
        s.EnsureTargets(width, height, samples, bloom);
    }

    // One upload of every instance of the frame, and one of every view's uniform block.
    const size_t instanceBytes = f.instances.size() * sizeof(InstanceData);
    if (instanceBytes > 0) {
        s.EnsureBuffer(GL_ARRAY_BUFFER, s.instanceVbo, s.instanceCapacity, instanceBytes);
        // Bound again because EnsureBuffer binds only when it has to grow.
        glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceBytes),
                        f.instances.data());
    }
    // One block more than there are views: the first is for the shadow pass.
    const size_t blockBytes = s.blockStride * (f.views.size() + 1);
    if (s.blockScratch.size() < blockBytes) {
        s.blockScratch.resize(blockBytes);
    }
    FrameBlock block{};
    int points = 0;
    // The shadow pass looks from the light, so the light's matrix takes the place of the camera's.
    // The other fields stay zero for this block.
    block.viewProj = f.shadow.viewProjection;
    block.shadowMatrix = f.shadow.viewProjection;
    std::memcpy(s.blockScratch.data(), &block, sizeof(block));
    uint32_t pointViews = 0;
    for (size_t i = 0; i < f.views.size(); ++i) {
        s.FillBlock(f, f.views[i], block, points);
        // One bit per view tells DrawView whether to use the variants with point lights. The mask
        // has 32 bits, so views from the 33rd on draw without point lights.
        if (points > 0 && i < 32) {
            pointViews |= 1u << i;
        }
        std::memcpy(s.blockScratch.data() + s.blockStride * (i + 1), &block, sizeof(block));
    }
    s.EnsureBuffer(GL_UNIFORM_BUFFER, s.frameUbo, s.frameUboCapacity, blockBytes);
    glBindBuffer(GL_UNIFORM_BUFFER, s.frameUbo);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(blockBytes),
                    s.blockScratch.data());
    f.stats.stateChanges += 2;

    if (f.shadow.active) {
        s.DrawShadows(f);
        s.Mark(RenderPass::Shadow);
    }
    glActiveTexture(GL_TEXTURE1);
    // The shadow map stays on unit 1 while the views are drawn; the white texture takes its place
    // when there are no shadows, so the unit does not keep the texture of an earlier pass.
    glBindTexture(GL_TEXTURE_2D, f.shadow.active ? s.shadowTexture : s.whiteTexture);
    glActiveTexture(GL_TEXTURE0);

    // Multisampling wins over the plain offscreen target, which then receives the resolved picture
    // below.
    const GLuint sceneFbo = samples > 1 ? s.msaa.fbo
                            : offscreen ? s.scene.fbo
                                        : s.context->targetFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, drawnWidth, drawnHeight);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Clears the whole drawn target to black, so parts that no camera covers hold no leftovers
    // from an earlier frame.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // View rectangles are given in window pixels; these factors, taken from the rounded sizes, map
    // them to the picture really drawn.
    const float scaleX = static_cast<float>(drawnWidth) / static_cast<float>(width);
    const float scaleY = static_cast<float>(drawnHeight) / static_cast<float>(height);
    for (size_t i = 0; i < f.views.size(); ++i) {
        s.DrawView(f, f.views[i], i, scaleX, scaleY, i < 32 && (pointViews & (1u << i)) != 0);
    }
    if (offscreen) {
        if (samples > 1) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaa.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.scene.fbo);
            // Averages the samples into the scene texture. Source and destination rectangles are
            // the same because GL does not allow scaling while resolving.
            glBlitFramebuffer(0, 0, drawnWidth, drawnHeight, 0, 0, drawnWidth, drawnHeight,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        s.PostProcess(f, drawnWidth, drawnHeight, bloom, width, height);
        s.Mark(RenderPass::Post);
    } else if (glowOnTop) {
        s.GlowOverWindow(f, width, height);
        s.Mark(RenderPass::Post);
    }
    // Comes after the post effects and at the window's own size, so the UI stays sharp at a low
    // render scale and does not glow.
    if (f.overlay != nullptr) {
        s.DrawOverlay(*f.overlay, width, height);
        s.Mark(RenderPass::Ui);
    }
    s.CheckErrors(f.stats, "frame");
}

void GlBackend::Finish() {
    glFinish();
}

// Reads the window's picture as RGBA bytes, top row first, resizing the caller's vector to fit. It
// waits for the drawing to finish, so it is slow within a running game.
bool GlBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& s = *impl_;
    width = s.context->drawableWidth();
    height = s.context->drawableHeight();
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.context->targetFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows start at the bottom; images start at the top.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> line(row);
    // Swaps rows from the outside in. With five rows, 0 and 4 then 1 and 3 change places, and the
    // middle one stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, line.begin());
        std::copy(b, b + row, a);
        std::copy(line.begin(), line.end(), b);
    }
    // Also false when an error from earlier calls was still waiting to be read.
    return glGetError() == GL_NO_ERROR;
}

// Returns whether the file was written; each failure is logged with its reason.
bool GlBackend::SaveScreenshot(const std::filesystem::path& path) {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!ReadPixels(rgba, width, height)) {
        Log::Error("Screenshot '{}' not written: cannot read the frame", path.string());
        return false;
    }
    // Encoded in memory, then written atomically with every write checked: a full disk
    // leaves no truncated picture behind.
    std::string png;
    const auto append = [](void* out, void* data, int size) {
        // The encoder may hand over the picture in several pieces, so each is appended to the
        // string passed along as context.
        static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
    };
    std::string error;
    // The last argument is the length of a row in bytes; rows follow each other without gaps, as
    // ReadPixels packs them.
    if (stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) == 0) {
        error = "cannot encode the picture";
    } else if (FileIo::WriteAtomically(path, png, error, /*intoSpecialFile=*/true)) {
        return true;
    }
    Log::Error("Screenshot '{}' not written: {}", path.string(), error);
    return false;
}

}  // namespace engine
