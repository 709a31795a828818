/*
 * Checks how the canvas scale is derived from the screen size and how a UiRect turns anchors,
 * pivot, offset and size into screen corners. The scaler cases call ScaleFactor on a bare
 * component, while the rectangle test attaches a scaler to the test canvas and reads the results
 * through GetWorldCorners, Contains and position. The steps of the rectangle test build on each
 * other, since the box placed first is later used as a parent, moved and finally turned.
 */
#include "UiTestWorld.h"

#include "platform/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ScalerCase {
    int width;
    int height;
    float match;
    float expected;
};

class CanvasScalerTest : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(CanvasScalerTest, BlendsWidthAndHeightRatiosInLogSpace) {
    engine::CanvasScaler scaler;
    scaler.referenceResolution = {800.0f, 600.0f};
    scaler.matchWidthOrHeight = GetParam().match;
    EXPECT_NEAR(scaler.ScaleFactor(GetParam().width, GetParam().height), GetParam().expected,
                1e-5f);
}

// With 800x600 as reference, 1600x600 gives ratios 2 and 1; at match 0.5 their base-2 logs 1 and 0
// average to 0.5, and 2^0.5 is the square root of 2. For 400x1200 the ratios 0.5 and 2 cancel out
// to exactly 1, where a plain average would give 1.25.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasScalerTest,
                         ::testing::Values(ScalerCase{800, 600, 0.0f, 1.0f},
                                           ScalerCase{1600, 1200, 0.3f, 2.0f},
                                           ScalerCase{1600, 600, 0.0f, 2.0f},
                                           ScalerCase{1600, 600, 1.0f, 1.0f},
                                           ScalerCase{1600, 600, 0.5f, std::sqrt(2.0f)},
                                           ScalerCase{400, 1200, 0.5f, 1.0f}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so the match is written as a whole
                             // percentage: 0.5 gives "1600x600_match50".
                             const ScalerCase& c = info.param;
                             return std::to_string(c.width) + "x" + std::to_string(c.height) +
                                    "_match" + std::to_string(static_cast<int>(c.match * 100));
                         });

TEST(CanvasScalerTest, ConstantPixelSizeUsesItsFactor) {
    engine::CanvasScaler scaler;
    scaler.uiScaleMode = engine::UiScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(scaler.ScaleFactor(123, 456), 1.5f);
}

TEST(UiRectTest, AnchorsPivotAndCanvasScalePlaceTheRectangle) {
    uitest::UiTestWorld t;
    t.world.screen().width = 1600;
    t.world.screen().height = 1200;
    auto* scaler = t.canvas->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {800.0f, 600.0f};
    engine::GameObject& box = t.world.CreateObject("Box", &t.canvas->transform());
    auto* rect = box.AddComponent<engine::UiRect>();
    rect->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});  // top-right corner
    rect->pivot = {1.0f, 1.0f};
    rect->anchoredPosition = {-10.0f, -20.0f};
    rect->sizeDelta = {100.0f, 50.0f};

    // The scale is 1600 / 800 = 2, so the canvas is 800x600 units. The pivot lies at (800 - 10,
    // 600 - 20) = (790, 580), the lower-left corner at (690, 530), and doubling gives (1380,
    // 1060).
    const auto corners = rect->GetWorldCorners();
    EXPECT_EQ(corners[0], glm::vec2(1380.0f, 1060.0f));  // bottom-left, scale 2
    EXPECT_EQ(corners[2], glm::vec2(1580.0f, 1160.0f));  // top-right
    EXPECT_TRUE(rect->Contains({1400.0f, 1100.0f}));
    EXPECT_FALSE(rect->Contains({1370.0f, 1100.0f}));

    // A stretched child fills its parent minus its negative size delta.
    engine::GameObject& inner = t.world.CreateObject("Inner", &box.transform());
    auto* innerRect = inner.AddComponent<engine::UiRect>();
    innerRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    innerRect->sizeDelta = {-20.0f, -10.0f};
    // The size delta takes 20x10 units off the parent, split evenly between the sides: 10 and 5
    // units, or 20 and 10 pixels, in from (1380, 1060).
    EXPECT_EQ(innerRect->GetWorldCorners()[0], glm::vec2(1400.0f, 1070.0f));

    // Screen positions round-trip through the anchored position, keeping z.
    rect->SetPosition({800.0f, 600.0f, -3.0f});
    EXPECT_EQ(rect->position(), glm::vec3(800.0f, 600.0f, -3.0f));
    // Pixel (800, 600) is (400, 300) in canvas units, and the offset is measured from the anchor
    // at (800, 600).
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(-400.0f, -300.0f));

    // A quarter turn about Z rotates the corners around the pivot.
    box.transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    // The lower-left corner was (-200, -100) pixels from the pivot; a counter-clockwise quarter
    // turn makes that (100, -200), hence x = 900.
    const auto turned = rect->GetWorldCorners();
    EXPECT_NEAR(turned[2].x, 800.0f, 1e-3f);  // top-right corner sits at the pivot
    EXPECT_NEAR(turned[0].x, 900.0f, 1e-3f);  // bottom-left swung to the right
}

}  // namespace
