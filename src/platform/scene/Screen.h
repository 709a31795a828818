#pragma once

#include <string>

namespace engine {

/// The display the game shows on: size in pixels, refresh rate, and the application's
/// quit request and version. The window (or the headless loop) keeps it current.
struct Screen {
    int width = 1280;
    int height = 720;
    int refreshRate = 60;
    float dpi = 96.0f;
    bool fullScreen = false;
    /// Set by Application quit; the loop ends after the current frame.
    bool quitRequested = false;
    /// The application's version string.
    std::string version = "0.1.0";
};

}  // namespace engine
