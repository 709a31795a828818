/*
 * Plays a tank's gun camera through key and mouse input and checks its three modes, off, window
 * and full screen, together with the sight that follows it. SetUp puts the sight and a player's
 * gun in one world; the tests then press R, scroll or move the turret's aiming point, run frames,
 * and read the camera, reticle and wheel. The modes come in a fixed cycle, so a test counts its R
 * presses from off to reach the one it needs.
 */
#include "LogCapture.h"
#include "gunnery/GunneryScenes.h"

#include "cameras/ReticleWheel_Control_CS.h"
#include "cameras/Reticle_Control_CS.h"
#include "cameras/Sight_Painter_CS.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gunnery_scenes;
using Halvard::Gearwork::Reticle_Control_CS;
using Halvard::Gearwork::ReticleWheel_Control_CS;

namespace {

// The sight on a 1920 × 1080 canvas: the reticle with the range wheel below it.
constexpr const char* kSight = R"({"name": "Sight", "components": [
    {"type": "Canvas"}, {"type": "CanvasScaler", "referenceResolution": [1920, 1080]}],
  "children": [{"name": "GunReticle", "components": [
      {"type": "UiRect", "sizeDelta": [1000, 1000]}, {"type": "Image"},
      {"type": "Reticle_Control_CS", "ReticleWheel_Script": {"ref": "GunReticle/RangeWheel"}},
      {"type": "Sight_Painter_CS"}],
    "children": [{"name": "RangeWheel", "components": [
      {"type": "UiRect", "sizeDelta": [1000, 1000]}, {"type": "Image"},
      {"type": "ReticleWheel_Control_CS"}, {"type": "Sight_Painter_CS", "Design": 1}]}]}]})";

class GunCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The scene's camera needs a listener of its own, so that the first test can check that
        // full screen leaves it on.
        scene.camera->gameObject().AddComponent<engine::AudioListener>();
        scene.input->SetMousePresent(true);
        sight = scene.world->Instantiate(*scene.AddTemplate(kSight));
        GunSpec setup;
        setup.gunCamera = true;
        tank = &scene.MakeGun(setup);
        gunCam = &vehicle_scenes::At<Gun_Camera_CS>(*tank,
                                                    "MainBody/Turret_Base/Cannon_Base/Gun_Camera");
        reticle =
            sight->transform().Find("GunReticle")->gameObject().GetComponent<Reticle_Control_CS>();
        wheel = sight->transform()
                    .Find("GunReticle/RangeWheel")
                    ->gameObject()
                    .GetComponent<ReticleWheel_Control_CS>();
    }
    // Takes two frames, one with the key down and one with it up, so that a second call with the
    // same key is a new press.
    void Key(engine::Key key) {
        scene.Keys({key}, true);
        scene.Frames(1);
        scene.Keys({key}, false);
        scene.Frames(1);
    }
    // One frame per notch, so that the zoom steps multiply one after another: n notches in give
    // 0.9^n.
    void Scroll(float amount, int times) {
        for (int i = 0; i < times; ++i) {
            scene.input->QueueScroll({0.0f, amount});
            scene.Frames(1);
        }
    }
    float Fov() const { return gunCam->Gun_Camera->fieldOfView; }

    LogCapture log;
    GunWorld scene;
    engine::GameObject* sight = nullptr;
    engine::GameObject* tank = nullptr;
    Gun_Camera_CS* gunCam = nullptr;
    Reticle_Control_CS* reticle = nullptr;
    ReticleWheel_Control_CS* wheel = nullptr;
};

