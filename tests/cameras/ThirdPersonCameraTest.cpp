// The player's third-person camera on a real player tank with the battle HUD: the pivot's
// tilt limits, the look from the look panel or the mouse, the scope view with its zoom
// slider, and the reset button.

#include "LogCapture.h"
#include "vehicle/VehicleScenes.h"

#include "cameras/Camera_Distance_CS.h"
#include "cameras/Look_At_Point_CS.h"
#include "combat/SimpleTurret.h"
#include "input/MobileInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::TouchPhase;
using Halvard::Gearwork::Camera_Distance_CS;
using Halvard::Gearwork::Look_At_Point_CS;
using vehicle_scenes::VehicleWorld;

// A free patch of the look panel (right of the middle, above the pedals), in pixels from the
// bottom-left corner of the 1920 x 1080 screen.
constexpr glm::vec2 kLookPanel{1200.0f, 780.0f};

class ThirdPersonCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene.Controller().isMobileInput = true;
        std::string error;
        auto hudTemplate = scene.world->templates().FindTemplate("BattleHud", error);
        ASSERT_TRUE(hudTemplate) << error;
        hud = scene.world->Instantiate(*hudTemplate);
        hud->transform().Find("TouchControls")->gameObject().SetActive(true);
        hub = MobileInput::instance;
        ASSERT_TRUE(hub != nullptr && hub->viewZoom);
        scene.Ground();
        tank = &scene.PlayerTank("PlayerTank03", {0.0f, 1.2f, 0.0f}, 0.0f);
        scene.Seconds(1.0f);  // settled on its wheels
        cam = tank->GetComponentInChildren<Camera_Distance_CS>();
        look = tank->GetComponentInChildren<Look_At_Point_CS>();
        ASSERT_TRUE(cam != nullptr && look != nullptr && cam->pivot && cam->mainCamera);
    }
    engine::Transform& Pivot() { return cam->pivot->transform(); }
    // One physics step with this vertical look input on the camera.
    void StepWithTilt(float viewVertical) {
        cam->viewVertical = viewVertical;
        scene.Steps(1);
    }

    LogCapture log;
    VehicleWorld scene;
    engine::GameObject* hud = nullptr;
    MobileInput* hub = nullptr;
    engine::GameObject* tank = nullptr;
    Camera_Distance_CS* cam = nullptr;
    Look_At_Point_CS* look = nullptr;
};

TEST_F(ThirdPersonCameraTest, StartsAsThePlayersCameraOnAPivotUnderTheTank) {
    EXPECT_TRUE(cam->isPlayer);
    EXPECT_TRUE(cam->mainCamera->enabled());
    EXPECT_EQ(cam->gameObject().tag(), "MainCamera");
    EXPECT_EQ(cam->pivot->name(), "Pivot");
    EXPECT_EQ(cam->transform().parent(), &Pivot());
    EXPECT_EQ(Pivot().parent(), &tank->transform());
    EXPECT_EQ(cam->target.get(), &look->gameObject());
    // The pivot follows the look-at point as the tank moves.
    EXPECT_LT(glm::distance(Pivot().position(), look->transform().position()), 1e-4f);
    EXPECT_EQ(look->mainCamera.get(), cam->mainCamera.get());
}

