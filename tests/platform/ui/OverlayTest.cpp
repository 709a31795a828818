/*
 * Checks the geometry that text, health bars and filled images add to the overlay, and the axes a
 * virtual joystick feeds to the input. The drawing tests set up a component, call BuildOverlay for
 * an 800x600 screen and inspect the resulting vertices and commands. The joystick test goes the
 * other way, sending touches and reading back the axes and the knob position. No pixels are
 * rendered here.
 */
#include "UiTestWorld.h"

#include "platform/ui/HealthBar.h"
#include "platform/ui/Text.h"
#include "platform/ui/VirtualJoystick.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::GameObject;
using engine::TouchPhase;

// Counts quads by their indices, two triangles or six indices each, summed over the commands that
// use the image. Commands may be split or merged without changing the result.
size_t QuadsWithImage(const engine::UiDrawList& list, const engine::UiImage* image) {
    size_t indices = 0;
    for (const auto& command : list.commands) {
        if (command.image == image) {
            indices += command.indexCount;
        }
    }
    return indices / 6;
}

TEST(TextTest, LabelBuildsGlyphQuadsFromTheAtlasAndBoxesMissingGlyphs) {
    uitest::UiTestWorld t;
    GameObject& label = t.world.CreateObject("Label", &t.canvas->transform());
    label.AddComponent<engine::UiRect>()->sizeDelta = {400.0f, 60.0f};
    auto* text = label.AddComponent<engine::Text>();
    text->text = "Hi you 世界";  // two characters DejaVu lacks
    text->fontSize = 20;

    engine::UiDrawList list;
    t.ui->BuildOverlay(list, 800, 600);
    ASSERT_FALSE(list.commands.empty());
    const engine::UiImage* atlas = list.commands.front().image;
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(text->glyphCount(), 7u);  // 5 letters + 2 boxes; spaces draw nothing
    EXPECT_EQ(QuadsWithImage(list, atlas), 7u);
    // A value strictly between 0 and 255 can only come from partial coverage, so a hard-edged
    // glyph bitmap would fail here.
    EXPECT_TRUE(std::any_of(atlas->rgba.begin(), atlas->rgba.end(),
                            [](uint8_t v) { return v != 0 && v != 255; }));  // anti-aliased ink
    for (const auto& v : list.vertices) {  // upper-left aligned inside the rectangle
        // The 400x60 label is centred on the 800x600 screen, so it spans x 200 to 600 and y 270 to
        // 330. The extra pixel leaves room for glyph edges.
        EXPECT_GE(v.position.x, 200.0f - 1.0f);
        EXPECT_LE(v.position.y, 330.0f + 1.0f);
    }

    // Narrow rectangle: the words wrap onto separate lines.
    label.GetComponent<engine::UiRect>()->sizeDelta = {40.0f, 200.0f};
    t.ui->BuildOverlay(list, 800, 600);
    float lowest = 1e9f;
    float highest = -1e9f;
    for (const auto& v : list.vertices) {
        lowest = std::min(lowest, v.position.y);
        highest = std::max(highest, v.position.y);
    }
    // One line of size 20 text is far less than 50 pixels tall, so this spread needs several
    // lines.
    EXPECT_GT(highest - lowest, 2.5f * 20.0f);
}