TEST_F(GunCameraTest, RCyclesOffWindowFullScreenAndOffAndTheChoiceOverridesAutomaticSwitching) {
    engine::Camera& cam = *gunCam->Gun_Camera;
    EXPECT_FALSE(cam.enabled());
    EXPECT_EQ(cam.depth, 1.0f);
    EXPECT_FALSE(gunCam->thisListener->enabled());
    struct Step {
        int mode;
        bool forced, cameraOn, listenerOn;
        const char* tag;
        glm::vec4 rect;
    };
    // In the order of the presses from off. The window is silent and untagged, full screen listens
    // as MainCamera, and off gives up both and returns the rectangle to the whole screen.
    const Step steps[] = {{1, true, true, false, "Untagged", {0, 0, 0.4f, 0.4f}},
                          {2, true, true, true, "MainCamera", {0, 0, 1, 1}},
                          {0, false, false, false, "Untagged", {0, 0, 1, 1}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mode);
        Key(engine::Key::R);
        EXPECT_EQ(gunCam->mode, s.mode);
        EXPECT_EQ(gunCam->isForced, s.forced);
        EXPECT_EQ(cam.enabled(), s.cameraOn);
        EXPECT_EQ(gunCam->thisListener->enabled(), s.listenerOn);
        EXPECT_TRUE(gunCam->gameObject().CompareTag(s.tag));
        EXPECT_EQ(cam.rect, s.rect);
    }
    // Full screen, both the gun camera and the scene's camera are tagged and listening.
    Key(engine::Key::R);
    Key(engine::Key::R);
    EXPECT_TRUE(scene.camera->gameObject().CompareTag("MainCamera"));
    EXPECT_TRUE(scene.camera->gameObject().GetComponent<engine::AudioListener>()->enabled());
    EXPECT_TRUE(gunCam->gameObject().CompareTag("MainCamera"));
    EXPECT_TRUE(gunCam->thisListener->enabled());
    gunCam->Auto_Switch(0);  // forced: ignored
    EXPECT_EQ(gunCam->mode, 2);
    // Going off ends the forced state, which is why the next Auto_Switch takes effect.
    Key(engine::Key::R);  // off again, no longer forced
    gunCam->Auto_Switch(1);
    EXPECT_EQ(gunCam->mode, 1);
}

TEST_F(GunCameraTest, TheWheelZoomsInTenPercentStepsWithinItsRangeButNotWithTheRightButtonOrOff) {
    Scroll(1.0f, 3);  // off: nothing
    EXPECT_FLOAT_EQ(Fov(), 50.0f);
    Key(engine::Key::R);
    // The button is down for one frame first, so the hold is known before the wheel moves.
    scene.input->QueueMouseButton(1, true);
    scene.Frames(1);
    Scroll(1.0f, 3);  // the camera is being turned: nothing
    EXPECT_FLOAT_EQ(Fov(), 50.0f);
    scene.input->QueueMouseButton(1, false);
    scene.Frames(1);
    Scroll(1.0f, 10);
    EXPECT_NEAR(Fov(), 50.0f * std::pow(0.9f, 10.0f), 1e-3f);
    EXPECT_NEAR(Fov(), 17.43f, 0.01f);
    // 17.43 × 0.9^80 would be about 0.004, so the lower limit of 0.1 holds; from there back to 50
    // is a factor of 500, which eighty steps of ten per cent exceed.
    Scroll(1.0f, 80);
    EXPECT_FLOAT_EQ(Fov(), 0.1f);
    Scroll(-1.0f, 80);
    EXPECT_FLOAT_EQ(Fov(), 50.0f);
    // With F held the wheel tilts the view down instead, between 0 and 90 degrees.
    scene.Keys({engine::Key::F}, true);
    // -300 reads as -30 and adds 30 degrees; -1000 would take 30 to 130 and is held at 90; 2000
    // would take 90 to -110 and is held at 0.
    Scroll(-300.0f, 1);  // the axis reads a tenth of the wheel's travel
    EXPECT_FLOAT_EQ(gunCam->angleX, 30.0f);
    EXPECT_NEAR(gunCam->transform().localEulerAngles().x, 30.0f, 1e-3f);
    Scroll(-1000.0f, 1);
    EXPECT_FLOAT_EQ(gunCam->angleX, 90.0f);
    Scroll(2000.0f, 1);
    EXPECT_FLOAT_EQ(gunCam->angleX, 0.0f);
    // The last scroll was in the zoom-in direction, so an unchanged field of view shows that F
    // took the wheel over.
    EXPECT_FLOAT_EQ(Fov(), 50.0f);
}

