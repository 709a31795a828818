// The player's control choices on the battle HUD: a saved touch layout, its repair when it
// does not fit, the left-handed mirror, the sensitivities, and the game controller driving,
// looking and pressing the HUD's buttons as the touch controls would.

#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "input/ControlSettings.h"
#include "input/GamepadControls.h"
#include "input/MobileInput.h"
#include "input/PlayerControls.h"
#include "input/SteeringWheel.h"
#include "input/TouchLayout.h"
#include "input/TouchPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using battle_scenes::BattleWorld;
using engine::PadAxis;
using engine::PadButton;
using engine::TouchPhase;

// Checks that the battle HUD takes up the player's control choices and that touch and game
// controller lead to the same demands. Make builds a world, copies the fixture's prefs into its
// store and only then instantiates the HUD, so calling it again stands for the next battle. Tests
// measure controls as a Box, queue touches, pad or key events, step a frame and read the result
// from the MobileInput hub or the buttons. Layouts are stored by screen shape, and one that does
// not fit is replaced by the default with one warning.
struct Box {
    glm::vec2 centre;
    glm::vec2 size;
};

// The battle HUD with the touch controls shown, on a screen of the given size; the
// preferences are set before it is made.
class PlayerControlsTest : public ::testing::Test {
  protected:
    void Make(int width = 1920, int height = 1080) {
        // The new world is built before the assignment destroys the old one. hud, hub and controls
        // from an earlier call point into the old world and are therefore all looked up again
        // below.
        scene = std::make_unique<BattleWorld>(1, width, height);
        for (const auto& [key, value] : prefs) {
            scene->world->prefs().SetInt(key, value);
        }
        std::string error;
        auto templ = scene->world->templates().FindTemplate("BattleHud", error);
        ASSERT_TRUE(templ) << error;
        hud = scene->world->Instantiate(*templ);
        hud->transform().Find("TouchControls")->gameObject().SetActive(true);
        hub = MobileInput::instance;
        controls = hud->GetComponent<PlayerControls>();
        ASSERT_NE(hub, nullptr);
        ASSERT_NE(controls, nullptr);
        scene->Frames(1);
    }
    // The path is relative to the HUD root and must name an existing object, as nothing here
    // checks for null.
    engine::UiRect* Rect(std::string_view path) const {
        return hud->transform()
            .Find(std::string(path))
            ->gameObject()
            .GetComponent<engine::UiRect>();
    }
    Box BoxOf(std::string_view path) const {
        const auto c = Rect(path)->GetWorldCorners();
        // The absolute value keeps the size positive whichever way the two opposite corners lie.
        return {0.5f * (c[0] + c[2]), glm::abs(c[2] - c[0])};
    }
    void Frame() { scene->Frames(1); }
    void Finger(int id, TouchPhase phase, glm::vec2 at) { scene->input->QueueTouch(id, phase, at); }
    // The warnings logged so far, one a line, for failure messages.
    std::string Warnings() const {
        std::string out;
        for (const auto& line : log.lines) {
            if (line.level == engine::LogLevel::Warning) {
                out += line.text + "\n";
            }
        }
        return out;
    }
    // How many warnings the controls gave.
    int ControlsWarnings() const {
        int n = 0;
        for (const auto& line : log.lines) {
            // The whole condition is a bool that adds 1 or 0. The prefix leaves out warnings from
            // other parts of the battle.
            n += line.level == engine::LogLevel::Warning && line.text.starts_with("Controls:");
        }
        return n;
    }
    // Read from the current world's screen, so the key follows the size given to the last Make.
    std::string Aspect() const {
        return TouchLayout::AspectKey(scene->world->screen().width, scene->world->screen().height);
    }

