#pragma once

#include "platform/core/Bounds.h"
#include "platform/render/DrawQueue.h"
#include "platform/render/FrameTimeHistory.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderScaleController.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/StaticBatcher.h"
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

/// The stages of a frame whose cost pass timing measures.
enum class RenderPass { Shadow, Opaque, Sky, Transparent, Post, Ui, Count };

/// Counters of the last frame.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    /// Graphics state set between draws: programs, meshes, textures, blending and uniform
    /// uploads, each counted once.
    int stateChanges = 0;
    /// Objects drawn (instances, including merged static batches), all passes.
    int instances = 0;
    /// Renderers seen by at least one camera.
    int visibleRenderers = 0;
    /// Renderers that cast into the shadow map.
    int shadowCasters = 0;
    int cameras = 0;
    /// Graphics errors seen while drawing the frame (0 when all is well).
    int errors = 0;
    /// Share of the window the 3D view was drawn at.
    float renderScale = 1.0f;
    /// Milliseconds each pass took until the graphics driver finished it (pass timing on;
    /// otherwise 0).
    float passMilliseconds[static_cast<int>(RenderPass::Count)] = {};
    /// Milliseconds of the renderer's own work before drawing (culling, sorting, batching).
    float prepareMilliseconds = 0.0f;
};

/// The rendering service. Each frame it works out what each camera sees (telling objects
/// when that changes) and, with a graphics context, draws every enabled camera in order of
/// depth: shadows, opaque meshes, the sky behind them, transparent meshes and particles,
/// post effects, and last the UI overlay at the window's full resolution. Objects that
/// share a mesh and a material's settings draw as one instanced call per pass; renderers
/// marked static are merged per cell. Without a context only visibility is computed.
class Renderer : public WorldSystem {
  public:
    /// `context` may be null (headless: visibility only). It must outlive the renderer.
    explicit Renderer(GraphicsContext* context = nullptr);
    /// Detaches every component still registered.
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void Render(World& world) override;

    /// Ambient light, fog, sky and shadow distance.
    RenderSettings& settings() { return settings_; }
    const RenderSettings& settings() const { return settings_; }

    /// Sets the quality level (0 Low, 1 Medium, 2 or more High; negative counts as Low):
    /// that level's settings for this device, including its render scale.
    void SetQuality(int level);
    RenderQuality quality() const { return quality_; }
    /// Keeps every later SetQuality at `level`, whatever the game's settings ask (for
    /// measuring one level through the whole game); a negative level lets go.
    void HoldQuality(int level);
    /// Turns the bloom of a post-processing volume on or off; a held level that has no
    /// bloom of its own keeps it off.
    void SetBloom(bool on);
    /// The settings in use; changes apply from the next frame.
    QualitySettings& qualitySettings() { return qualitySettings_; }
    const QualitySettings& qualitySettings() const { return qualitySettings_; }
    /// The level this device should start at, chosen from measured frame times.
    RenderQuality recommendedQuality() const;
    /// True when a software rasteriser draws (every pixel costs CPU time).
    bool softwareRendering() const { return software_; }
    /// Compiles every shader variant the current level can use, so none is built in the
    /// middle of play; false (logged) if one fails or there are no graphics.
    bool PrepareShaders();

    /// Draws the 3D view at this share of the window's width and height (0.25 to 1) and
    /// scales it up; the UI is always drawn at full resolution. Turns the automatic scale
    /// off.
    void SetRenderScale(float scale);
    /// The share the next frame is drawn at.
    float renderScale() const;
    /// Lets the scale follow the frame rate, between `minimum` and 1, to hold `targetFps`
    /// frames per second (0: the time's target frame rate within 30 to 60, else 60).
    void SetAutoRenderScale(bool on, float targetFps = 0.0f, float minimum = 0.5f);
    bool autoRenderScale() const { return autoScale_; }
    /// Keeps the manual render scale at `scale` (0.25 to 1) whatever later calls ask, for
    /// measuring; 0 or less lets go.
    void HoldRenderScale(float scale);

    /// The UI overlay drawn on top of everything each frame (null: none).
    void SetOverlaySource(UiOverlaySource* source) { overlay_ = source; }
    /// Shows a graph of the last frames' times in the bottom-left corner.
    /// Frames that will not be shown (a replay at speed) can skip the drawing: visibility is
    /// still worked out, as without graphics.
    void SetDrawingSkipped(bool skipped) { skipDrawing_ = skipped; }
    void SetFrameGraphVisible(bool visible) { frameGraph_ = visible; }
    bool frameGraphVisible() const { return frameGraph_; }

