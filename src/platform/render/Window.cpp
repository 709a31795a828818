/*
 * Opens an SDL window with an OpenGL context and ties both to the lifetime of one Window object.
 * Create sets the context attributes, opens the window, creates the context and makes it current,
 * in that order; the destructor releases them in reverse. Afterwards the caller pumps PollEvents,
 * which records close requests and passes events on, and UpdateScreen copies the current state
 * into a Screen. The backdrop is painted with plain clears, so it can appear before any shader
 * exists.
 */
#include "platform/render/Window.h"

#include "platform/core/Log.h"
#include "platform/render/GlApi.h"
#include "platform/scene/Screen.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {
// The header keeps SDL handles as void pointers, so users of Window need no SDL headers; this
// casts one back.
SDL_Window* AsWindow(void* w) {
    return static_cast<SDL_Window*>(w);
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    // Returns a null pointer that converts to the empty unique_ptr, so each failing step can log,
    // report and leave in one statement.
    auto fail = [error](const std::string& text) {
        Log::Error("Window: {}", text);
        if (error != nullptr) {
            *error = text;
        }
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    }
#ifdef __EMSCRIPTEN__
    // The browser's WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    // SDL reads these attributes while creating the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // With high DPI allowed, the drawable can have more pixels than the window size asked for;
    // rendering code should use drawableWidth and drawableHeight.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // From here on, an early return destroys this object, and its destructor releases whatever
    // exists and balances SDL_InitSubSystem.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (w->window_ == nullptr) {
        return fail(std::string("cannot open a window: ") + SDL_GetError());
    }
    w->context_ = SDL_GL_CreateContext(AsWindow(w->window_));
    if (w->context_ == nullptr) {
        return fail(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    }
    w->fullScreen_ = options.fullScreen;
    // The swap interval and glGetString act on the current context, so this has to come first.
    w->MakeCurrent();
    w->SetVsync(options.vsync);
    Log::Info("Window: OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return w;
}

// The context goes before the window it was made for, and the video subsystem last. Either handle
// may be null when Create gave up halfway.
Window::~Window() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(AsWindow(window_));
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::MakeCurrent() {
    return SDL_GL_MakeCurrent(AsWindow(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

int Window::drawableWidth() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(AsWindow(window_), &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(AsWindow(window_), &w, &h);
    return h;
}

void Window::ShowBackdrop(const glm::vec3& top, const glm::vec3& horizon) {
    PaintBackdrop(top, horizon);
    SwapBuffers();
}

void Window::PaintBackdrop(const glm::vec3& top, const glm::vec3& horizon) {
    const int width = drawableWidth();
    const int height = drawableHeight();
    // A window without drawable area, such as a minimised one on some platforms, has nothing to
    // paint.
    if (width <= 0 || height <= 0) {
        return;
    }
    // Bands of scissored clears: the driver fills them without compiling anything.
    constexpr int kBands = 24;
    // Changes GL state that stays changed: framebuffer 0 remains bound, with the full viewport and
    // the last band's clear colour. The scissor test ends up disabled.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    for (int band = 0; band < kBands; ++band) {
        // Bands run from the top down in GL's bottom-up coordinates. Each bottom uses the same
        // integer formula as the next top, so rounding leaves no gaps: height 100 gives 96 to 100,
        // then 92 to 96, and the last band ends at 0.
        const int y0 = height - (band + 1) * height / kBands;
        const int y1 = height - band * height / kBands;
        // Reaches the horizon colour halfway down: band 0 gives 0.04, band 11 gives 0.96, and
        // bands 12 to 23 are capped at 1.
        const float t = std::min(1.0f, (static_cast<float>(band) + 0.5f) / (kBands * 0.5f));
        const glm::vec3 c = top + (horizon - top) * t;
        glScissor(0, y0, width, y1 - y0);
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(AsWindow(window_));
}

void Window::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            closeRequested_ = true;
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
            closeRequested_ = true;
        }
        // The handler also sees close events, after the flag is set. It must copy what it wants to
        // keep, because the next pass overwrites the event.
        if (handler_) {
            handler_(&event);
        }
    }
}

void Window::SetFullScreen(bool fullScreen) {
    // The flag follows only a successful switch, so fullScreen() keeps reporting the mode really
    // in use.
    if (SDL_SetWindowFullscreen(AsWindow(window_),
                                fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullScreen_ = fullScreen;
    } else {
        Log::Warning("Window: cannot change full screen: {}", SDL_GetError());
    }
}

void Window::SetVsync(bool vsync) {
    // A refusal is logged only when vsync was wanted; failing to turn it off passes silently.
    if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0 && vsync) {
        Log::Warning("Window: no vsync: {}", SDL_GetError());
    }
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(AsWindow(window_));
    // SDL gives a negative index on failure and a rate of 0 when the display does not state one;
    // both lead to the fallback.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

float Window::dpi() const {
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(AsWindow(window_));
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) {
        return ddpi;
    }
    return 96.0f;
}

void Window::UpdateScreen(Screen& screen) const {
    screen.width = drawableWidth();
    screen.height = drawableHeight();
    screen.refreshRate = refreshRate();
    screen.dpi = dpi();
    screen.fullScreen = fullScreen_;
    // Only ever sets the flag, so a quit requested elsewhere is not cleared here.
    if (closeRequested_) {
        screen.quitRequested = true;
    }
}

}  // namespace engine