    // What the next Make puts into the new store. Tests either fill it by hand or copy a saved
    // store into it, to carry choices from one battle to the next.
    std::vector<std::pair<std::string, int>> prefs;
    // Not cleared between calls of Make, so warnings add up over all battles of a test. Declared
    // before the scene, it is also destroyed after it.
    LogCapture log;
    std::unique_ptr<BattleWorld> scene;
    engine::GameObject* hud = nullptr;
    MobileInput* hub = nullptr;
    PlayerControls* controls = nullptr;
};

TEST_F(PlayerControlsTest, ASavedLayoutRoundTripsAndTheMovedButtonFiresWhereItNowIs) {
    Make();
    // Measured before the layout is changed; it gives both the size to scale from and the old
    // place to press.
    const Box before = BoxOf("FireRight");
    TouchLayout layout = controls->DefaultLayout();
    const int fire = TouchLayout::Find("FireRight");
    // The fields are centre, scale and alpha; all three differ from the default, so a value lost
    // on the way shows.
    layout.places[static_cast<size_t>(fire)] = {{700.0f, 520.0f}, 1.25f, 0.6f};
    layout.Save(scene->world->prefs(), Aspect());

    // Read back exactly (to the stored tenth of a unit).
    TouchLayout back;
    ASSERT_TRUE(TouchLayout::Load(scene->world->prefs(), Aspect(), back));
    for (size_t i = 0; i < TouchLayout::kCount; ++i) {
        SCOPED_TRACE(TouchLayout::kControls[i]);
        // Positions are rounded to a tenth on saving, which can move them by half of that at most.
        EXPECT_NEAR(back.places[i].centre.x, layout.places[i].centre.x, 0.05f);
        EXPECT_NEAR(back.places[i].centre.y, layout.places[i].centre.y, 0.05f);
        EXPECT_FLOAT_EQ(back.places[i].scale, layout.places[i].scale);
        EXPECT_FLOAT_EQ(back.places[i].alpha, layout.places[i].alpha);
    }

    // The next battle uses it.
    prefs.assign(scene->world->prefs().Values().begin(), scene->world->prefs().Values().end());
    Make();
    EXPECT_TRUE(controls->customLayout);
    const Box moved = BoxOf("FireRight");
    EXPECT_NEAR(moved.centre.x, 700.0f, 0.1f);  // 1920 x 1080 is the canvas at scale 1
    EXPECT_NEAR(moved.centre.y, 520.0f, 0.1f);
    EXPECT_NEAR(moved.size.x, before.size.x * 1.25f, 0.1f);
    const auto* group = Rect("FireRight")->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.6f);

    int shots = 0;
    hub->fireButtonRight->onClick.Subscribe([&shots] { ++shots; });
    // The old place is pressed first and must do nothing; a button that only looked moved would
    // fire there or fire twice.
    for (const glm::vec2 at : {before.centre, moved.centre}) {
        Finger(2, TouchPhase::Began, at);
        Frame();
        Finger(2, TouchPhase::Ended, at);
        Frame();
    }
    EXPECT_EQ(shots, 1) << "only a press where the button now is fires";
    EXPECT_EQ(ControlsWarnings(), 0) << Warnings();
}

struct RepairCase {
    const char* name;
    const char* control;
    glm::vec2 centre;
    float scale;
    float alpha;
    float dpi;          // the screen's density
    bool dropOneValue;  // a value missing from the store
};

class PlayerControlsRepairTest : public PlayerControlsTest,
                                 public ::testing::WithParamInterface<RepairCase> {};

