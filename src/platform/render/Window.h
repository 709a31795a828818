#pragma once

#include "platform/render/GraphicsContext.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>

namespace engine {

struct Screen;

#ifdef __EMSCRIPTEN__
/// Whether windows speak OpenGL ES 3: in the browser they do (WebGL 2).
inline constexpr bool kWindowIsGles = true;
#else
/// Whether windows speak OpenGL ES 3: on desktops they speak OpenGL 3.3 core.
inline constexpr bool kWindowIsGles = false;
#endif

/// How a window starts.
struct WindowOptions {
    std::string title = "Tank Battle";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool resizable = true;
    /// Swap interval: true waits for the display's refresh.
    bool vsync = true;
};

/// A desktop window with an OpenGL 3.3 core context (SDL2), high-DPI aware. Also runs with
/// SDL_VIDEODRIVER=offscreen and no display server.
class Window : public GraphicsContext {
  public:
    /// Opens a window; null with a logged error (and `error` set) if that fails.
    static std::unique_ptr<Window> Create(const WindowOptions& options = {},
                                          std::string* error = nullptr);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool MakeCurrent() override;
    int drawableWidth() const override;
    int drawableHeight() const override;
    uint32_t targetFramebuffer() const override { return 0; }
    bool isGles() const override { return kWindowIsGles; }
    void SwapBuffers() override;

    /// Receives every raw event as a pointer to an SDL_Event (for the input system).
    void SetEventHandler(std::function<void(const void* sdlEvent)> handler) {
        handler_ = std::move(handler);
    }
    /// Handles all pending events: forwards each to the handler, notes close requests and
    /// size changes.
    void PollEvents();
    /// True once the user asked to close the window.
    bool closeRequested() const { return closeRequested_; }
    /// Switches between full screen (desktop resolution) and windowed.
    void SetFullScreen(bool fullScreen);
    bool fullScreen() const { return fullScreen_; }
    /// Turns waiting for the display refresh on or off.
    void SetVsync(bool vsync);
    /// The display's refresh rate in Hz (60 when unknown).
    int refreshRate() const;
    /// Dots per inch of the display (96 when unknown).
    float dpi() const;
    /// Writes size, refresh rate, dpi, full-screen state and a close request to `screen`.
    void UpdateScreen(Screen& screen) const;
    /// Fills the window with a sky gradient from `top` down to `horizon` at its middle and
    /// shows it: a picture at once while the game loads, made without a shader.
    void ShowBackdrop(const glm::vec3& top, const glm::vec3& horizon);
    /// Fills the back buffer with that gradient without showing it.
    void PaintBackdrop(const glm::vec3& top, const glm::vec3& horizon);

  private:
    Window() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool fullScreen_ = false;
    bool closeRequested_ = false;
    std::function<void(const void*)> handler_;
};

}  // namespace engine
