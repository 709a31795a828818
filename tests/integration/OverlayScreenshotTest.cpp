#include "platform/render/RenderTestScene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

#include <gtest/gtest.h>

namespace {

using engine::test::Frame;

// A UI label and a half-filled image drawn by the renderer over an empty sky.
TEST(OverlayScreenshotTest, LabelAndFilledImageReachThePixels) {
    constexpr int kWidth = 320;
    constexpr int kHeight = 180;
    auto context = engine::test::MakeContext(kWidth, kHeight);
    ASSERT_NE(context, nullptr);
    engine::World world;
    auto& ui = world.AddSystem(std::make_unique<engine::UiSystem>(world));
    auto& renderer = world.AddSystem(std::make_unique<engine::Renderer>(context.get()));
    renderer.SetOverlaySource(&ui);
    engine::GameObject& camera = world.CreateObject("Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();

    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    // A white label in the top-left quarter.
    engine::GameObject& label = world.CreateObject("Label", &canvas.transform());
    auto* labelRect = label.AddComponent<engine::UiRect>();
    labelRect->anchorMin = labelRect->anchorMax = labelRect->pivot = {0.0f, 1.0f};
    labelRect->sizeDelta = {160.0f, 60.0f};
    auto* text = label.AddComponent<engine::Text>();
    text->text = "HI";
    text->fontSize = 48;
    text->bold = true;
    text->color = {1.0f, 1.0f, 1.0f, 1.0f};
    // A red bar along the bottom, filled to 50% from the left.
    engine::GameObject& bar = world.CreateObject("Bar", &canvas.transform());
    auto* barRect = bar.AddComponent<engine::UiRect>();
    barRect->anchorMin = barRect->anchorMax = barRect->pivot = {0.0f, 0.0f};
    barRect->sizeDelta = {kWidth, 40.0f};
    auto* image = bar.AddComponent<engine::Image>();
    image->color = {1.0f, 0.0f, 0.0f, 1.0f};
    image->type = engine::ImageType::Filled;
    image->fillMethod = engine::FillMethod::Horizontal;
    image->SetFillAmount(0.5f);

    world.Frame(1.0f / 60.0f);
    Frame frame;
    ASSERT_TRUE(renderer.ReadPixels(frame.rgba, frame.width, frame.height));
    ASSERT_EQ(frame.width, kWidth);

    // The filled half is red, the other half shows the scene behind.
    const glm::vec4 filled = frame.At(kWidth / 4, 20);
    const glm::vec4 unfilled = frame.At(kWidth * 3 / 4, 20);
    EXPECT_GT(filled.r, 0.9f);
    EXPECT_LT(filled.g, 0.1f);
    EXPECT_LT(unfilled.r, 0.6f);

    // The label: some near-white glyph pixels in its box, none in the same box on the right.
    auto whitePixels = [&](int x0, int x1) {
        int count = 0;
        for (int y = kHeight - 60; y < kHeight; ++y) {
            for (int x = x0; x < x1; ++x) {
                const glm::vec4 c = frame.At(x, y);
                count += (c.r > 0.95f && c.g > 0.95f && c.b > 0.95f) ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(whitePixels(0, 160), 200);
    EXPECT_EQ(whitePixels(160, kWidth), 0);
}

}  // namespace
