#include "platform/render/GlBackend.h"

#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"

#include <stb_image_write.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace engine {

namespace {

constexpr int kShadowSize = 2048;
constexpr int kMaxPointLights = 8;
constexpr int kSamples = 4;
constexpr int kUiCacheFrames = 120;

std::atomic<uint64_t> nextDeviceId{1};

// One mesh or particle draw, sorted before drawing.
struct DrawItem {
    MeshRenderer* renderer;
    const Material* material;
    const Mesh* mesh;
    float distance;
};

// A render target: framebuffer plus its attachments.
struct Target {
    GLuint fbo = 0;
    GLuint color = 0;  // texture or renderbuffer
    GLuint depth = 0;  // renderbuffer
    int width = 0;
    int height = 0;
};

struct UiTexture {
    const UiImage* image = nullptr;
    GLuint texture = 0;
    uint64_t version = 0;
    int width = 0;
    int height = 0;
    int64_t lastUsed = 0;
};

}  // namespace

struct GlBackend::Impl {
    GraphicsContext* context = nullptr;
    uint64_t deviceId = 0;
    bool gles = false;
    std::array<GlProgram, static_cast<size_t>(ShaderId::Count)> programs;

    GLuint emptyVao = 0;
    GLuint whiteTexture = 0;
    GLuint shadowTexture = 0;
    GLuint shadowFbo = 0;
    Target msaa;      // multisampled scene (high quality)
    Target resolved;  // resolved scene colour, a texture
    Target bloomA;
    Target bloomB;
    GLuint uiVao = 0;
    GLuint uiVbo = 0;
    GLuint uiIbo = 0;
    size_t uiVboCapacity = 0;
    size_t uiIboCapacity = 0;
    std::vector<UiTexture> uiTextures;
    int64_t frameNumber = 0;
    int errorsLogged = 0;

    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<float> particleScratch;
    std::vector<uint32_t> indexScratch;

    const GlProgram& Program(ShaderId id) const { return programs[static_cast<size_t>(id)]; }

    bool Init(GraphicsContext& ctx);
    void Shutdown();
    void ReleasePending();
    void EnsureTargets(int width, int height, bool high);
    void DestroyTarget(Target& t);
    bool UploadMesh(const Mesh& mesh);
    GLuint UploadTexture(const Texture& texture);
    GLuint UiTextureFor(const UiImage* image);
    bool DrawShadows(const Frame& f, glm::mat4& lightViewProj);
    void DrawView(const Frame& f, const Renderer::View& v, bool shadows,
                  const glm::mat4& lightViewProj);
    void DrawSky(const Frame& f, const Renderer::View& v);
    void DrawMeshes(const Frame& f, const Renderer::View& v, std::vector<DrawItem>& items,
                    bool shadows, const glm::mat4& lightViewProj);
    void DrawParticles(const Frame& f, const Renderer::View& v);
    void PostProcess(const Frame& f, int width, int height);
    void DrawOverlay(const UiDrawList& list, int width, int height);
    void CheckErrors(RenderStats& stats, const char* where);
};