    /// Writes the last drawn frame to a PNG file; false (logged) without graphics or on
    /// write failure. With a window, call it before SwapBuffers.
    bool SaveScreenshot(const std::filesystem::path& path);
    /// Copies the last drawn frame, RGBA8, top row first; false without graphics.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    /// Off: every object draws with a call of its own and static renderers are not merged
    /// (for comparing pictures and costs; on by default).
    void SetBatching(bool on) { batching_ = on; }
    bool batching() const { return batching_; }
    /// Off: everything in a camera's layers is drawn, seen or not, back faces included
    /// (for checking culling; on by default). Level of detail still applies.
    void SetCulling(bool on) { culling_ = on; }
    bool culling() const { return culling_; }

    /// Measures each pass to the end of its drawing (waits for the driver between passes,
    /// which costs a little; off by default).
    void SetPassTiming(bool on) { passTiming_ = on; }
    bool passTiming() const { return passTiming_; }

    /// Blocks until the graphics driver has finished every frame drawn so far.
    void WaitForGpu();
    /// True when a graphics context is attached and every shader built.
    bool hasGraphics() const;
    /// Frames per second, averaged over about half a second of real time.
    float framesPerSecond() const { return frameTimes_.AverageFps(0.5f); }
    /// The real times of the last frames.
    const FrameTimeHistory& frameTimes() const { return frameTimes_; }
    const RenderStats& stats() const { return stats_; }

    /// The first enabled camera on an active object tagged "MainCamera", or null.
    Camera* mainCamera() const;
    /// Enabled cameras in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    /// Enabled directional light that lights the sky and casts shadows, or null.
    Light* sun() const;
    /// Renderers marked static and merged into cells.
    const StaticBatcher& staticBatcher() const { return static_; }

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
        /// Pixels an object one unit across covers at one unit away (perspective), or at
        /// any distance (orthographic).
        float pixelsPerUnit = 1.0f;
        bool orthographic = false;
        /// Nothing farther than this is drawn.
        float drawDistance = 1000.0f;
        size_t order = 0;  // place in the camera list, to break depth ties
    };
    /// What one view draws.
    struct ViewQueues {
        /// Sorted by state.
        DrawQueue opaque;
        /// Sorted back to front.
        DrawQueue transparent;
    };
    /// The sun's shadow map for a frame.
    struct ShadowView {
        /// False: no shadows this frame.
        bool active = false;
        /// World to shadow-map clip space, and its frustum's planes.
        glm::mat4 viewProjection{1.0f};
        glm::vec4 planes[6];
        int mapSize = 1024;
        /// World units one shadow texel covers.
        float texel = 0.1f;
        /// Where level of detail is measured from (the camera the shadows follow).
        glm::vec3 origin{0.0f};
    };

  private:
    void BuildViews(World& world);
    void BuildShadowView();
    void AdoptStaticRenderers();
    void ReleaseStaticRenderers();
    void CullDynamic(bool drawing);
    void CullStatic(bool drawing);
    // The mesh drawn at `distance` (level of detail), or null when none is.
    const Mesh* MeshAt(const MeshRenderer& r, float distance) const;
    bool Drawn(const View& v, const Bounds& b, float distance) const;
    void NoteVisibility(MeshRenderer& r, bool visible);
    void DispatchVisibility(MeshRenderer& renderer, bool visible);
    template <class T>
    static void SwapRemove(std::vector<T*>& list, T& item);

    GraphicsContext* context_;
    std::unique_ptr<GlBackend> gl_;
    RenderSettings settings_;
    RenderQuality quality_ = RenderQuality::High;
    QualitySettings qualitySettings_;
    bool software_ = false;
    float manualScale_ = 1.0f;
    int heldLevel_ = -1;
    float heldScale_ = 0.0f;
    bool autoScale_ = false;
    float autoTarget_ = 0.0f;
    float autoMinimum_ = 0.5f;
    RenderScaleController scaleController_;
    UiOverlaySource* overlay_ = nullptr;
    UiDrawList overlayList_;
    bool frameGraph_ = false;
    bool skipDrawing_ = false;
    bool passTiming_ = false;
    bool batching_ = true;
    bool culling_ = true;
    RenderStats stats_;
    FrameTimeHistory frameTimes_;

    std::vector<MeshRenderer*> renderers_;  // dynamic ones; static ones live in static_
    StaticBatcher static_;
    std::vector<MeshRenderer*> leaving_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    std::vector<View> views_;
    std::vector<ViewQueues> queues_;
    ShadowView shadow_;
    DrawQueue shadowQueue_;
    std::vector<InstanceData> instances_;
    std::vector<MeshRenderer*> changed_;
    std::vector<uint8_t> changedState_;
    int visibleCount_ = 0;
};

}  // namespace engine
