// The touch controls of the battle, on the game's own HUD template: the hub's drive axes
// with their response curve and dead zone, the steering wheel, the look panel, the pedals and
// arrow buttons, the camera buttons and the gun-sight switch; several fingers at once.

#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "input/AcceleratorButton.h"
#include "input/BrakeButton.h"
#include "input/CameraReset.h"
#include "input/CameraSwitch.h"
#include "input/LeftButton.h"
#include "input/MobileInput.h"
#include "input/RightButton.h"
#include "input/SteeringWheel.h"
#include "input/TouchPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using battle_scenes::BattleWorld;
using engine::TouchPhase;

// The battle HUD on a 1920 x 1080 screen with the touch controls shown.
class TouchControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto templ = scene.world->templates().FindTemplate("BattleHud", error);
        ASSERT_TRUE(templ) << error;
        hudObject = scene.world->Instantiate(*templ);
        hudObject->transform().Find("TouchControls")->gameObject().SetActive(true);
        hub = MobileInput::instance;
        ASSERT_NE(hub, nullptr);
        ASSERT_TRUE(hub->steeringWheel && hub->touchPanel && hub->viewZoom && hub->reticle &&
                    hub->mask && hub->cameraReset && hub->acceleratorButton && hub->brakeButton &&
                    hub->leftButton && hub->rightButton);
        wheel = hub->steeringWheel.get();
        scene.Frames(1);
    }
    // Screen centre of a HUD element, in pixels.
    glm::vec2 Centre(const char* path) {
        const auto* rect =
            hudObject->transform().Find(path)->gameObject().GetComponent<engine::UiRect>();
        const auto corners = rect->GetWorldCorners();
        return 0.5f * (corners[0] + corners[2]);
    }
    void Finger(int id, TouchPhase phase, glm::vec2 at) { scene.input->QueueTouch(id, phase, at); }
    void Frame() { scene.Frames(1); }
    // Sets the virtual axes the way the on-screen joystick pack would, for one frame.
    void Axes(float horizontal, float vertical) {
        scene.input->SetVirtualAxis("Horizontal", horizontal);
        scene.input->SetVirtualAxis("Vertical", vertical);
    }

    LogCapture log;
    BattleWorld scene;
    engine::GameObject* hudObject = nullptr;
    MobileInput* hub = nullptr;
    SteeringWheel* wheel = nullptr;
};