namespace {

void ResetHandleIfForeign(GpuHandle& h, uint64_t device) {
    if (h.owner != device) {
        // Ids from another (possibly destroyed) device mean nothing here.
        h.vao = h.vbo = h.ibo = h.texture = 0;
        h.capacity = h.indexCapacity = h.uploadedVersion = 0;
        h.owner = device;
    }
}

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

void UniformVec4(int32_t location, const glm::vec4& v) {
    glUniform4f(location, v.x, v.y, v.z, v.w);
}

void UniformMat4(int32_t location, const glm::mat4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

bool GlBackend::Impl::Init(GraphicsContext& ctx) {
    context = &ctx;
    gles = ctx.isGles();
    deviceId = nextDeviceId.fetch_add(1);
    for (size_t i = 0; i < programs.size(); ++i) {
        const ShaderSource& source = GetShaderSource(static_cast<ShaderId>(i));
        std::string error;
        if (!programs[i].Build(source, gles, error)) {
            Log::Error("Shader '{}' ({}) failed: {}", source.name, gles ? "GLES" : "GL", error);
            return false;
        }
    }
    glGenVertexArrays(1, &emptyVao);
    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white);

    shadowTexture = MakeTexture(kShadowSize, kShadowSize, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT,
                                GL_UNSIGNED_INT, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Renderer: shadow framebuffer incomplete");
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glGenBuffers(1, &uiIbo);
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
    glVertexAttrib4f(2, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    // Outward faces wind clockwise on screen in this left-handed setup.
    glFrontFace(GL_CW);

    opaque.reserve(4096);
    transparent.reserve(1024);
    return glGetError() == GL_NO_ERROR;
}

void GlBackend::Impl::DestroyTarget(Target& t) {
    if (t.fbo != 0) {
        glDeleteFramebuffers(1, &t.fbo);
    }
    if (t.color != 0) {
        if (glIsTexture(t.color) == GL_TRUE) {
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

void GlBackend::Impl::Shutdown() {
    ReleasePending();
    DestroyTarget(msaa);
    DestroyTarget(resolved);
    DestroyTarget(bloomA);
    DestroyTarget(bloomB);
    for (UiTexture& t : uiTextures) {
        glDeleteTextures(1, &t.texture);
    }
    uiTextures.clear();
    glDeleteTextures(1, &whiteTexture);
    glDeleteTextures(1, &shadowTexture);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiVbo);
    glDeleteBuffers(1, &uiIbo);
}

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

void GlBackend::Impl::EnsureTargets(int width, int height, bool high) {
    if (!high) {
        return;
    }
    if (msaa.fbo != 0 && msaa.width == width && msaa.height == height) {
        return;
    }
    DestroyTarget(msaa);
    DestroyTarget(resolved);
    DestroyTarget(bloomA);
    DestroyTarget(bloomB);
    msaa.width = resolved.width = width;
    msaa.height = resolved.height = height;
    glGenFramebuffers(1, &msaa.fbo);
    glGenRenderbuffers(1, &msaa.color);
    glGenRenderbuffers(1, &msaa.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              msaa.depth);

    auto colorTarget = [](Target& t, int w, int h) {
        t.width = w;
        t.height = h;
        t.color = MakeTexture(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    };
    colorTarget(resolved, width, height);
    colorTarget(bloomA, std::max(1, width / 4), std::max(1, height / 4));
    colorTarget(bloomB, std::max(1, width / 4), std::max(1, height / 4));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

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
    const bool hasNormals = mesh.normals.size() == n;
    const bool hasUvs = mesh.uvs.size() == n;
    const bool hasColors = mesh.colors.size() == n;
    const size_t posBytes = n * sizeof(glm::vec3);
    const size_t normalBytes = hasNormals ? n * sizeof(glm::vec3) : 0;
    const size_t uvBytes = hasUvs ? n * sizeof(glm::vec2) : 0;
    const size_t colorBytes = hasColors ? n * sizeof(glm::vec4) : 0;
    const size_t total = posBytes + normalBytes + uvBytes + colorBytes;
    const size_t indexBytes = mesh.indices.size() * sizeof(uint32_t);
    if (h.vao == 0) {
        glGenVertexArrays(1, &h.vao);
        glGenBuffers(1, &h.vbo);
        glGenBuffers(1, &h.ibo);
    }
    glBindVertexArray(h.vao);
    glBindBuffer(GL_ARRAY_BUFFER, h.vbo);
    if (total > h.capacity) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_DYNAMIC_DRAW);
        h.capacity = total;
    }
    size_t offset = 0;
    auto part = [&](GLuint location, int components, const void* data, size_t bytes) {
        if (bytes == 0) {
            glDisableVertexAttribArray(location);
            return;
        }
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                        static_cast<GLsizeiptr>(bytes), data);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0,
                              reinterpret_cast<void*>(offset));
        offset += bytes;
    };
    part(0, 3, mesh.positions.data(), posBytes);
    part(1, 3, mesh.normals.data(), normalBytes);
    part(2, 2, mesh.uvs.data(), uvBytes);
    part(3, 4, mesh.colors.data(), colorBytes);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.ibo);
    if (indexBytes > h.indexCapacity) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), nullptr,
                     GL_DYNAMIC_DRAW);
        h.indexCapacity = indexBytes;
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes),
                    mesh.indices.data());
    glBindVertexArray(0);
    h.uploadedVersion = mesh.version();
    return true;
}

