#pragma once

#include "platform/render/Renderer.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class GraphicsContext;
class Light;
class ParticleSystem;

/// The OpenGL side of the renderer: programs, GPU copies of resources, render targets and
/// the passes of a frame. Internal to the renderer; needs its context current.
class GlBackend {
  public:
    /// What one frame draws: the queues the renderer built, already batched, and the
    /// instance data their batches point into.
    struct Frame {
        const std::vector<Renderer::View>& views;
        const std::vector<Renderer::ViewQueues>& queues;
        const Renderer::ShadowView& shadow;
        const DrawQueue& shadowQueue;
        const std::vector<InstanceData>& instances;
        const std::vector<Light*>& lights;
        const std::vector<ParticleSystem*>& particles;
        const Light* sun;
        const RenderSettings& settings;
        const QualitySettings& quality;
        float renderScale;
        const UiDrawList* overlay;
        bool passTiming;
        /// Leaves out the back faces of closed opaque meshes.
        bool cullBackFaces;
        RenderStats& stats;
    };

    /// Builds the fixed programs for the context; null (logged) if one fails.
    static std::unique_ptr<GlBackend> Create(GraphicsContext& context);
    ~GlBackend();

    /// Draws a frame into the context's target framebuffer.
    void DrawFrame(const Frame& frame);
    /// Compiles every variant of the lit program a quality level can use; false (logged)
    /// if one fails. Done on first use otherwise.
    bool PrepareShaders(const QualitySettings& quality, const RenderSettings& settings);
    /// Waits for the driver to finish drawing.
    void Finish();
    /// Copies the target framebuffer, top row first.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    /// Writes the target framebuffer to a PNG file.
    bool SaveScreenshot(const std::filesystem::path& path);
    /// True when the driver is a software rasteriser (llvmpipe, softpipe, SwiftShader).
    bool softwareRasterizer() const;

  private:
    struct Impl;
    explicit GlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