TEST(HealthBarTest, ShowsItsValueAsTextAndFillAndHidesBehindTheCamera) {
    uitest::UiTestWorld t;
    GameObject& tank = t.world.CreateObject("Tank");
    auto* bar = tank.AddComponent<engine::HealthBar>();
    bar->SetMaxValue(750);
    bar->SetValue(500);
    EXPECT_EQ(bar->text(), "500");
    EXPECT_NEAR(bar->fillAmount(), 500.0f / 750.0f, 1e-6f);
    bar->showMaxInText = true;
    EXPECT_EQ(bar->text(), "500/750");
    bar->SetValue(-20);
    // Negative values are clamped to zero, so the text and the fill never see them.
    EXPECT_EQ(bar->value(), 0);

    engine::UiDrawList list;
    t.ui->BuildOverlay(list, 800, 600);
    EXPECT_TRUE(list.vertices.empty());  // no camera yet

    float depth = 10.0f;
    // The lambda holds depth by reference, so later assignments move the bar in front of or behind
    // the camera without setting a new projector. The returned x and y are screen pixels; a
    // negative z means behind.
    bar->SetProjector([&](const glm::vec3& p) { return glm::vec3(400.0f + p.x, p.y, depth); });
    bar->SetValue(375);
    t.ui->BuildOverlay(list, 800, 600);
    ASSERT_GE(list.vertices.size(), 8u);
    // Background then fill, centred at the projected point (0, 2.5 world up -> y 2.5).
    EXPECT_FLOAT_EQ(list.vertices[0].position.x, 350.0f);
    // Vertices 0 to 3 are the background and 4 to 7 the fill, so index 6 is a right-hand corner of
    // the fill. The bar is 100 pixels wide from x = 350, and 375 of 750 fills 50 of them.
    EXPECT_FLOAT_EQ(list.vertices[6].position.x, 400.0f);  // fill right edge at half
    EXPECT_GT(list.vertices.size(), 8u);                   // and the text glyphs

    depth = -1.0f;
    t.ui->BuildOverlay(list, 800, 600);
    // The list still held the previous build's quads, so this also shows that BuildOverlay
    // replaces the contents rather than appending.
    EXPECT_TRUE(list.vertices.empty());
    bar->SetEnabled(false);
    // With the point in front of the camera again, only the disabled component can explain an
    // empty list.
    depth = 10.0f;
    t.ui->BuildOverlay(list, 800, 600);
    EXPECT_TRUE(list.vertices.empty());
}

TEST(ImageTest, RadialFillFromTheBottomClockwiseCoversTheLeftHalfFirst) {
    uitest::UiTestWorld t;
    GameObject& dial = t.Element("Dial", {0, 0}, {100, 100});
    auto* image = dial.GetComponent<engine::Image>();
    image->type = engine::ImageType::Filled;
    image->fillMethod = engine::FillMethod::Radial360;
    image->fillOrigin = 0;
    image->SetFillAmount(0.5f);
    engine::UiDrawList list;
    t.ui->BuildOverlay(list, 800, 600);
    ASSERT_FALSE(list.vertices.empty());
    for (const auto& v : list.vertices) {
        // Clockwise from the bottom runs up the left side first, so half a turn ends at the top
        // and nothing may pass the centre line at x = 50.
        EXPECT_LE(v.position.x, 50.0f + 1e-3f);
    }
    image->SetFillAmount(0.0f);
    t.ui->BuildOverlay(list, 800, 600);
    EXPECT_TRUE(list.vertices.empty());
}

TEST(VirtualJoystickTest, DragSetsTheAxesAndReleaseClearsThem) {
    uitest::UiTestWorld t;
    GameObject& stick = t.Element("Joystick", {100, 100}, {100, 100});
    GameObject& knob = t.Element("Knob", {50, 50}, {20, 20}, &stick);
    // A child wins the hit test over its parent, so as a target the knob would take touches meant
    // for the joystick under it.
    knob.GetComponent<engine::Image>()->raycastTarget = false;
    auto* joystick = stick.AddComponent<engine::VirtualJoystick>();
    joystick->knob = knob.GetComponent<engine::UiRect>();

    // The stick spans 100 to 200 on both axes, so its centre is (150, 150) and its radius 50; a
    // touch 25 to the right gives 25 / 50 = 0.5.
    t.Touch(TouchPhase::Began, {175, 150});  // half way right of the centre
    EXPECT_NEAR(t.input->GetAxisRaw("Horizontal"), 0.5f, 1e-5f);
    EXPECT_NEAR(t.input->GetAxisRaw("Vertical"), 0.0f, 1e-5f);
    // The finger is 100 below the centre, twice the radius, so both the axis and the knob stop at
    // the rim: -1 and -50.
    t.Touch(TouchPhase::Moved, {150, 50});  // far below: clamped to the rim
    EXPECT_NEAR(t.input->GetAxisRaw("Vertical"), -1.0f, 1e-5f);
    EXPECT_NEAR(knob.GetComponent<engine::UiRect>()->anchoredPosition.y, -50.0f, 1e-4f);
    t.Touch(TouchPhase::Ended, {150, 50});
    t.Frame();
    EXPECT_FLOAT_EQ(t.input->GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(t.input->GetAxisRaw("Vertical"), 0.0f);
    EXPECT_EQ(knob.GetComponent<engine::UiRect>()->anchoredPosition, glm::vec2(0.0f));
}

}  // namespace