GLuint GlBackend::Impl::UploadTexture(const Texture& texture) {
    GpuHandle& h = texture.gpu();
    ResetHandleIfForeign(h, deviceId);
    if (texture.width() <= 0 || texture.height() <= 0) {
        return whiteTexture;
    }
    if (h.texture != 0 && h.uploadedVersion == texture.version()) {
        return h.texture;
    }
    const uint64_t size =
        static_cast<uint64_t>(texture.width()) << 32 | static_cast<uint32_t>(texture.height());
    if (h.texture == 0) {
        glGenTextures(1, &h.texture);
    }
    glBindTexture(GL_TEXTURE_2D, h.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (h.capacity != size) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture.pixels().data());
        h.capacity = size;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(), GL_RGBA,
                        GL_UNSIGNED_BYTE, texture.pixels().data());
    }
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    h.uploadedVersion = texture.version();
    return h.texture;
}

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
        uiTextures.push_back(UiTexture{image});
        entry = &uiTextures.back();
        glGenTextures(1, &entry->texture);
        glBindTexture(GL_TEXTURE_2D, entry->texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    entry->lastUsed = frameNumber;
    glBindTexture(GL_TEXTURE_2D, entry->texture);
    if (entry->version != image->version || entry->width != image->width ||
        entry->height != image->height) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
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

void GlBackend::Impl::CheckErrors(RenderStats& stats, const char* where) {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        ++stats.errors;
        if (errorsLogged < 10) {
            ++errorsLogged;
            Log::Error("GL error 0x{:x} in {}", static_cast<unsigned>(e), where);
        }
    }
}

