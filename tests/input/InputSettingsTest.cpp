// The input-mode setting: the remembered choice, the device's default, and the battle's game
// controller taking it up with the overlay and the mouse's fire that go with it.

#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "input/InputSettings.h"
#include "input/MobileInput.h"
#include "platform/prefs/PreferenceStore.h"
#include "vehicle/Game_Controller_CS.h"

#include <gtest/gtest.h>

namespace {

using Halvard::Gearwork::Game_Controller_CS;

// Checks how touch or keyboard-and-mouse play is chosen and what the choice does in a battle. The
// first test asks InputSettings directly: with nothing stored the answer is the opposite of the
// second argument, and a remembered choice outranks it both ways. The others build a game
// controller beside the HUD's overlay and look at its mode, the overlay and whether the mouse
// fires.
TEST(InputSettingsTest, ARememberedChoiceHoldsElseTheDeviceDecides) {
    engine::PreferenceStore prefs;
    EXPECT_FALSE(InputSettings::IsMobileInput(prefs, true));
    EXPECT_TRUE(InputSettings::IsMobileInput(prefs, false));
    InputSettings::Remember(prefs, true);
    // The fallback of -1 tells a missing entry apart from a stored 0.
    EXPECT_EQ(prefs.GetInt("InputMode", -1), 1);
    EXPECT_TRUE(InputSettings::IsMobileInput(prefs, true));
    InputSettings::Remember(prefs, false);
    EXPECT_EQ(prefs.GetInt("InputMode", -1), 0);
    EXPECT_FALSE(InputSettings::IsMobileInput(prefs, false));
}

// A battle's controller asked to take the setting, with the HUD's overlay and hub.
class ControllerModeTest : public ::testing::Test {
  protected:
    Game_Controller_CS& MakeController(bool useSetting, bool templateValue) {
        std::string error;
        auto hud = scene.world->templates().FindTemplate("BattleHud", error);
        EXPECT_TRUE(hud) << error;
        overlay = &scene.world->Instantiate(*hud)->transform().Find("TouchControls")->gameObject();
        engine::GameObject& object = scene.world->CreateObject("Game_Controller");
        // Kept inactive while its fields are filled in, so that the controller comes alive with
        // all of them set.
        object.SetActive(false);
        auto* controller = object.AddComponent<Game_Controller_CS>();
        controller->useInputSetting = useSetting;
        controller->isMobileInput = templateValue;
        controller->mobileInput = overlay;
        object.SetActive(true);
        scene.Frames(1);
        return *controller;
    }

    LogCapture log;
    battle_scenes::BattleWorld scene;
    engine::GameObject* overlay = nullptr;
};

TEST_F(ControllerModeTest, TheRememberedTouchChoiceShowsTheOverlay) {
    InputSettings::Remember(scene.prefs, true);
    // With a mouse present the device alone would choose the keyboard, so the overlay can only
    // come from the remembered choice.
    scene.input->SetMousePresent(true);
    Game_Controller_CS& controller = MakeController(true, false);
    EXPECT_TRUE(controller.isMobileInput);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_FALSE(MobileInput::instance->mouseFires);
}

TEST_F(ControllerModeTest, WithAMouseAndNoChoiceTheKeyboardAndMousePlay) {
    scene.input->SetMousePresent(true);
    // The template value is true on purpose: ending up false shows that the setting replaced it.
    Game_Controller_CS& controller = MakeController(true, true);
    EXPECT_FALSE(controller.isMobileInput);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_TRUE(MobileInput::instance->mouseFires);
}

TEST_F(ControllerModeTest, WithoutTheSettingTheTemplateDecides) {
    // The stored choice contradicts the template, so a controller that read it in spite of
    // useInputSetting being false would fail here.
    InputSettings::Remember(scene.prefs, false);
    Game_Controller_CS& controller = MakeController(false, true);
    EXPECT_TRUE(controller.isMobileInput);
    EXPECT_TRUE(overlay->activeSelf());
}

}  // namespace