TEST_F(ThirdPersonCameraTest, TheTiltWrapsAbove180BeforeItsLimitsApply) {
    // Tilts, in degrees, of steps with the given look inputs (50 degrees of tilt per unit,
    // downward input lowers it); the pivot's angles are read back in [0, 360).
    const struct {
        const char* name;
        float first;
        float second;
        float tilt;
    } cases[] = {
        {"10 below level, read back as 350, stays 10 below", 0.2f, 0.0f, -10.0f},
        {"5 below and 5 more: 350 is 10 below", 0.1f, 0.1f, -10.0f},
        {"15 below is held at the lower limit", 0.3f, 0.0f, -10.0f},
        {"exactly 180 is kept and held at the upper limit", -3.6f, 0.0f, 30.0f},
        {"181 is 179 below, held at the lower limit", -3.62f, 0.0f, -10.0f},
        {"20 up stays", -0.4f, 0.0f, 20.0f},
        {"40 up is held at the upper limit", -0.8f, 0.0f, 30.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cam->ResetCamera();
        StepWithTilt(c.first);
        StepWithTilt(c.second);
        EXPECT_NEAR(cam->pivotEulerAngles.z, c.tilt, 1e-3f);
        const float readBack = Pivot().eulerAngles().z;
        EXPECT_NEAR(readBack, c.tilt < 0.0f ? c.tilt + 360.0f : c.tilt, 1e-2f);
    }
}

TEST_F(ThirdPersonCameraTest, TheScopeTakesTheSliderMaximumAndLeavingItRestoresSixty) {
    engine::Slider& zoom = *hub->viewZoom;
    engine::Camera& camera = *cam->mainCamera;
    const float distance = cam->startDistance;
    const float yawSpeed = look->Horizontal_Speed;
    zoom.SetValue(zoom.minValue());
    ASSERT_TRUE(scene.ui->Click("BattleHud/CameraSwitch"));
    EXPECT_TRUE(cam->isZoom);
    EXPECT_TRUE(look->isZoom);
    // 12 degrees at first, at once replaced by the slider, which the sight set to its maximum.
    EXPECT_EQ(camera.fieldOfView, zoom.maxValue());
    EXPECT_EQ(cam->transform().localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(cam->verticalViewSpeed, 5.0f);
    EXPECT_FLOAT_EQ(look->Horizontal_Speed, yawSpeed * 0.1f);
    EXPECT_TRUE(zoom.gameObject().activeInHierarchy());
    zoom.SetValue(8.0f);
    EXPECT_EQ(camera.fieldOfView, 8.0f);

    ASSERT_TRUE(scene.ui->Click("BattleHud/CameraSwitch"));
    EXPECT_FALSE(cam->isZoom);
    EXPECT_EQ(camera.fieldOfView, 60.0f);
    EXPECT_EQ(cam->transform().localPosition().x, distance);
    EXPECT_FLOAT_EQ(cam->verticalViewSpeed, 50.0f);
    EXPECT_FLOAT_EQ(look->Horizontal_Speed, yawSpeed);
    zoom.SetValue(15.0f);  // outside the scope the slider does nothing
    EXPECT_EQ(camera.fieldOfView, 60.0f);

    // With the slider already at its maximum, opening the sight changes nothing on it: the
    // scope's own 12 degrees stay.
    zoom.SetValue(zoom.maxValue());
    cam->SwitchCamera();
    EXPECT_EQ(camera.fieldOfView, 12.0f);
    // The battle's end leaves the scope on the camera alone.
    cam->ResetZoom();
    EXPECT_FALSE(cam->isZoom);
    EXPECT_EQ(camera.fieldOfView, 60.0f);
    cam->ResetZoom();
    EXPECT_FALSE(cam->isZoom);
}

TEST_F(ThirdPersonCameraTest, ResetLevelsTheTiltAtOnceAndEasesTheYawBackTo90) {
    look->targetAngles = {150.0f, 0.0f};
    scene.Seconds(0.5f);
    ASSERT_FLOAT_EQ(look->currentAngles.y, 150.0f);
    StepWithTilt(-0.4f);
    ASSERT_NEAR(cam->pivotEulerAngles.z, 20.0f, 1e-3f);

    ASSERT_TRUE(scene.ui->Click("BattleHud/CameraReset"));
    EXPECT_EQ(look->targetAngles, glm::vec2(90.0f, 0.0f));
    EXPECT_EQ(cam->pivotEulerAngles.z, 0.0f);
    EXPECT_NEAR(Pivot().eulerAngles().z, 0.0f, 1e-3f);
    // 360 degrees a second: 6 degrees a frame at 60 frames a second, there in 10 frames.
    scene.Frames(1);
    EXPECT_NEAR(look->currentAngles.y, 144.0f, 1e-3f);
    scene.Frames(9);
    EXPECT_FLOAT_EQ(look->currentAngles.y, 90.0f);
    EXPECT_NEAR(look->transform().localEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(ThirdPersonCameraTest, TheLookPanelOrTheRightMouseButtonTurnsAndTiltsTheView) {
    // A tenth of the screen's width to the right and of its height down, in one frame.
    const glm::vec2 move{192.0f, -108.0f};
    for (const bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "finger on the look panel" : "right mouse button");
        scene.Controller().isMobileInput = touch;
        cam->ResetCamera();
        look->currentAngles = {0.0f, 90.0f, 0.0f};
        look->targetAngles = {90.0f, 0.0f};
        const float yaw = look->targetAngles.x;
        if (touch) {
            scene.input->QueueTouch(0, TouchPhase::Began, kLookPanel);
            scene.Frames(1);
            scene.input->QueueTouch(0, TouchPhase::Moved, kLookPanel + move);
        } else {
            scene.input->SetMousePresent(true);
            scene.input->QueueMouseMove(kLookPanel);
            scene.Frames(1);
            scene.input->QueueMouseButton(1, true);
            scene.Frames(1);
            scene.input->QueueMouseMove(kLookPanel + move);
        }
        scene.Steps(1);  // the move is read in this frame, the tilt in the next step
        EXPECT_NEAR(look->targetAngles.x - yaw, 0.1f * look->Horizontal_Speed, 1e-3f);
        EXPECT_NEAR(cam->viewVertical, -0.1f, 1e-5f);
        scene.Steps(1);
        // Dragging down tilts the view up, by 50 degrees per unit.
        EXPECT_NEAR(cam->pivotEulerAngles.z, 5.0f, 1e-3f);
        if (touch) {
            scene.input->QueueTouch(0, TouchPhase::Ended, kLookPanel + move);
        } else {
            scene.input->QueueMouseButton(1, false);
        }
        scene.Steps(2);
        EXPECT_EQ(cam->viewVertical, 0.0f);
    }
}

TEST_F(ThirdPersonCameraTest, TheGunAimsPastTheOwnTankWhereverTheViewLooks) {
    // All round the hull and over the whole tilt, the centre of the screen often looks
    // through the player's own turret or deck; the aim point is what lies beyond it.
    auto* turret = tank->GetComponentInChildren<SimpleTurret>();
    ASSERT_TRUE(turret != nullptr && turret->target);
    const engine::Transform& ownRoot = tank->transform();
    const auto ownPart = [&](const glm::vec3& point) {
        std::vector<engine::Collider*> near;
        scene.physics->OverlapSphere(point, 0.05f, engine::kDefaultRaycastLayers, near, false);
        for (const engine::Collider* c : near) {
            if (&c->transform().root() == &ownRoot) {
                return true;
            }
        }
        return false;
    };
    int throughOwnTank = 0;
    for (float yaw = 0.0f; yaw < 360.0f; yaw += 30.0f) {
        for (const float tilt : {-10.0f, 0.0f, 15.0f, 30.0f}) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << " tilt " << tilt);
            look->targetAngles = {yaw, 0.0f};
            look->currentAngles = {0.0f, yaw, 0.0f};
            cam->ResetCamera();
            StepWithTilt(-tilt / cam->verticalViewSpeed);
            scene.Frames(1);
            const engine::Ray ray =
                cam->mainCamera->ScreenPointToRay(glm::vec3(960.0f, 540.0f, 0.0f));
            engine::RaycastHit first;
            if (scene.physics->Raycast(ray.origin, ray.direction, first, 1500.0f) &&
                &first.collider->transform().root() == &ownRoot) {
                ++throughOwnTank;
            }
            EXPECT_FALSE(ownPart(turret->target->transform().position()));
        }
    }
    EXPECT_GT(throughOwnTank, 0) << "no view looked through the own tank";
}

}  // namespace