bool GlBackend::Impl::DrawShadows(const Frame& f, glm::mat4& lightViewProj) {
    if (f.quality == RenderQuality::Low || f.sun == nullptr || !f.sun->shadows ||
        f.sun->intensity <= 0.0f) {
        return false;
    }
    const Camera* cam = f.shadowCamera;
    if (cam == nullptr && !f.views.empty()) {
        cam = f.views.front().camera;
    }
    if (cam == nullptr) {
        return false;
    }
    // A box around the near part of the camera's view, snapped to shadow texels so the
    // shadow edges do not crawl as the camera moves.
    const float distance = std::max(1.0f, f.settings.shadowDistance);
    const float radius = distance * 0.6f;
    const glm::vec3 dir = glm::normalize(f.sun->direction());
    const glm::vec3 center =
        cam->transform().position() + cam->transform().forward() * (distance * 0.4f);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f), dir, up);
    glm::vec3 c = glm::vec3(view * glm::vec4(center, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(kShadowSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const glm::mat4 proj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                           c.z - radius * 3.0f, c.z + radius * 2.0f);
    lightViewProj = proj * view;
    glm::vec4 planes[6];
    ExtractFrustumPlanes(lightViewProj, planes);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Slope-scaled offset keeps surfaces from shadowing themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    const GlProgram& p = Program(ShaderId::Depth);
    p.Use();
    UniformMat4(p[Uniform::ViewProj], lightViewProj);
    for (MeshRenderer* r : f.renderers) {
        if (!r->castShadows || !r->mesh || !FrustumContains(planes, r->worldBounds_)) {
            continue;
        }
        const Material* m = r->drawnMaterial();
        if (m != nullptr && m->blend != BlendMode::Opaque) {
            continue;
        }
        if (!UploadMesh(*r->mesh)) {
            continue;
        }
        UniformMat4(p[Uniform::Model], r->transform().localToWorldMatrix());
        glBindVertexArray(r->mesh->gpu().vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r->mesh->indices.size()), GL_UNSIGNED_INT,
                       nullptr);
        ++f.stats.drawCalls;
        f.stats.triangles += static_cast<int>(r->mesh->triangleCount());
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

void GlBackend::Impl::DrawSky(const Frame& f, const Renderer::View& v) {
    const GlProgram& p = Program(ShaderId::Sky);
    p.Use();
    UniformMat4(p[Uniform::InvViewProj], glm::inverse(v.viewProjection));
    UniformVec3(p[Uniform::SkyTop], f.settings.skyTopColor);
    UniformVec3(p[Uniform::SkyHorizon], f.settings.skyHorizonColor);
    UniformVec3(p[Uniform::SkyGround], f.settings.skyGroundColor);
    const glm::vec3 sunDir =
        f.sun != nullptr ? glm::normalize(f.sun->direction()) : glm::vec3(0.0f, -1.0f, 0.0f);
    const glm::vec3 sunColor = f.sun != nullptr ? f.sun->color * f.sun->intensity : glm::vec3(0.0f);
    UniformVec3(p[Uniform::SunDirection], sunDir);
    UniformVec3(p[Uniform::SunColor], sunColor);
    glUniform1f(p[Uniform::SunCos],
                f.sun != nullptr ? std::cos(glm::radians(f.settings.sunSize)) : 2.0f);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++f.stats.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void GlBackend::Impl::DrawMeshes(const Frame& f, const Renderer::View& v,
                                 std::vector<DrawItem>& items, bool shadows,
                                 const glm::mat4& lightViewProj) {
    if (items.empty()) {
        return;
    }
    const GlProgram& p = Program(ShaderId::Lit);
    p.Use();
    UniformMat4(p[Uniform::ViewProj], v.viewProjection);
    UniformVec3(p[Uniform::CameraPos], v.position);
    UniformVec3(p[Uniform::Ambient], f.settings.ambientLight);
    const glm::vec3 sunDir =
        f.sun != nullptr ? glm::normalize(f.sun->direction()) : glm::vec3(0.0f, -1.0f, 0.0f);
    const glm::vec3 sunColor = f.sun != nullptr ? f.sun->color * f.sun->intensity : glm::vec3(0.0f);
    UniformVec3(p[Uniform::SunDirection], sunDir);
    UniformVec3(p[Uniform::SunColor], sunColor);
    glUniform1i(p[Uniform::Texture], 0);
    glUniform1i(p[Uniform::ShadowMap], 1);
    glUniform1i(p[Uniform::Shadows], shadows ? 1 : 0);
    UniformMat4(p[Uniform::ShadowMatrix], lightViewProj);
    glUniform1f(p[Uniform::ShadowTexel], 1.0f / static_cast<float>(kShadowSize));
    const bool fog = f.settings.fog && f.quality != RenderQuality::Low;
    glUniform1i(p[Uniform::FogMode], fog ? static_cast<int>(f.settings.fogMode) : 0);
    UniformVec3(p[Uniform::FogColor], f.settings.fogColor);
    glUniform3f(p[Uniform::FogParams], f.settings.fogDensity, f.settings.fogStartDistance,
                f.settings.fogEndDistance);

    // The point lights that matter most for this view: nearest, allowing for range.
    std::array<const Light*, kMaxPointLights> chosen{};
    std::array<float, kMaxPointLights> score{};
    int count = 0;
    for (const Light* l : f.lights) {
        if (l->type != LightType::Point || l->intensity <= 0.0f || l->range <= 0.0f) {
            continue;
        }
        const float s = glm::length(l->transform().position() - v.position) - l->range;
        int at = count < kMaxPointLights ? count : kMaxPointLights;
        while (at > 0 && score[at - 1] > s) {
            if (at < kMaxPointLights) {
                chosen[at] = chosen[at - 1];
                score[at] = score[at - 1];
            }
            --at;
        }
        if (at < kMaxPointLights) {
            chosen[at] = l;
            score[at] = s;
            count = std::min(count + 1, kMaxPointLights);
        }
    }
    std::array<glm::vec4, kMaxPointLights> posRange{};
    std::array<glm::vec4, kMaxPointLights> colors{};
    for (int i = 0; i < count; ++i) {
        posRange[i] = glm::vec4(chosen[i]->transform().position(), chosen[i]->range);
        colors[i] = glm::vec4(chosen[i]->color * chosen[i]->intensity, 1.0f);
    }
    glUniform1i(p[Uniform::PointCount], count);
    glUniform4fv(p[Uniform::PointPosRange], kMaxPointLights, glm::value_ptr(posRange[0]));
    glUniform4fv(p[Uniform::PointColor], kMaxPointLights, glm::value_ptr(colors[0]));

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE0);

    static const Material kDefault("default");
    const Material* lastMaterial = nullptr;
    const Mesh* lastMesh = nullptr;
    for (const DrawItem& item : items) {
        const Material& m = item.material != nullptr ? *item.material : kDefault;
        if (&m != lastMaterial) {
            lastMaterial = &m;
            UniformVec4(p[Uniform::Color], m.color);
            UniformVec3(p[Uniform::Emission], m.emission);
            glUniform1i(p[Uniform::Lit], m.lit ? 1 : 0);
            const glm::vec2 scale = m.mainTextureScale();
            const glm::vec2 offset = m.mainTextureOffset();
            glUniform4f(p[Uniform::TexST], scale.x, scale.y, offset.x, offset.y);
            glUniform1i(p[Uniform::UseTexture], m.texture ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, m.texture ? UploadTexture(*m.texture) : whiteTexture);
            if (m.blend == BlendMode::Additive) {
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            } else {
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        if (item.mesh != lastMesh) {
            lastMesh = item.mesh;
            glBindVertexArray(item.mesh->gpu().vao);
        }
        const glm::mat4& model = item.renderer->transform().localToWorldMatrix();
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        UniformMat4(p[Uniform::Model], model);
        glUniformMatrix3fv(p[Uniform::NormalMatrix], 1, GL_FALSE, glm::value_ptr(normal));
        glUniform1i(p[Uniform::ReceiveShadows], item.renderer->receiveShadows ? 1 : 0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.mesh->indices.size()),
                       GL_UNSIGNED_INT, nullptr);
        ++f.stats.drawCalls;
        f.stats.triangles += static_cast<int>(item.mesh->triangleCount());
    }
    glBindVertexArray(0);
}

void GlBackend::Impl::DrawParticles(const Frame& f, const Renderer::View& v) {
    const GlProgram& p = Program(ShaderId::Particle);
    bool started = false;
    const glm::vec3 right(v.view[0][0], v.view[1][0], v.view[2][0]);
    const glm::vec3 up(v.view[0][1], v.view[1][1], v.view[2][1]);
    for (ParticleSystem* ps : f.particles) {
        const size_t n = ps->alive_;
        if (n == 0 || (v.mask & (1u << (ps->gameObject().layer() & 31))) == 0) {
            continue;
        }
        if (!started) {
            started = true;
            p.Use();
            UniformMat4(p[Uniform::ViewProj], v.viewProjection);
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
        }
        GpuHandle& h = ps->gpu();
        ResetHandleIfForeign(h, deviceId);
        const size_t capacity = ps->particles_.size();
        constexpr size_t kFloats = 9;  // position 3, uv 2, colour 4
        if (h.vao == 0 || h.indexCapacity < capacity) {
            if (h.vao == 0) {
                glGenVertexArrays(1, &h.vao);
                glGenBuffers(1, &h.vbo);
                glGenBuffers(1, &h.ibo);
            }
            glBindVertexArray(h.vao);
            glBindBuffer(GL_ARRAY_BUFFER, h.vbo);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(capacity * 4 * kFloats * sizeof(float)), nullptr,
                         GL_DYNAMIC_DRAW);
            indexScratch.resize(capacity * 6);
            for (uint32_t i = 0; i < capacity; ++i) {
                const uint32_t b = i * 4;
                const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
                std::copy(quad, quad + 6, indexScratch.begin() + i * 6);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(indexScratch.size() * sizeof(uint32_t)),
                         indexScratch.data(), GL_STATIC_DRAW);
            const auto stride = static_cast<GLsizei>(kFloats * sizeof(float));
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(5 * sizeof(float)));
            h.indexCapacity = capacity;
        }
        if (particleScratch.size() < n * 4 * kFloats) {
            particleScratch.resize(capacity * 4 * kFloats);
        }
        float* out = particleScratch.data();
        static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (size_t i = 0; i < n; ++i) {
            const ParticleSystem::Particle& q = ps->particles_[i];
            glm::vec4 color = q.color;
            if (ps->fadeOut) {
                color.a *= 1.0f - q.age / q.lifetime;
            }
            for (const auto& corner : kCorners) {
                const glm::vec3 pos =
                    q.position + (right * corner[0] + up * corner[1]) * (q.size * 0.5f);
                *out++ = pos.x;
                *out++ = pos.y;
                *out++ = pos.z;
                *out++ = corner[0] * 0.5f + 0.5f;
                *out++ = corner[1] * 0.5f + 0.5f;
                *out++ = color.r;
                *out++ = color.g;
                *out++ = color.b;
                *out++ = color.a;
            }
        }
        glBindVertexArray(h.vao);
        glBindBuffer(GL_ARRAY_BUFFER, h.vbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(n * 4 * kFloats * sizeof(float)),
                        particleScratch.data());
        glBlendFunc(GL_SRC_ALPHA, ps->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT, nullptr);
        ++f.stats.drawCalls;
        f.stats.triangles += static_cast<int>(n * 2);
    }
    if (started) {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }
}

void GlBackend::Impl::DrawView(const Frame& f, const Renderer::View& v, bool shadows,
                               const glm::mat4& lightViewProj) {
    const auto x = static_cast<GLint>(std::lround(v.pixelRect.x));
    const auto y = static_cast<GLint>(std::lround(v.pixelRect.y));
    const auto w = static_cast<GLsizei>(std::lround(v.pixelRect.z));
    const auto h = static_cast<GLsizei>(std::lround(v.pixelRect.w));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Camera& cam = *v.camera;
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawSky(f, v);
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                         cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    opaque.clear();
    transparent.clear();
    for (MeshRenderer* r : f.renderers) {
        if (!r->mesh || (v.mask & (1u << (r->gameObject().layer() & 31))) == 0 ||
            !FrustumContains(v.planes, r->worldBounds_)) {
            continue;
        }
        if (!UploadMesh(*r->mesh)) {
            continue;
        }
        const Material* m = r->drawnMaterial();
        const float d = glm::length(r->worldBounds_.center - v.position);
        if (m != nullptr && m->blend != BlendMode::Opaque) {
            transparent.push_back({r, m, r->mesh.get(), d});
        } else {
            opaque.push_back({r, m, r->mesh.get(), d});
        }
    }
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material != b.material) {
            return a.material < b.material;
        }
        return a.mesh < b.mesh;
    });
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    glDisable(GL_BLEND);
    DrawMeshes(f, v, opaque, shadows, lightViewProj);
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        DrawMeshes(f, v, transparent, shadows, lightViewProj);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    DrawParticles(f, v);
    glDisable(GL_SCISSOR_TEST);
}

