/*
 * Tests how a gamepad moves the focus between menu widgets. The first part feeds plain boxes to
 * the step search and needs no world. The second builds real menus on a UI test world, queues pad,
 * touch and mouse input, steps frames and asks which object has the focus. A press that finds the
 * focus hidden only shows it, so tests spend one press on that before they move or click.
 */
#include "UiTestWorld.h"

#include "platform/render/UiDrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::FocusTarget;
using engine::GameObject;
using engine::PadButton;

// ---- Spatial steps over plain boxes ----

struct Box {
    // The lower left corner and the size, in pixels.
    float x, y, w, h;
};

// One layout and one step: from and expected are indices into boxes, and from is -1 when nothing
// has the focus.
struct StepCase {
    std::string name;
    std::vector<Box> boxes;
    int from;
    glm::vec2 direction;
    int expected;  // -1: no target
};

// Keeps the order of the boxes, so an index returned by the search is also an index into the
// layout.
std::vector<FocusTarget> Targets(const std::vector<Box>& boxes) {
    std::vector<FocusTarget> targets;
    for (const Box& b : boxes) {
        FocusTarget t;
        t.lo = {b.x, b.y};
        t.hi = {b.x + b.w, b.y + b.h};
        targets.push_back(t);
    }
    return targets;
}

class FocusStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FocusStepTest, LandsOnTheExpectedWidget) {
    const StepCase& c = GetParam();
    const std::vector<FocusTarget> targets = Targets(c.boxes);
    EXPECT_EQ(engine::FocusNavigator::FindStep(targets, c.from, c.direction), c.expected);
}

// A column of three (0 top), a row of three (0 left), and a 2 x 2 grid (0 top-left,
// 1 top-right, 2 bottom-left, 3 bottom-right); screen y grows upwards.
const std::vector<Box> kColumn{{100, 400, 200, 60}, {100, 300, 200, 60}, {100, 200, 200, 60}};
const std::vector<Box> kRow{{50, 100, 100, 60}, {250, 100, 100, 60}, {450, 100, 100, 60}};
const std::vector<Box> kGrid{
    {100, 300, 100, 60}, {300, 300, 100, 60}, {100, 100, 100, 60}, {300, 100, 100, 60}};

