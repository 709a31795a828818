#pragma once

#include "platform/render/GraphicsContext.h"

#include <memory>
#include <string>

namespace engine {

/// Which API an offscreen context speaks.
enum class GraphicsApi { OpenGL33, OpenGLES3 };

/// An OpenGL context with no window and no display (EGL surfaceless), drawing into a
/// framebuffer of a given size. Runs anywhere Mesa runs, without an X server.
class OffscreenContext : public GraphicsContext {
  public:
    /// Creates a context and its framebuffer; null with a logged error (and `error` set)
    /// when EGL or the API is unavailable.
    static std::unique_ptr<OffscreenContext> Create(int width, int height,
                                                    GraphicsApi api = GraphicsApi::OpenGL33,
                                                    std::string* error = nullptr);
    ~OffscreenContext() override;

    bool MakeCurrent() override;
    int drawableWidth() const override { return width_; }
    int drawableHeight() const override { return height_; }
    uint32_t targetFramebuffer() const override { return fbo_; }
    bool isGles() const override { return api_ == GraphicsApi::OpenGLES3; }
    /// Changes the framebuffer size.
    bool Resize(int width, int height);
    /// The GL_RENDERER string of the driver (for logs).
    const std::string& rendererName() const { return rendererName_; }

  private:
    OffscreenContext() = default;
    bool CreateFramebuffer();
    void DestroyFramebuffer();

    void* display_ = nullptr;
    void* context_ = nullptr;
    GraphicsApi api_ = GraphicsApi::OpenGL33;
    int width_ = 0;
    int height_ = 0;
    uint32_t fbo_ = 0;
    uint32_t color_ = 0;
    uint32_t depth_ = 0;
    std::string rendererName_;
};

}  // namespace engine