void GlBackend::Impl::PostProcess(const Frame& f, int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved.fbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindVertexArray(emptyVao);
    // Bright parts, blurred at a quarter of the size, added back on top.
    const GlProgram& bright = Program(ShaderId::BrightPass);
    glBindFramebuffer(GL_FRAMEBUFFER, bloomA.fbo);
    glViewport(0, 0, bloomA.width, bloomA.height);
    bright.Use();
    glUniform1i(bright[Uniform::Texture], 0);
    glUniform1f(bright[Uniform::Threshold], f.settings.bloomThreshold);
    glBindTexture(GL_TEXTURE_2D, resolved.color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    const GlProgram& blur = Program(ShaderId::Blur);
    blur.Use();
    glUniform1i(blur[Uniform::Texture], 0);
    for (int pass = 0; pass < 2; ++pass) {
        glBindFramebuffer(GL_FRAMEBUFFER, bloomB.fbo);
        glUniform2f(blur[Uniform::Step], 1.0f / static_cast<float>(bloomA.width), 0.0f);
        glBindTexture(GL_TEXTURE_2D, bloomA.color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, bloomA.fbo);
        glUniform2f(blur[Uniform::Step], 0.0f, 1.0f / static_cast<float>(bloomA.height));
        glBindTexture(GL_TEXTURE_2D, bloomB.color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        f.stats.drawCalls += 2;
    }
    const GlProgram& composite = Program(ShaderId::Composite);
    glBindFramebuffer(GL_FRAMEBUFFER, context->targetFramebuffer());
    glViewport(0, 0, width, height);
    composite.Use();
    glUniform1i(composite[Uniform::Texture], 0);
    glUniform1i(composite[Uniform::Bloom], 1);
    glUniform1f(composite[Uniform::BloomIntensity], f.settings.bloomIntensity);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloomA.color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resolved.color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    f.stats.drawCalls += 2;
    glBindVertexArray(0);
}

void GlBackend::Impl::DrawOverlay(const UiDrawList& list, int width, int height) {
    if (list.commands.empty() || list.vertices.empty() || list.indices.empty()) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, context->targetFramebuffer());
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GlProgram& p = Program(ShaderId::Ui);
    p.Use();
    glUniform2f(p[Uniform::ScreenSize], static_cast<float>(width), static_cast<float>(height));
    glUniform1i(p[Uniform::Texture], 0);
    glBindVertexArray(uiVao);
    const size_t vbytes = list.vertices.size() * sizeof(UiVertex);
    const size_t ibytes = list.indices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    if (vbytes > uiVboCapacity) {
        uiVboCapacity = vbytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVboCapacity), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
    if (ibytes > uiIboCapacity) {
        uiIboCapacity = ibytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIboCapacity), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes),
                    list.indices.data());
    glEnable(GL_SCISSOR_TEST);
    for (const UiDrawCommand& cmd : list.commands) {
        if (cmd.indexCount == 0 ||
            static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > list.indices.size()) {
            continue;
        }
        if (cmd.clip.z < 0.0f) {
            glScissor(0, 0, width, height);
        } else {
            glScissor(static_cast<GLint>(std::floor(cmd.clip.x)),
                      static_cast<GLint>(std::floor(cmd.clip.y)),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(cmd.clip.z))),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(cmd.clip.w))));
        }
        glBindTexture(GL_TEXTURE_2D, UiTextureFor(cmd.image));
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
        if (frameNumber - uiTextures[i].lastUsed > kUiCacheFrames) {
            glDeleteTextures(1, &uiTextures[i].texture);
            uiTextures[i] = uiTextures.back();
            uiTextures.pop_back();
        } else {
            ++i;
        }
    }
}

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