TEST_F(TouchControlsTest, ThrottleHasADeadZoneBelowPointTwoAndNoRescalingAboveIt) {
    const struct {
        float axis;
        float throttle;
    } cases[] = {{0.19f, 0.0f}, {-0.19f, 0.0f}, {0.2f, 0.2f},  {-0.2f, -0.2f},
                 {0.5f, 0.5f},  {1.0f, 1.0f},   {-1.0f, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        Axes(0.0f, c.axis);
        EXPECT_FLOAT_EQ(hub->GetVertical(), c.throttle);
        EXPECT_FLOAT_EQ(hub->ver, c.axis);
        EXPECT_FLOAT_EQ(hub->vertical, c.throttle);
    }
}

TEST_F(TouchControlsTest, SteeringFollowsTheResponseCurveAndKeepsItsSign) {
    for (const float axis : {0.0f, 0.25f, 0.5f, 1.0f, -0.5f, -1.0f}) {
        SCOPED_TRACE(axis);
        Axes(axis, 0.0f);
        const float expected = axis * hub->animCurve.Evaluate(std::fabs(axis));
        EXPECT_FLOAT_EQ(hub->GetHorizontal(), expected);
        EXPECT_FLOAT_EQ(hub->hor, axis);
    }
    // The curve is gentle round the centre and full at the ends.
    Axes(0.5f, 0.0f);
    EXPECT_LT(hub->GetHorizontal(), 0.4f);
    Axes(-1.0f, 0.0f);
    EXPECT_FLOAT_EQ(hub->GetHorizontal(), -1.0f);
}

TEST_F(TouchControlsTest, AFrozenHubHandsOutNoDriveInputButKeepsLooking) {
    hub->StopController();
    Axes(0.8f, -0.9f);
    hub->horizontal = 0.7f;
    hub->vertical = 0.7f;
    EXPECT_EQ(hub->GetHorizontal(), 0.0f);
    EXPECT_EQ(hub->GetVertical(), 0.0f);
    EXPECT_EQ(hub->horizontal, 0.0f);
    EXPECT_EQ(hub->vertical, 0.0f);
    // The look panel still works.
    const glm::vec2 at{1200.0f, 300.0f};
    Finger(1, TouchPhase::Began, at);
    Frame();
    Finger(1, TouchPhase::Moved, at + glm::vec2(96.0f, 0.0f));
    Frame();
    EXPECT_FLOAT_EQ(hub->viewHorizontal, 96.0f / 1920.0f);
    EXPECT_TRUE(hub->isGameOver);
}

TEST_F(TouchControlsTest, WithinTwentyPixelsOfItsCentreTheWheelTakesTheAngleButDoesNotTurn) {
    const glm::vec2 c = wheel->centerPos;
    EXPECT_EQ(c, Centre("TouchControls/SteeringWheel"));
    Finger(1, TouchPhase::Began, c + glm::vec2(0.0f, 18.0f));
    Frame();
    EXPECT_TRUE(wheel->wheelBeginHold);
    EXPECT_EQ(wheel->wheelPrevAngle, 0.0f);
    Finger(1, TouchPhase::Moved, c + glm::vec2(12.0f, 12.0f));  // 45 degrees, 17 px out
    Frame();
    EXPECT_EQ(wheel->wheelAngle, 0.0f);
    EXPECT_NEAR(wheel->wheelPrevAngle, 45.0f, 1e-3f);
    // The next drag outside measures from there: to 90 degrees is 45 more, not 90.
    Finger(1, TouchPhase::Moved, c + glm::vec2(150.0f, 0.0f));
    Frame();
    EXPECT_NEAR(wheel->wheelAngle, 45.0f, 1e-3f);
    Finger(1, TouchPhase::Ended, c + glm::vec2(150.0f, 0.0f));
    Frame();
    EXPECT_FALSE(wheel->wheelBeginHold);
}

TEST_F(TouchControlsTest, CirclingClockwiseTurnsTheWheelUpToItsLimit) {
    wheel->maxSteeringAngle = 200.0f;  // the default limit
    const glm::vec2 c = wheel->centerPos;
    auto at = [&](float degrees) {  // clockwise from the top, 150 px out
        const float r = glm::radians(degrees);
        return c + 150.0f * glm::vec2(std::sin(r), std::cos(r));
    };
    Finger(1, TouchPhase::Began, at(0.0f));
    Frame();
    // Down the right half, from the top to near the bottom: nearly 180 degrees.
    for (float a = 15.0f; a <= 175.0f; a += 16.0f) {
        Finger(1, TouchPhase::Moved, at(a));
        Frame();
    }
    EXPECT_NEAR(wheel->wheelAngle, 175.0f, 1e-2f);
    // On round the bottom and up the left half: the limit holds.
    for (float a = 185.0f; a <= 300.0f; a += 15.0f) {
        Finger(1, TouchPhase::Moved, at(a));
        Frame();
    }
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 200.0f);
    EXPECT_FLOAT_EQ(wheel->GetClampValue(), 1.0f);
    // The wheel is drawn turned clockwise.
    EXPECT_NEAR(wheel->transform().localEulerAngles().z, 160.0f, 1e-2f);
    // Back anticlockwise, from 290 to 270 degrees, turns it back by 20.
    Finger(1, TouchPhase::Moved, at(270.0f));
    Frame();
    EXPECT_NEAR(wheel->wheelAngle, 180.0f, 1e-2f);
}

TEST_F(TouchControlsTest, AWheelLetGoAtTwoHundredIsStraightAfterOneSecond) {
    // The default limit and return speed.
    wheel->maxSteeringAngle = 200.0f;
    wheel->wheelReleasedSpeed = 200.0f;
    wheel->wheelAngle = 200.0f;
    scene.Frames(59, 1.0f / 60.0f);
    EXPECT_GT(wheel->wheelAngle, 0.0f);
    EXPECT_NEAR(wheel->wheelAngle, 200.0f / 60.0f, 1e-2f);
    scene.Frames(1, 1.0f / 60.0f);
    EXPECT_NEAR(wheel->wheelAngle, 0.0f, 1e-3f);
    scene.Frames(1, 1.0f / 60.0f);
    EXPECT_EQ(wheel->wheelAngle, 0.0f);
    // Held, it stays where it is.
    wheel->wheelAngle = -50.0f;
    wheel->wheelBeginHold = true;
    scene.Frames(10);
    EXPECT_EQ(wheel->wheelAngle, -50.0f);
}

