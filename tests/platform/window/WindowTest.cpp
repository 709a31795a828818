#include "platform/render/Window.h"

#include "platform/render/RenderTestScene.h"

namespace engine::test {
namespace {

// A 96 x 64 window through SDL's offscreen video driver (no display server needed) and
// a renderer drawing into it.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        WindowOptions options;
        options.width = 96;
        options.height = 64;
        options.vsync = false;
        std::string error;
        window = Window::Create(options, &error);
        if (window == nullptr) {
            GTEST_SKIP() << "SDL offscreen window unavailable: " << error;
        }
        renderer = &world.AddSystem(std::make_unique<Renderer>(window.get()));
        ASSERT_TRUE(renderer->hasGraphics());
    }

    std::unique_ptr<Window> window;  // outlives the world and its renderer
    World world;
    Renderer* renderer = nullptr;
};

TEST_F(WindowTest, OffscreenDriverWindowDrawsAndReportsItsScreen) {
    Spawn<Camera>(world, "Cam", {0, 1, -5})->gameObject().SetTag("MainCamera");
    int events = 0;
    window->SetEventHandler([&](const void*) { ++events; });
    window->PollEvents();
    window->UpdateScreen(world.screen());
    EXPECT_EQ(world.screen().width, 96);
    EXPECT_EQ(world.screen().height, 64);
    world.Frame(0.02f);
    EXPECT_EQ(renderer->stats().errors, 0);
    Frame f;
    ASSERT_TRUE(renderer->ReadPixels(f.rgba, f.width, f.height));
    EXPECT_GT(f.At(48, 63).b, f.At(48, 63).r) << "sky drawn into the window";
    window->SwapBuffers();
}

// The loading backdrop covers every row: the sky fades from its top colour down to the
// horizon's at the middle, which fills the lower half. It leaves no state behind either: the
// first real frame covers the whole window.
TEST_F(WindowTest, BackdropFillsTheWindowAndLeavesTheFirstFrameWhole) {
    // Green first, so that a row the backdrop misses stands out.
    window->PaintBackdrop({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    window->PaintBackdrop({0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f});
    Frame f;
    ASSERT_TRUE(renderer->ReadPixels(f.rgba, f.width, f.height));
    // Frame rows count up from the bottom of the window.
    float lastRed = -1.0f;
    for (int row = 0; row < f.height; ++row) {
        const int y = f.height - 1 - row;
        const auto p = f.At(f.width / 2, y);
        EXPECT_LT(p.g, 0.05f) << "row " << row;
        EXPECT_NEAR(p.r + p.b, 1.0f, 0.02f) << "row " << row;
        EXPECT_GE(p.r, lastRed - 0.001f) << "row " << row;
        if (row >= f.height / 2) {
            EXPECT_GT(p.r, 0.98f) << "row " << row;
        }
        EXPECT_EQ(f.At(0, y).r, p.r);
        EXPECT_EQ(f.At(f.width - 1, y).r, p.r);
        lastRed = p.r;
    }
    EXPECT_GT(f.At(f.width / 2, f.height - 1).b, 0.9f);

    // Red all over, so that anything the real sky does not cover stands out.
    window->ShowBackdrop({1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    Spawn<Camera>(world, "Cam", {0, 1, -5})->gameObject().SetTag("MainCamera");
    window->UpdateScreen(world.screen());
    world.Frame(0.02f);
    EXPECT_EQ(renderer->stats().errors, 0);
    ASSERT_TRUE(renderer->ReadPixels(f.rgba, f.width, f.height));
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
