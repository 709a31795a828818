#pragma once

#include <cstdint>

namespace engine {

/// A place the renderer draws into: a window's OpenGL context or an offscreen one.
class GraphicsContext {
  public:
    virtual ~GraphicsContext() = default;
    /// Makes this context current on the calling thread; false if that failed.
    virtual bool MakeCurrent() = 0;
    /// Size of the drawable area in pixels.
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
    /// The framebuffer that receives the finished frame (0: the window's own).
    virtual uint32_t targetFramebuffer() const = 0;
    /// True for an OpenGL ES 3 context (shaders get the ES header).
    virtual bool isGles() const = 0;
    /// Shows the finished frame (windows); nothing for offscreen contexts.
    virtual void SwapBuffers() {}
};

}  // namespace engine