TEST_F(TouchControlsTest, TheWheelSteersTheTankThroughTheHorizontalAxis) {
    wheel->wheelAngle = 0.5f * wheel->maxSteeringAngle;
    wheel->wheelBeginHold = true;
    Frame();
    const float shaped = 0.5f * hub->animCurve.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(hub->GetHorizontal(), shaped);
    wheel->wheelAngle = -wheel->maxSteeringAngle;
    Frame();
    EXPECT_FLOAT_EQ(hub->GetHorizontal(), -1.0f);
}

TEST_F(TouchControlsTest, PedalsAndArrowsDriveWhileHeld) {
    const struct {
        const char* path;
        float horizontal;
        float vertical;
    } cases[] = {{"TouchControls/Accelerator", 0.0f, 1.0f},
                 {"TouchControls/Brake", 0.0f, -1.0f},
                 {"TouchControls/LeftArrow", -1.0f, 0.0f},
                 {"TouchControls/RightArrow", 1.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const glm::vec2 at = Centre(c.path);
        Finger(2, TouchPhase::Began, at);
        Frame();
        // The press writes the hub at once, the axes carry it to the drive.
        EXPECT_FLOAT_EQ(c.vertical != 0.0f ? hub->vertical : hub->horizontal,
                        c.vertical != 0.0f ? c.vertical : c.horizontal);
        EXPECT_FLOAT_EQ(hub->GetVertical(), c.vertical);
        EXPECT_FLOAT_EQ(hub->GetHorizontal(), c.horizontal);
        scene.Frames(30);
        EXPECT_FLOAT_EQ(hub->GetVertical(), c.vertical) << "held";
        Finger(2, TouchPhase::Ended, at);
        Frame();
        EXPECT_EQ(hub->GetVertical(), 0.0f);
        EXPECT_EQ(hub->GetHorizontal(), 0.0f);
    }
}

TEST_F(TouchControlsTest, ASecondFingerOnTheLookPanelIsIgnoredAndLiftingItEndsTheLook) {
    TouchPanel& panel = *hub->touchPanel;
    const glm::vec2 a{1200.0f, 600.0f};
    const glm::vec2 b{1000.0f, 850.0f};
    Finger(1, TouchPhase::Began, a);
    Frame();
    ASSERT_TRUE(panel.isTouchPanel);
    Finger(1, TouchPhase::Moved, a + glm::vec2(-48.0f, 27.0f));
    Frame();
    EXPECT_FLOAT_EQ(hub->viewHorizontal, -48.0f / 1920.0f);
    EXPECT_FLOAT_EQ(hub->viewVertical, 27.0f / 1080.0f);
    Frame();  // the finger rests: no look this frame
    EXPECT_EQ(hub->viewHorizontal, 0.0f);
    // A second finger goes down and moves: the first one still looks.
    Finger(2, TouchPhase::Began, b);
    Frame();
    Finger(2, TouchPhase::Moved, b + glm::vec2(200.0f, 0.0f));
    Finger(1, TouchPhase::Moved, a + glm::vec2(0.0f, 27.0f));
    Frame();
    EXPECT_EQ(hub->viewHorizontal, 48.0f / 1920.0f);
    // Lifting the second finger ends the hold, the first finger's look with it.
    Finger(2, TouchPhase::Ended, b + glm::vec2(200.0f, 0.0f));
    Frame();
    EXPECT_FALSE(panel.isTouchPanel);
    Finger(1, TouchPhase::Moved, a + glm::vec2(96.0f, 27.0f));
    Frame();
    EXPECT_EQ(hub->viewHorizontal, 0.0f);
    EXPECT_EQ(hub->viewVertical, 0.0f);
}

TEST_F(TouchControlsTest, SteerLookAndFireWithThreeFingersAtOnce) {
    int shots = 0;
    hub->fireButtonRight->onClick.Subscribe([&shots] { ++shots; });
    const glm::vec2 c = wheel->centerPos;
    const glm::vec2 look{1300.0f, 700.0f};
    const glm::vec2 fire = Centre("FireRight");
    Finger(0, TouchPhase::Began, c + glm::vec2(0.0f, 150.0f));
    Finger(1, TouchPhase::Began, look);
    Finger(2, TouchPhase::Began, fire);
    Frame();
    Finger(0, TouchPhase::Moved, c + glm::vec2(150.0f, 0.0f));
    Finger(1, TouchPhase::Moved, look + glm::vec2(60.0f, 0.0f));
    Finger(2, TouchPhase::Ended, fire);
    Frame();
    EXPECT_NEAR(wheel->wheelAngle, 90.0f, 1e-3f);
    EXPECT_GT(hub->GetHorizontal(), 0.0f);
    EXPECT_FLOAT_EQ(hub->viewHorizontal, 60.0f / 1920.0f);
    EXPECT_EQ(shots, 1);
    // A fourth on the accelerator joins in.
    const glm::vec2 gas = Centre("TouchControls/Accelerator");
    Finger(3, TouchPhase::Began, gas);
    Frame();
    EXPECT_EQ(hub->GetVertical(), 1.0f);
    EXPECT_TRUE(wheel->wheelBeginHold);
    EXPECT_TRUE(hub->touchPanel->isTouchPanel);
}

TEST_F(TouchControlsTest, CameraButtonsRaiseTheirEventsInSubscriptionOrder) {
    std::vector<std::string> calls;
    // With nobody listening a click does nothing.
    ASSERT_TRUE(scene.ui->Click("BattleHud/CameraReset"));
    engine::GameObject& owner = scene.world->CreateObject("Listener");
    CameraReset::OnCamResetClicked.Subscribe(owner, [&calls] { calls.push_back("reset 1"); });
    CameraReset::OnCamResetClicked.Subscribe(owner, [&calls] { calls.push_back("reset 2"); });
    CameraSwitch::OnCameraSwitchClicked.Subscribe(owner, [&calls] { calls.push_back("switch"); });
    ASSERT_TRUE(scene.ui->Click("BattleHud/CameraReset"));
    ASSERT_TRUE(scene.ui->Click("BattleHud/CameraSwitch"));
    EXPECT_EQ(calls, (std::vector<std::string>{"reset 1", "reset 2", "switch"}));
    CameraReset::OnCamResetClicked.UnsubscribeOwner(owner);
    CameraSwitch::OnCameraSwitchClicked.UnsubscribeOwner(owner);
}

TEST_F(TouchControlsTest, TheSightOpensWithTheSliderAtItsMaximumAndClosesLeavingIt) {
    engine::Slider& zoom = *hub->viewZoom;
    EXPECT_FALSE(zoom.gameObject().activeSelf());
    zoom.SetValue(zoom.minValue());
    hub->OpenReticle();
    EXPECT_TRUE(hub->reticle->activeSelf());
    EXPECT_TRUE(hub->mask->activeSelf());
    EXPECT_TRUE(zoom.gameObject().activeSelf());
    EXPECT_TRUE(hub->fireButtonLeft->gameObject().activeSelf());
    EXPECT_FALSE(hub->cameraReset->activeSelf());
    EXPECT_EQ(zoom.value(), zoom.maxValue());
    zoom.SetValue(10.0f);
    hub->CloseReticle();
    EXPECT_FALSE(hub->reticle->activeSelf());
    EXPECT_FALSE(hub->mask->activeSelf());
    EXPECT_FALSE(zoom.gameObject().activeSelf());
    EXPECT_FALSE(hub->fireButtonLeft->gameObject().activeSelf());
    EXPECT_TRUE(hub->cameraReset->activeSelf());
    EXPECT_EQ(zoom.value(), 10.0f);
    // The right fire button stays whatever the sight does.
    EXPECT_TRUE(hub->fireButtonRight->gameObject().activeSelf());
}

TEST_F(TouchControlsTest, KeyboardAndMousePlayFiresWithTheLeftButtonOverTheBattlefield) {
    int shots = 0;
    hub->fireButtonRight->onClick.Subscribe([&shots] { ++shots; });
    hudObject->transform().Find("TouchControls")->gameObject().SetActive(false);
    hub->mouseFires = true;
    scene.input->SetMousePresent(true);
    // Over a control the mouse is a finger on it, not a trigger.
    scene.input->QueueMouseMove(Centre("Lock"));
    scene.input->QueueMouseButton(0, true);
    scene.Frames(3);
    scene.input->QueueMouseButton(0, false);
    Frame();
    EXPECT_EQ(shots, 0);
    // Over the battlefield it fires, and again while held once the gun is ready.
    scene.input->QueueMouseMove({960.0f, 700.0f});
    scene.input->QueueMouseButton(0, true);
    Frame();
    EXPECT_EQ(shots, 1);
    hub->fireButtonRight->SetInteractable(false);  // reloading
    scene.Frames(5);
    EXPECT_EQ(shots, 1);
    hub->fireButtonRight->SetInteractable(true);
    Frame();
    EXPECT_EQ(shots, 2);
    scene.input->QueueMouseButton(0, false);
    scene.Frames(2);
    EXPECT_EQ(shots, 2);
    // Touch play leaves the mouse to the controls.
    hub->mouseFires = false;
    scene.input->QueueMouseButton(0, true);
    scene.Frames(2);
    EXPECT_EQ(shots, 2);
}

}  // namespace