TEST_P(PlayerControlsRepairTest, ALayoutThatDoesNotFitFallsBackToTheDefaultWithOneWarning) {
    const RepairCase& c = GetParam();
    Make();
    const TouchLayout defaults = controls->DefaultLayout();
    // Starts from the default and changes one control only, so nothing but the case's own fault
    // can make the layout unfit.
    TouchLayout bad = defaults;
    bad.places[static_cast<size_t>(TouchLayout::Find(c.control))] = {c.centre, c.scale, c.alpha};
    bad.Save(scene->world->prefs(), Aspect());
    if (c.dropOneValue) {
        // Each control stores its values under separate keys, so one can be missing while the rest
        // of the layout is complete.
        scene->world->prefs().DeleteKey(Aspect() + ".Lock.Alpha");
    }
    prefs.assign(scene->world->prefs().Values().begin(), scene->world->prefs().Values().end());
    scene.reset();
    scene = nullptr;
    // Same screen, at the case's density.
    scene = std::make_unique<BattleWorld>(1, 1920, 1080);
    // Set before the HUD is made, because the smallest allowed size depends on the density when
    // the layout is checked.
    scene->world->screen().dpi = c.dpi;
    for (const auto& [key, value] : prefs) {
        scene->world->prefs().SetInt(key, value);
    }
    std::string error;
    hud = scene->world->Instantiate(*scene->world->templates().FindTemplate("BattleHud", error));
    hud->transform().Find("TouchControls")->gameObject().SetActive(true);
    controls = hud->GetComponent<PlayerControls>();
    scene->Frames(1);

    EXPECT_FALSE(controls->customLayout);
    const TouchLayout now = controls->CurrentLayout();
    // The whole layout falls back, not just the faulty control, so each one is compared with its
    // default.
    for (size_t i = 0; i < TouchLayout::kCount; ++i) {
        SCOPED_TRACE(TouchLayout::kControls[i]);
        EXPECT_NEAR(now.places[i].centre.x, defaults.places[i].centre.x, 1e-3f);
        EXPECT_NEAR(now.places[i].centre.y, defaults.places[i].centre.y, 1e-3f);
        EXPECT_EQ(now.places[i].scale, 1.0f);
    }
    // The log has run since the first Make, so this also shows that the undamaged battle gave no
    // warning.
    EXPECT_EQ(ControlsWarnings(), 1) << Warnings();
    // Repaired for good: the next battle has nothing to warn about.
    EXPECT_FALSE(TouchLayout::Stored(scene->world->prefs(), Aspect()));
}