void GlBackend::DrawFrame(const Frame& f) {
    Impl& s = *impl_;
    ++s.frameNumber;
    f.stats.errors = 0;
    s.ReleasePending();
    const int width = s.context->drawableWidth();
    const int height = s.context->drawableHeight();
    const bool high = f.quality == RenderQuality::High;
    s.EnsureTargets(width, height, high);

    glm::mat4 lightViewProj(1.0f);
    const bool shadows = s.DrawShadows(f, lightViewProj);

    const GLuint sceneFbo = high ? s.msaa.fbo : s.context->targetFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Renderer::View& v : f.views) {
        s.DrawView(f, v, shadows, lightViewProj);
    }
    if (high) {
        s.PostProcess(f, width, height);
    }
    if (f.overlay != nullptr) {
        s.DrawOverlay(*f.overlay, width, height);
    }
    s.CheckErrors(f.stats, "frame");
}

void GlBackend::Finish() {
    glFinish();
}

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
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, line.begin());
        std::copy(b, b + row, a);
        std::copy(line.begin(), line.end(), b);
    }
    return glGetError() == GL_NO_ERROR;
}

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
        static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
    };
    std::string error;
    if (stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) == 0) {
        error = "cannot encode the picture";
    } else if (FileIo::WriteAtomically(path, png, error, /*intoSpecialFile=*/true)) {
        return true;
    }
    Log::Error("Screenshot '{}' not written: {}", path.string(), error);
    return false;
}

}  // namespace engine
