/*
 * Exercises small UI and utility components inside a battle world: click sounds, the cheat button,
 * the time scale, the version label and timed removal. Most tests build an object through Make,
 * trigger it as a player or the engine would, then read the effect from the shared sound bank,
 * wallet, clock or label.
 */
#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "core/AutoDestroy.h"
#include "core/CheatButton.h"
#include "core/ClickSound.h"
#include "core/TimeScale.h"
#include "core/ToggleSound.h"
#include "core/VersionText.h"
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

using battle_scenes::BattleWorld;

namespace {

class UiBehaviourTest : public ::testing::Test {
  protected:
    // An object whose components are added while it is inactive and woken together.
    template <class... Components>
    engine::GameObject& Make(const char* name) {
        engine::GameObject& object = scene.world->CreateObject(name);
        // Switching the object off first keeps a component from waking before the others it may
        // need, such as a Button beside its ClickSound, have been added.
        object.SetActive(false);
        (object.AddComponent<Components>(), ...);
        object.SetActive(true);
        // One frame passes so that work done at the start of a component's life is finished before
        // the test looks at it.
        scene.Frames(1);
        return object;
    }
    engine::AudioSource& Click() { return *SoundManager::instance->buttonClick; }

    LogCapture log;
    BattleWorld scene;
};

TEST_F(UiBehaviourTest, ButtonsAndTogglesClickThroughTheSoundBank) {
    engine::GameObject& button = Make<engine::Image, engine::Button, ClickSound>("Button");
    EXPECT_FALSE(Click().isPlaying());
    button.GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(Click().isPlaying());

    engine::GameObject& toggle = Make<engine::Image, engine::Toggle, ToggleSound>("Toggle");
    auto* t = toggle.GetComponent<engine::Toggle>();
    for (const bool on : {false, true}) {
        // Silence before each switch means that a playing click can only come from that switch,
        // not from the previous one.
        Click().Stop();
        t->SetIsOn(on);
        EXPECT_TRUE(Click().isPlaying()) << "switched " << (on ? "on" : "off");
    }
    // With the music setting off the bank stays silent.
    SoundManager::instance->isMusicOn = false;
    Click().Stop();
    button.GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(Click().isPlaying());
}

TEST_F(UiBehaviourTest, TheCheatButtonPaysOnlyWhenTheWalletAllowsIt) {
    engine::GameObject& button = Make<engine::Image, engine::Button, CheatButton>("Cheat");
    const int start = scene.Wallet().GetAllCoins();
    button.GetComponent<engine::Button>()->Press();
    EXPECT_EQ(scene.Wallet().GetAllCoins(), start);
    // An unchanged balance alone would not rule out a write of the same value, so the key itself
    // must be absent.
    EXPECT_FALSE(scene.prefs.HasKey("Coins"));  // nothing written
    scene.Wallet().canCheat = true;
    button.GetComponent<engine::Button>()->Press();
    EXPECT_EQ(scene.Wallet().GetAllCoins(), start + 100000);
}

TEST_F(UiBehaviourTest, TimeScaleSetsTheGameSpeedAlsoByName) {
    engine::GameObject& object = Make<TimeScale>("Speed");
    auto* scale = object.GetComponent<TimeScale>();
    scale->SetTimeScale(0.5f);
    EXPECT_FLOAT_EQ(scene.world->time().timeScale(), 0.5f);
    const engine::OperationInfo* op = scale->type().FindOperation("SetTimeScale");
    ASSERT_NE(op, nullptr);
    engine::Value result;
    std::string error;
    // The call by name passes a double, 2.0, to a method used above with a float, so this also
    // covers the conversion of the argument.
    ASSERT_TRUE(op->call(*scale, {engine::Value(2.0)}, result, error)) << error;
    EXPECT_FLOAT_EQ(scene.world->time().timeScale(), 2.0f);
}

TEST_F(UiBehaviourTest, TheVersionLabelShowsTheApplicationVersion) {
    // Set before the label is made, because its text is filled in by the time Make returns.
    scene.world->screen().version = "1.4.2";
    engine::GameObject& label = Make<engine::Text, VersionText>("Version");
    EXPECT_EQ(label.GetComponent<engine::Text>()->text, "Version: 1.4.2");
}

TEST_F(UiBehaviourTest, AutoDestroyRemovesItsObjectAfterItsTime) {
    EXPECT_FLOAT_EQ(AutoDestroy().time, 10.0f);
    engine::GameObject& object = scene.world->CreateObject("Effect");
    object.SetActive(false);
    // The lifetime is changed while the object is inactive, so the component wakes with 2 seconds
    // and not the default 10.
    object.AddComponent<AutoDestroy>()->time = 2.0f;
    object.SetActive(true);
    // The Ref turns false once the object is destroyed, whereas the plain reference must not be
    // used after that.
    const engine::Ref<engine::GameObject> ref(&object);
    // 1.95 s falls just short of the 2 s lifetime, and the further 0.1 s brings the total to 2.05
    // s, just past it.
    scene.Seconds(1.95f);
    EXPECT_TRUE(ref);
    scene.Seconds(0.1f);
    EXPECT_FALSE(ref);
}

}  // namespace
