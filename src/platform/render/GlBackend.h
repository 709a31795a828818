#pragma once

#include "platform/render/Renderer.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class GraphicsContext;
class Light;
class MeshRenderer;
class ParticleSystem;

/// The OpenGL side of the renderer: programs, GPU copies of resources, render targets and
/// the passes of a frame. Internal to the renderer; needs its context current.
class GlBackend {
  public:
    /// What one frame draws.
    struct Frame {
        const std::vector<Renderer::View>& views;
        const std::vector<MeshRenderer*>& renderers;
        const std::vector<Light*>& lights;
        const std::vector<ParticleSystem*>& particles;
        const Light* sun;
        const Camera* shadowCamera;
        const RenderSettings& settings;
        RenderQuality quality;
        const UiDrawList* overlay;
        bool passTiming;
        RenderStats& stats;
    };

    /// Builds every program for the context; null (logged) if one fails.
    static std::unique_ptr<GlBackend> Create(GraphicsContext& context);
    ~GlBackend();

    /// Draws a frame into the context's target framebuffer.
    void DrawFrame(const Frame& frame);
    /// Waits for the driver to finish drawing.
    void Finish();
    /// Copies the target framebuffer, top row first.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    /// Writes the target framebuffer to a PNG file.
    bool SaveScreenshot(const std::filesystem::path& path);

  private:
    struct Impl;
    explicit GlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