// Stepping past an edge wraps, but within the same row or column: right from grid box 3 gives 2,
// not 0. In the off-axis case the near box is 80 pixels to the right but 140 above the start box,
// and the far one, 320 pixels away in the same row, wins.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FocusStepTest,
    ::testing::Values(StepCase{"ColumnDown", kColumn, 0, {0, -1}, 1},
                      StepCase{"ColumnUp", kColumn, 2, {0, 1}, 1},
                      StepCase{"ColumnWrapsDownToTop", kColumn, 2, {0, -1}, 0},
                      StepCase{"ColumnWrapsUpToBottom", kColumn, 0, {0, 1}, 2},
                      StepCase{"ColumnSidewaysHasNoTarget", kColumn, 1, {1, 0}, -1},
                      StepCase{"RowRight", kRow, 0, {1, 0}, 1},
                      StepCase{"RowWrapsLeftToEnd", kRow, 0, {-1, 0}, 2},
                      StepCase{"RowUpHasNoTarget", kRow, 1, {0, 1}, -1},
                      StepCase{"GridRightStaysInRow", kGrid, 2, {1, 0}, 3},
                      StepCase{"GridDownStaysInColumn", kGrid, 1, {0, -1}, 3},
                      StepCase{"GridWrapsWithinRowNotDiagonally", kGrid, 3, {1, 0}, 2},
                      // Straight ahead but far beats near but well off to the side.
                      StepCase{"AlignedBeatsNearerOffAxis",
                               {{100, 100, 80, 60}, {260, 300, 80, 60}, {500, 100, 80, 60}},
                               0,
                               {1, 0},
                               2},
                      StepCase{"LoneWidgetHasNoTarget", {{100, 100, 80, 60}}, 0, {1, 0}, -1},
                      StepCase{"NothingFocusedHasNoTarget", kRow, -1, {1, 0}, -1}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// ---- The navigator in a world ----

struct PadMenu : uitest::UiTestWorld {
    GameObject* menu = nullptr;

    // The menu fills the 800 x 600 screen. Its image does not take raycasts, and the mark makes
    // the widgets below it reachable by the pad.
    PadMenu() {
        menu = &Element("Menu", {0, 0}, {800, 600});
        menu->GetComponent<engine::Image>()->raycastTarget = false;
        engine::MenuFocus::Mark(*menu);
    }

    // Places a 160 x 60 button with its lower left corner at the given point, under the menu
    // unless another parent is given.
    engine::Button& AddButton(const std::string& name, glm::vec2 at, GameObject* parent = nullptr) {
        return *Element(name, at, {160, 60}, parent != nullptr ? parent : menu)
                    .AddComponent<engine::Button>();
    }
    // Press and release go in separate frames, so the next call is a fresh press. Each call
    // therefore advances the world by two frames.
    void Pad(PadButton button) {
        input->QueuePadButton(button, true);
        Frame();
        input->QueuePadButton(button, false);
        Frame();
    }
    // Gives an empty string when nothing has the focus, so tests can compare names without a null
    // check.
    std::string Focused() const {
        GameObject* object = ui->focus().focusedObject();
        return object != nullptr ? object->name() : "";
    }
};

TEST(FocusNavigatorTest, SkipsHiddenDisabledCoveredAndUnmarkedWidgets) {
    PadMenu t;
    t.AddButton("A", {100, 400});
    engine::Button& disabled = t.AddButton("Disabled", {100, 320});
    disabled.SetInteractable(false);
    t.AddButton("Hidden", {100, 240}).gameObject().SetActive(false);
    GameObject& faded = t.Element("Faded", {0, 0}, {800, 170}, t.menu);
    faded.GetComponent<engine::Image>()->raycastTarget = false;
    // Zero alpha on the group takes the button inside it out of reach, although that button is
    // active and interactable.
    faded.AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
    t.AddButton("InFadedGroup", {100, 100}, &faded);
    t.AddButton("Covered", {400, 400});
    t.Element("Cover", {380, 380}, {200, 100}, t.menu);                 // drawn later, on top
    t.Element("Hud", {0, 0}, {10, 10}).AddComponent<engine::Button>();  // outside any menu
    engine::Button& bottom = t.AddButton("B", {100, 10});

    t.Pad(PadButton::DPadDown);  // the first press only shows the focus
    EXPECT_TRUE(t.ui->focus().visible());
    EXPECT_EQ(t.Focused(), "A");
    t.Pad(PadButton::DPadDown);
    // The step from A passes over Disabled, Hidden and InFadedGroup, which all lie between the
    // two.
    EXPECT_EQ(t.Focused(), "B");
    t.Pad(PadButton::DPadRight);  // nothing else is reachable: no move
    EXPECT_EQ(t.Focused(), "B");

    disabled.SetInteractable(true);
    t.Pad(PadButton::DPadUp);
    // Interactable again, it is nearer to B than A is, so it gets the step up.
    EXPECT_EQ(t.Focused(), "Disabled");
    // The focused widget going away sends the focus back to a live one.
    disabled.gameObject().SetActive(false);
    t.Frame();
    EXPECT_EQ(t.Focused(), "A");
    (void)bottom;
}

TEST(FocusNavigatorTest, PadAClicksLikeThePointerAndOnlyOnceTheFocusShows) {
    PadMenu t;
    int mouseClicks = 0;
    int padClicks = 0;
    engine::Button& play = t.AddButton("Play", {100, 300});
    engine::Toggle& toggle =
        *t.Element("Toggle", {100, 100}, {160, 60}, t.menu).AddComponent<engine::Toggle>();
    // Marks the menu again, this time naming the widget that gets the focus first.
    engine::MenuFocus::Mark(*t.menu, &play);
    play.onClick.Subscribe([&] { ++mouseClicks; });

    // The point lies inside Play, which spans (100, 300) to (260, 360), so this is a full click by
    // touch.
    t.Touch(engine::TouchPhase::Began, {150, 320});
    t.Touch(engine::TouchPhase::Ended, {150, 320});
    ASSERT_EQ(mouseClicks, 1);
    EXPECT_FALSE(t.ui->focus().visible());  // a finger hides the focus

    // Subscribed after the touch, so this counter sees pad clicks alone, while mouseClicks goes on
    // counting both kinds.
    play.onClick.Subscribe([&] { ++padClicks; });
    t.Pad(PadButton::A);  // shows the focus on the screen's first widget; no click yet
    EXPECT_EQ(t.Focused(), "Play");
    EXPECT_EQ(padClicks, 0);
    t.Pad(PadButton::A);
    EXPECT_EQ(padClicks, 1);
    EXPECT_EQ(mouseClicks, 2);  // the same onClick the pointer raises

    const bool before = toggle.isOn();
    t.Pad(PadButton::DPadDown);
    EXPECT_EQ(t.Focused(), "Toggle");
    t.Pad(PadButton::A);
    EXPECT_NE(toggle.isOn(), before);

    // A widget made non-interactable under the focus ignores A as it ignores clicks.
    t.Pad(PadButton::DPadUp);
    play.SetInteractable(false);
    t.Pad(PadButton::A);
    EXPECT_EQ(padClicks, 1);
}

TEST(FocusNavigatorTest, StickMovesAndRepeatsWhileHeld) {
    PadMenu t;
    for (int i = 0; i < 5; ++i) {
        // B0 is on top at y = 500 and each following button is 100 lower, so pushing the stick
        // down raises the number.
        t.AddButton("B" + std::to_string(i), {100, 500.0f - 100.0f * i});
    }
    t.Pad(PadButton::DPadUp);  // show
    ASSERT_EQ(t.Focused(), "B0");
    t.input->QueuePadAxis(engine::PadAxis::LeftY, -0.3f);  // inside the threshold
    t.Frame();
    EXPECT_EQ(t.Focused(), "B0");
    t.input->QueuePadAxis(engine::PadAxis::LeftY, -0.9f);
    // Crossing the threshold moves at once; the repeat delay starts from this step.
    t.Frame();
    EXPECT_EQ(t.Focused(), "B1");
    // Held: 0.4 s before the first repeat, then one every 0.15 s (frames of 0.02 s).
    for (int i = 0; i < 19; ++i) {
        // 19 frames make 0.38 s, just short of the first repeat; the next frame completes 0.4 s.
        t.Frame();
    }
    EXPECT_EQ(t.Focused(), "B1");
    t.Frame();
    EXPECT_EQ(t.Focused(), "B2");
    // 0.15 s is seven and a half frames, so the repeat comes with the eighth, at 0.16 s.
    for (int i = 0; i < 8; ++i) {
        t.Frame();
    }
    EXPECT_EQ(t.Focused(), "B3");
    // Back at rest, the stick causes no further step, and neither does a zero on the other axis.
    t.input->QueuePadAxis(engine::PadAxis::LeftY, 0.0f);
    t.Frame();
    t.input->QueuePadAxis(engine::PadAxis::LeftX, 0.0f);
    t.Frame();
    EXPECT_EQ(t.Focused(), "B3");
}

TEST(FocusNavigatorTest, AScreenThatOpensTakesTheFocusAndGivesItBack) {
    PadMenu t;
    engine::Button& battle = t.AddButton("Battle", {600, 50});
    t.AddButton("Shop", {50, 50});
    engine::MenuFocus::Mark(*t.menu, &battle);
    // Unlike the menu's image, this one keeps its raycast setting, so it covers the buttons behind
    // it.
    GameObject& panel = t.Element("Panel", {0, 0}, {800, 600}, t.menu);  // covers everything
    engine::Button& video = t.AddButton("Video", {300, 300}, &panel);
    t.AddButton("Close", {600, 500}, &panel);
    engine::MenuFocus::Mark(panel, &video);
    panel.SetActive(false);

    t.Pad(PadButton::DPadLeft);
    EXPECT_EQ(t.Focused(), "Battle");
    t.Pad(PadButton::DPadLeft);
    EXPECT_EQ(t.Focused(), "Shop");
    panel.SetActive(true);
    t.Frame();
    // No button was pressed: one frame with the panel open is enough to move the focus to the
    // widget the panel's mark names.
    EXPECT_EQ(t.Focused(), "Video");
    t.Pad(PadButton::DPadRight);
    EXPECT_EQ(t.Focused(), "Close");  // the buttons under the panel are out of reach
    panel.SetActive(false);
    t.Frame();
    // The focus returns to the menu's marked widget, not to Shop, which had it before the panel
    // opened.
    EXPECT_EQ(t.Focused(), "Battle");
}

TEST(FocusNavigatorTest, HighlightIsDrawnOnlyWhileThePadIsInUse) {
    PadMenu t;
    t.AddButton("Play", {100, 100});
    engine::UiDrawList plain;
    // The baseline, taken before any pad input, holds the widgets without a highlight.
    t.ui->BuildOverlay(plain, 800, 600);
    t.Pad(PadButton::DPadUp);
    engine::UiDrawList focused;
    t.ui->BuildOverlay(focused, 800, 600);
    EXPECT_GT(focused.vertices.size(), plain.vertices.size());
    // The outline sits outside the button's box, in whole pixels.
    const glm::vec2 lo{100, 100};
    const glm::vec2 hi{260, 160};
    bool outside = false;
    // The highlight's vertices come after those of the widgets, so starting at the baseline's size
    // looks at the added ones alone.
    for (size_t i = plain.vertices.size(); i < focused.vertices.size(); ++i) {
        const glm::vec2 p = focused.vertices[i].position;
        // Equal to its own rounding means a whole pixel.
        EXPECT_EQ(p, glm::round(p));
        outside = outside || p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y;
    }
    EXPECT_TRUE(outside);

    t.input->SetMousePresent(true);
    t.input->QueueMouseMove({50, 50});
    t.Frame();
    EXPECT_FALSE(t.ui->focus().visible());  // moving the mouse hides it
    engine::UiDrawList hidden;
    t.ui->BuildOverlay(hidden, 800, 600);
    // The same count as the baseline shows that the highlight is gone from the drawing as well as
    // from the navigator's state.
    EXPECT_EQ(hidden.vertices.size(), plain.vertices.size());
    t.Frame();
    EXPECT_FALSE(t.ui->focus().visible());  // a still mouse leaves it hidden
    t.Pad(PadButton::DPadUp);
    EXPECT_TRUE(t.ui->focus().visible());
}

}  // namespace
