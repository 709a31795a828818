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

}  // namespace
}  // namespace engine::test