TEST_F(GunCameraTest, TheReticleAndTheWheelFollowTheGunViewInTheWindowAndFullScreen) {
    auto& image = *reticle->reticleImage;
    auto& wheelImage = *wheel->reticleWheelImage;
    EXPECT_FALSE(image.enabled());
    EXPECT_FALSE(wheelImage.enabled());
    Key(engine::Key::R);  // window: the centre of the lower-left 0.4 × 0.4 of the canvas
    EXPECT_TRUE(image.enabled());
    EXPECT_TRUE(wheelImage.enabled());
    EXPECT_EQ(reticle->transform().localScale(), glm::vec3(0.4f, 0.4f, 1.0f));
    const glm::vec2 at = reticle->GetComponent<engine::UiRect>()->anchoredPosition;
    // The position counts from the canvas centre: 384 - 960 = -576 across and 216 - 540 = -324 up.
    EXPECT_NEAR(at.x, 1920.0f * 0.2f - 960.0f, 1e-3f);
    EXPECT_NEAR(at.y, 1080.0f * 0.2f - 540.0f, 1e-3f);
    // The sight's template names no turret; the wheel gets its turret from the gun camera it
    // follows.
    EXPECT_EQ(wheel->turretScript.get(), gunCam->Turret_Script.get());
    EXPECT_EQ(gunCam->Turret_Script.get(),
              &vehicle_scenes::At<Turret_Horizontal_CS>(*tank, "MainBody/Turret_Base"));
    Key(engine::Key::R);  // full screen
    EXPECT_EQ(reticle->transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(reticle->GetComponent<engine::UiRect>()->anchoredPosition, glm::vec2(0.0f));
    // The sight is painted at the pixel size it is shown at.
    auto* painter = reticle->GetComponent<Halvard::Gearwork::Sight_Painter_CS>();
    // The rectangle's 1000 units at scale 1.
    EXPECT_EQ(painter->paintedSize, 1000);
    ASSERT_NE(image.sprite, nullptr);
    Key(engine::Key::R);  // off
    EXPECT_FALSE(image.enabled());
    EXPECT_FALSE(wheelImage.enabled());
}

TEST_F(GunCameraTest, TheRangeWheelTurnsHalfATurnAt4000AndKeepsTurningPastIt) {
    struct Case {
        float worldDistance;  // from the gun camera to the aiming point
        float roll;           // of the wheel once settled: shown distance / 4000 × 180
    };
    // The wheel shows twice the world distance: 500 shows 1000, and 1000 / 4000 × 180 = 45
    // degrees; 3000 shows 6000 and turns to 270.
    const Case cases[] = {{500.0f, 45.0f}, {2000.0f, 180.0f}, {3000.0f, 270.0f}};
    Key(engine::Key::R);
    Turret_Horizontal_CS& turret =
        vehicle_scenes::At<Turret_Horizontal_CS>(*tank, "MainBody/Turret_Base");
    const glm::vec3 eye = gunCam->transform().position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldDistance);
        turret.Target_Pos = eye + glm::vec3(0.0f, 0.0f, c.worldDistance);
        // Full speed (1000 a second) while 500 or more away, slower in proportion below.
        const float before = wheel->currentDist;
        scene.Frames(1);
        // A frame lasts 1/60 s, so full speed moves 16.67. The later cases start 3000 and 2000
        // away from their new value, well above the 500 where slowing begins.
        EXPECT_NEAR(std::fabs(wheel->currentDist - before), 1000.0f / 60.0f, 0.01f);
        // Leaves room for the slow end: a gap of 3000 takes 2.5 s to shrink to 500, then decays in
        // proportion and is under 0.1 about 4.3 s later.
        scene.Seconds(12.0f);
        EXPECT_NEAR(wheel->currentDist, c.worldDistance * 2.0f, 0.1f);
        EXPECT_NEAR(wheel->transform().localEulerAngles().z, c.roll, 0.02f);
    }
}

TEST_F(GunCameraTest, ANonPlayersGunCameraIsOffAndStaysOff) {
    // A separate world, since the fixture's holds a player's gun. The Key helper presses keys in
    // the fixture's world, so R is sent here directly.
    GunWorld other;
    GunSpec setup;
    setup.gunCamera = true;
    setup.player = false;
    engine::GameObject& enemy = other.MakeGun(setup);
    auto& cam =
        vehicle_scenes::At<Gun_Camera_CS>(enemy, "MainBody/Turret_Base/Cannon_Base/Gun_Camera");
    other.Keys({engine::Key::R}, true);
    other.Frames(2);
    EXPECT_EQ(cam.mode, 0);
    EXPECT_FALSE(cam.Gun_Camera->enabled());
    EXPECT_FALSE(cam.isPlayer);
}

}  // namespace
