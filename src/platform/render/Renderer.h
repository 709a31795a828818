#pragma once

#include "platform/core/Bounds.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UiDrawList.h"
#include "platform/scene/WorldSystem.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class GlBackend;
class GraphicsContext;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class World;

/// Render quality levels: Low draws plain; Medium adds shadows and fog; High adds 4x
/// multisampling and bloom as well.
enum class RenderQuality { Low = 0, Medium = 1, High = 2 };

/// The stages of a frame whose cost pass timing measures.
enum class RenderPass { Shadow, Opaque, Sky, Transparent, Post, Ui, Count };

/// Counters of the last frame.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    /// Graphics state set between draws: programs, meshes, textures, blending and uniform
    /// uploads, each counted once.
    int stateChanges = 0;
    /// Renderers seen by at least one camera.
    int visibleRenderers = 0;
    int cameras = 0;
    /// Graphics errors seen while drawing the frame (0 when all is well).
    int errors = 0;
    /// Milliseconds each pass took until the graphics driver finished it (pass timing on;
    /// otherwise 0).
    float passMilliseconds[static_cast<int>(RenderPass::Count)] = {};
    /// Milliseconds of the renderer's own work before drawing (visibility, sorting).
    float prepareMilliseconds = 0.0f;
};

/// The rendering service: each frame works out which renderers each camera sees (and
/// tells their objects when that changes), then, when it has a graphics context, draws
/// every enabled camera in order of depth: sky or clear, shadows, lit meshes, particles,
/// post effects, and last the UI overlay. Without a context only visibility is computed.
class Renderer : public WorldSystem {
  public:
    /// `context` may be null (headless: visibility only). It must outlive the renderer.
    explicit Renderer(GraphicsContext* context = nullptr);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void Render(World& world) override;

    /// Ambient light, fog, sky and shadow distance.
    RenderSettings& settings() { return settings_; }
    const RenderSettings& settings() const { return settings_; }
    /// Sets the quality level (0 Low, 1 Medium, 2 or more High; negative counts as Low).
    void SetQuality(int level);
    RenderQuality quality() const { return quality_; }

    /// The UI overlay drawn on top of everything each frame (null: none).
    void SetOverlaySource(UiOverlaySource* source) { overlay_ = source; }

    /// Writes the last drawn frame to a PNG file; false (logged) without graphics or on
    /// write failure. With a window, call it before SwapBuffers.
    bool SaveScreenshot(const std::filesystem::path& path);
    /// Copies the last drawn frame, RGBA8, top row first; false without graphics.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    /// Measures each pass to the end of its drawing (waits for the driver between passes,
    /// which costs a little; off by default).
    void SetPassTiming(bool on) { passTiming_ = on; }
    bool passTiming() const { return passTiming_; }

    /// Blocks until the graphics driver has finished every frame drawn so far.
    void WaitForGpu();
    /// True when a graphics context is attached and every shader built.
    bool hasGraphics() const;
    /// Frames per second, averaged over about half a second of real time.
    float framesPerSecond() const { return fps_; }
    const RenderStats& stats() const { return stats_; }

    /// The first enabled camera on an active object tagged "MainCamera", or null.
    Camera* mainCamera() const;
    /// Enabled cameras in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    /// Enabled directional light that lights the sky and casts shadows, or null.
    Light* sun() const;

    /// Components call these from OnEnable and OnDisable.
    void Register(MeshRenderer& renderer);
    void Unregister(MeshRenderer& renderer);
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(Light& light);
    void Unregister(Light& light);
    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);

    /// One camera's view for a frame (used by the drawing code).
    struct View {
        Camera* camera = nullptr;
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};
        glm::mat4 viewProjection{1.0f};
        glm::vec4 planes[6];
        glm::vec4 pixelRect{0.0f};
        glm::vec3 position{0.0f};
        uint32_t mask = 0xFFFFFFFFu;
        size_t order = 0;  // place in the camera list, to break depth ties
    };

  private:
    void UpdateFps(float dt);
    void BuildViews(World& world);
    void UpdateVisibility();
    void DispatchVisibility(MeshRenderer& renderer, bool visible);
    template <class T>
    static void SwapRemove(std::vector<T*>& list, T& item);

    GraphicsContext* context_;
    std::unique_ptr<GlBackend> gl_;
    RenderSettings settings_;
    RenderQuality quality_ = RenderQuality::High;
    UiOverlaySource* overlay_ = nullptr;
    bool passTiming_ = false;
    UiDrawList overlayList_;
    RenderStats stats_;
    float fps_ = 0.0f;
    float fpsTime_ = 0.0f;
    int fpsFrames_ = 0;

    std::vector<MeshRenderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    std::vector<View> views_;
    std::vector<MeshRenderer*> changed_;
    std::vector<uint8_t> changedState_;
};

}  // namespace engine