// Each name becomes part of a test name, so it must be unique and made of letters and digits. At
// 96 dots an inch nine millimetres are only about 34 pixels, against 130 at 367, so the lock's 102
// pixels are too small only because that case sets the phone's density.
INSTANTIATE_TEST_SUITE_P(
    Faults, PlayerControlsRepairTest,
    ::testing::Values(
        RepairCase{"OffTheLeftEdge", "FireRight", {-50.0f, 500.0f}, 1.0f, 1.0f, 96.0f, false},
        RepairCase{"AboveTheTop",
                   "TouchControls/SteeringWheel",
                   {300.0f, 1200.0f},
                   1.0f,
                   1.0f,
                   96.0f,
                   false},
        // 9 mm on a 6-inch 1080p phone is about 130 pixels; 170 × 0.6 is 102.
        RepairCase{"TooSmallOnAPhone", "Lock", {1360.0f, 400.0f}, 0.6f, 1.0f, 367.0f, false},
        RepairCase{
            "ScaleBelowTheLimit", "CameraSwitch", {1810.0f, 705.0f}, 0.1f, 1.0f, 96.0f, false},
        RepairCase{"Invisible", "TouchControls/Brake", {1610.0f, 195.0f}, 1.0f, 0.0f, 96.0f, false},
        RepairCase{"AValueMissing", "Lock", {1360.0f, 400.0f}, 1.0f, 1.0f, 96.0f, true}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerControlsTest, ALayoutIsKeptPerScreenShape) {
    Make();
    TouchLayout layout = controls->DefaultLayout();
    // A small shift that keeps the control on the screen, so the layout is sound and merely
    // belongs to another shape.
    layout.places[static_cast<size_t>(TouchLayout::Find("Lock"))].centre += glm::vec2(-100.0f, 0);
    layout.Save(scene->world->prefs(), Aspect());
    EXPECT_EQ(Aspect(), "TouchLayout178");
    prefs.assign(scene->world->prefs().Values().begin(), scene->world->prefs().Values().end());
    // The ratio is now about 2.22 instead of 1.78, which gives another key. Finding nothing under
    // it is normal and must not warn.
    Make(2400, 1080);  // a 20:9 phone has no layout of its own yet
    EXPECT_FALSE(controls->customLayout);
    EXPECT_EQ(ControlsWarnings(), 0) << Warnings();
}

TEST_F(PlayerControlsTest, TheMirrorMapsEveryControlAndTheWheelStillSteersTheSameWay) {
    Make();

    // Measured on the unmirrored HUD, which the second Make below replaces.
    std::array<Box, TouchLayout::kCount> boxes;
    for (size_t i = 0; i < TouchLayout::kCount; ++i) {
        boxes[i] = BoxOf(TouchLayout::kControls[i]);
    }
    prefs = {{std::string(ControlSettings::kLeftHandedKey), 1}};
    Make();
    EXPECT_TRUE(controls->mirrored);
    const auto partner = [](size_t i) {
        // The arrows trade places, so that the left one stays on the left.
        const std::string_view path = TouchLayout::kControls[i];
        const int other =
            path == "TouchControls/LeftArrow"    ? TouchLayout::Find("TouchControls/RightArrow")
            : path == "TouchControls/RightArrow" ? TouchLayout::Find("TouchControls/LeftArrow")
                                                 : static_cast<int>(i);
        return static_cast<size_t>(other);
    };
    for (size_t i = 0; i < TouchLayout::kCount; ++i) {
        SCOPED_TRACE(TouchLayout::kControls[i]);
        const Box m = BoxOf(TouchLayout::kControls[i]);
        // Left and right arrows at 200 and 400, say, would mirror to 1720 and 1520. Trading places
        // puts the left one at 1520 and the right one at 1720, so each still points outwards.
        EXPECT_NEAR(m.centre.x, 1920.0f - boxes[partner(i)].centre.x, 0.01f);
        EXPECT_NEAR(m.centre.y, boxes[i].centre.y, 0.01f);
        EXPECT_NEAR(m.size.x, boxes[i].size.x, 0.01f);
        EXPECT_NEAR(m.size.y, boxes[i].size.y, 0.01f);
    }
    EXPECT_LT(BoxOf("TouchControls/LeftArrow").centre.x,
              BoxOf("TouchControls/RightArrow").centre.x);
    // The wheel now sits on the right; circling it clockwise still steers right.
    SteeringWheel* wheel = hub->steeringWheel.get();
    const glm::vec2 c = BoxOf("TouchControls/SteeringWheel").centre;
    ASSERT_GT(c.x, 960.0f);
    // Gives a point on a circle of 150 around the wheel's centre, with the angle counted clockwise
    // from the top: 0 is straight above and 90 straight to the right, as y grows upwards.
    auto at = [&](float degrees) {
        const float r = glm::radians(degrees);
        return c + 150.0f * glm::vec2(std::sin(r), std::cos(r));
    };
    Finger(1, TouchPhase::Began, at(0.0f));
    Frame();
    // Six moves of 15 degrees make the quarter turn, each a frame of its own, as a finger circling
    // the wheel would.
    for (float a = 15.0f; a <= 90.0f; a += 15.0f) {
        Finger(1, TouchPhase::Moved, at(a));
        Frame();
    }
    // A clockwise turn stays positive; if the mirror flipped the wheel itself, the sign would
    // change here.
    EXPECT_NEAR(wheel->wheelAngle, 90.0f, 1e-2f);
    EXPECT_GT(hub->GetHorizontal(), 0.0f);
    Finger(1, TouchPhase::Ended, at(90.0f));
    Frame();
    // The look panel moved to the left with the rest: a drag there looks.
    const glm::vec2 look = BoxOf("TouchControls/TouchPanel").centre;
    // Makes sure that the panel really changed sides, so that the drag below is not made in its
    // old place.
    ASSERT_LT(look.x, 960.0f);
    Finger(3, TouchPhase::Began, look);
    Frame();
    Finger(3, TouchPhase::Moved, look + glm::vec2(48.0f, 0.0f));
    Frame();
    // The look is the share of the screen's width that the finger covered in the frame: 48 of 1920
    // is 0.025. The mirror must not turn its sign.
    EXPECT_FLOAT_EQ(hub->viewHorizontal, 48.0f / 1920.0f);
}

TEST_F(PlayerControlsTest, TouchSensitivityAndInversionShapeTheLook) {
    // Sensitivities are stored as percentages, so 200 doubles the look.
    prefs = {{std::string(ControlSettings::kTouchLookKey), 200},
             {std::string(ControlSettings::kInvertLookKey), 1}};
    Make();
    const glm::vec2 a{1200.0f, 600.0f};
    Finger(1, TouchPhase::Began, a);
    Frame();
    Finger(1, TouchPhase::Moved, a + glm::vec2(-48.0f, 27.0f));
    Frame();
    // Twice -48 / 1920 is -0.05. Inversion leaves the horizontal part alone and turns only the
    // vertical: 27 up of 1080 gives -0.05 as well.
    EXPECT_FLOAT_EQ(hub->viewHorizontal, 2.0f * -48.0f / 1920.0f);
    EXPECT_FLOAT_EQ(hub->viewVertical, -2.0f * 27.0f / 1080.0f);
}

TEST_F(PlayerControlsTest, MouseSensitivityAndInversionReachTheInput) {
    prefs = {{std::string(ControlSettings::kMouseLookKey), 50},
             {std::string(ControlSettings::kInvertLookKey), 1}};
    Make();
    // Fifty percent becomes a factor of 0.5, and inversion is carried as the minus sign on the
    // vertical part.
    EXPECT_EQ(scene->input->mouseLookScale(), glm::vec2(0.5f, -0.5f));
}

TEST_F(PlayerControlsTest, APadStickGivesTheSameDriveDemandAsTheTouchControls) {
    Make();
    // Both directions and several depths, so that the two ways of steering must follow the same
    // curve and not merely agree at the ends.
    for (const float d : {1.0f, 0.8f, 0.5f, 0.3f, 0.15f, -0.25f, -0.6f, -1.0f}) {
        SCOPED_TRACE(d);
        // The touch side: the wheel (and pedals) publish the hub's virtual axes.
        scene->input->QueuePadConnected(false);
        Frame();
        scene->input->SetVirtualAxis("Horizontal", d);
        scene->input->SetVirtualAxis("Vertical", d);
        // Read straight after the axes are set, with no frame between, and kept as the measure for
        // the pad.
        const float touchSteer = hub->GetHorizontal();
        const float touchThrottle = hub->GetVertical();
        // The pad's left stick at the same deflection.
        scene->input->QueuePadAxis(PadAxis::LeftX, d);
        scene->input->QueuePadAxis(PadAxis::LeftY, d);
        Frame();
        EXPECT_FLOAT_EQ(hub->GetHorizontal(), touchSteer);
        EXPECT_FLOAT_EQ(hub->GetVertical(), touchThrottle);
        // Both sticks go back to rest, so that no deflection carries over into the next round.
        scene->input->QueuePadAxis(PadAxis::LeftX, 0.0f);
        scene->input->QueuePadAxis(PadAxis::LeftY, 0.0f);
        Frame();
    }
    // A stick at rest, a little off centre, asks for nothing.
    scene->input->QueuePadAxis(PadAxis::LeftX, 0.06f);
    scene->input->QueuePadAxis(PadAxis::LeftY, -0.08f);
    Frame();
    // Exactly zero is expected, not just a small value: otherwise a stick that does not quite
    // return to its middle would make the tank creep.
    EXPECT_EQ(hub->GetHorizontal(), 0.0f);
    EXPECT_EQ(hub->GetVertical(), 0.0f);
}

TEST_F(PlayerControlsTest, ThePadsRightStickLooksAtItsSensitivity) {
    prefs = {{std::string(ControlSettings::kPadLookKey), 150},
             {std::string(ControlSettings::kInvertLookKey), 1}};
    Make();
    scene->input->QueuePadAxis(PadAxis::RightX, 1.0f);
    scene->input->QueuePadAxis(PadAxis::RightY, 0.5f);
    Frame();
    // A held stick turns at a speed, so one frame's look is that speed times the sensitivity, here
    // 1.5, times the frame's length. A drag counts distance instead.
    const float step = hub->padLookSpeed * 1.5f * battle_scenes::kFrame;
    EXPECT_NEAR(hub->viewHorizontal, step, 1e-6f);
    // The stick is half way up, which gives half the step, and inversion turns the sign.
    EXPECT_NEAR(hub->viewVertical, -0.5f * step, 1e-6f);
    // With the look panel hidden (keyboard-and-mouse play) the pad still looks.
    hud->transform().Find("TouchControls")->gameObject().SetActive(false);
    Frame();
    EXPECT_NEAR(hub->viewHorizontal, step, 1e-6f);
    // The stick was still pushed fully over, so this checks that losing the pad stops the look
    // instead of leaving it turning.
    scene->input->QueuePadConnected(false);
    Frame();
    Frame();
    EXPECT_EQ(hub->viewHorizontal, 0.0f);
}

TEST_F(PlayerControlsTest, PadTriggersAndBumpersPressTheHudsButtonsAndThePromptsFollow) {
    Make();
    auto* pad = hud->GetComponent<GamepadControls>();
    ASSERT_NE(pad, nullptr);
    int shots = 0;
    int locks = 0;
    int switches = 0;
    hub->fireButtonRight->onClick.Subscribe([&shots] { ++shots; });
    hub->lockButton->onClick.Subscribe([&locks] { ++locks; });
    pad->cameraSwitch->onClick.Subscribe([&switches] { ++switches; });
    auto* prompt =
        hud->transform().Find("FireRight/Key")->gameObject().GetComponent<engine::Text>();
    // The keyboard's prompt is kept for the last check, when the HUD has to return to it.
    const std::string keys = prompt->text;

    // The trigger is an axis, so pressing the button takes a threshold; it lies somewhere between
    // this depth and the 0.9 below.
    scene->input->QueuePadAxis(PadAxis::RightTrigger, 0.3f);  // not far enough
    Frame();
    EXPECT_EQ(shots, 0);
    scene->input->QueuePadAxis(PadAxis::RightTrigger, 0.9f);
    Frame();
    EXPECT_EQ(shots, 1);
    // Using the pad is enough to change the prompts; no setting has to be switched.
    EXPECT_EQ(prompt->text, "RT");
    scene->input->QueuePadButton(PadButton::RightShoulder, true);
    scene->input->QueuePadButton(PadButton::LeftShoulder, true);
    // Both bumpers stay down over two frames. Counting one click each shows that the press counts,
    // not the holding.
    Frame();
    Frame();  // held: one press each
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(switches, 1);

    // The scope's slider follows the left trigger's depth.
    hub->OpenReticle();
    scene->input->QueuePadAxis(PadAxis::LeftTrigger, 0.25f);
    Frame();
    // Trigger depth and slider both run from 0 to 1, so a quarter pull sets a quarter of the
    // slider's range.
    EXPECT_NEAR(hub->viewZoom->normalizedValue(), 0.25f, 1e-4f);

    // Back on the keyboard, the prompts show the keys again.
    scene->input->QueueKey(engine::Key::W, true);
    Frame();
    EXPECT_EQ(prompt->text, keys);
}

}  // namespace
