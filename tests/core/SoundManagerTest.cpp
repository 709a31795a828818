/*
 * Runs the start menu scene with a null audio backend and checks how the sound bank reacts to the
 * music preference and to repeated play calls. Each test calls Load first, which stores the
 * preference, builds the world, loads the scene and fetches the bank that the checks then read.
 */
#include "GameTestSetup.h"

#include "core/Constants.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

namespace {

class SoundManagerTest : public ::testing::Test {
  protected:
    void Load(int music) {
        SetUpGameTypes();
        // The preference has to be stored before the frame below, since a later change would not
        // reach the flag read in Start.
        prefs.SetInt(Constants::Music, music);
        world = std::make_unique<engine::World>(
            engine::WorldOptions{.seed = 1, .assetsRoot = TB_TEST_ASSETS, .prefs = &prefs});
        engine::AudioOptions audio;
        audio.backend = engine::AudioBackend::Null;
        world->AddSystem(std::make_unique<engine::AudioSystem>(audio));
        ASSERT_TRUE(world->LoadSceneNow("01StartMenu"));
        world->Frame(0.02f);  // Start reads the music setting
        bank = SoundManager::instance;
        ASSERT_NE(bank, nullptr);
    }
    // Declared before the world, so it is destroyed after the world that holds a pointer to it.
    engine::PreferenceStore prefs;
    std::unique_ptr<engine::World> world;
    SoundManager* bank = nullptr;
};

TEST_F(SoundManagerTest, MusicOffSilencesEventSoundsButNotTheMusic) {
    Load(0);
    EXPECT_FALSE(bank->isMusicOn);
    bank->PlayButtonClickSound();
    bank->PlayBuySuccess();
    bank->PlayWin();
    EXPECT_FALSE(bank->buttonClick->isPlaying());
    EXPECT_FALSE(bank->buySuccess->isPlaying());
    EXPECT_FALSE(bank->win->isPlaying());
    bank->PlayBgMusic();
    EXPECT_TRUE(bank->bgSound->isPlaying());
}

TEST_F(SoundManagerTest, MusicIsNotRestartedAndEventSoundsRestart) {
    Load(1);
    EXPECT_TRUE(bank->isMusicOn);
    bank->PlayBgMusic();
    // Thirty frames of 1/60 s advance playback by about 0.5 s, comfortably past the 0.3 s checked
    // below.
    for (int i = 0; i < 30; ++i) {
        world->Frame(1.0f / 60.0f);
    }
    const float playedFor = bank->bgSound->time();
    EXPECT_GT(playedFor, 0.3f);
    bank->PlayBgMusic();
    // No frame runs between the two readings, so an equal time means the second call left the
    // playing track alone.
    EXPECT_FLOAT_EQ(bank->bgSound->time(), playedFor);
    bank->StopBgMusic();
    bank->StopBgMusic();  // stopping silence does nothing
    EXPECT_FALSE(bank->bgSound->isPlaying());

    bank->PlayButtonClickSound();
    world->Frame(1.0f / 60.0f);
    world->Frame(1.0f / 60.0f);
    EXPECT_GT(bank->buttonClick->time(), 0.0f);
    bank->PlayButtonClickSound();
    // The position was above zero just before, so zero here shows that the second click started
    // the clip again.
    EXPECT_FLOAT_EQ(bank->buttonClick->time(), 0.0f);
    EXPECT_TRUE(bank->buttonClick->isPlaying());
}

}  // namespace
