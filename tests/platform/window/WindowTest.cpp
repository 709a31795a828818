#include "platform/render/Window.h"

#include "platform/render/RenderTestScene.h"

namespace engine::test {
namespace {

// The SDL window path with the offscreen video driver: no display server needed.
TEST(WindowTest, OffscreenDriverWindowDrawsAndReportsItsScreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    WindowOptions options;
    options.width = 96;
    options.height = 64;
    options.vsync = false;
    std::string error;
    auto window = Window::Create(options, &error);
    if (window == nullptr) {
        GTEST_SKIP() << "SDL offscreen window unavailable: " << error;
    }
    World world;
    Renderer& renderer = world.AddSystem(std::make_unique<Renderer>(window.get()));
    ASSERT_TRUE(renderer.hasGraphics());
    Spawn<Camera>(world, "Cam", {0, 1, -5})->gameObject().SetTag("MainCamera");
    int events = 0;
    window->SetEventHandler([&](const void*) { ++events; });
    window->PollEvents();
    window->UpdateScreen(world.screen());
    EXPECT_EQ(world.screen().width, 96);
    EXPECT_EQ(world.screen().height, 64);
    world.Frame(0.02f);
    EXPECT_EQ(renderer.stats().errors, 0);
    Frame f;
    ASSERT_TRUE(renderer.ReadPixels(f.rgba, f.width, f.height));
    EXPECT_GT(f.At(48, 63).b, f.At(48, 63).r) << "sky drawn into the window";
    window->SwapBuffers();
}

// The loading backdrop leaves no state behind: the first real frame covers the whole window,
// not just the last band the backdrop filled.
TEST(WindowTest, BackdropLeavesTheFirstFrameWhole) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    WindowOptions options;
    options.width = 96;
    options.height = 64;
    options.vsync = false;
    std::string error;
    auto window = Window::Create(options, &error);
    if (window == nullptr) {
        GTEST_SKIP() << "SDL offscreen window unavailable: " << error;
    }
    // Red, so that anything the real sky does not cover stands out.
    window->ShowBackdrop({1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    World world;
    Renderer& renderer = world.AddSystem(std::make_unique<Renderer>(window.get()));
    ASSERT_TRUE(renderer.hasGraphics());
    Spawn<Camera>(world, "Cam", {0, 1, -5})->gameObject().SetTag("MainCamera");
    window->UpdateScreen(world.screen());
    world.Frame(0.02f);
    EXPECT_EQ(renderer.stats().errors, 0);
    Frame f;
    ASSERT_TRUE(renderer.ReadPixels(f.rgba, f.width, f.height));
    int red = 0;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            const auto p = f.At(x, y);
            red += p.r > 0.9f && p.g < 0.1f && p.b < 0.1f ? 1 : 0;
        }
    }
    EXPECT_EQ(red, 0) << "backdrop pixels left in the first frame";
}

}  // namespace
}  // namespace engine::test
