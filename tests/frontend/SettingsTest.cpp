// Quality, frame rate, the frame-rate counter and music: the quality manager at start-up,
// the start menu's settings panel and the in-battle menu.
#include "MenuFixture.h"

#include "core/SoundManager.h"
#include "frontend/GamingMenu.h"
#include "frontend/QualityManager.h"
#include "frontend/SettingMenu.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Toggle.h"

namespace {

using menutest::MenuFixture;

// Checks that a setting, whether stored beforehand or clicked, reaches the places that depend on
// it: the renderer, the target frame rate, the sound manager, the labels and the preference file.
// Settings come in by three routes: the quality manager at Boot, the start menu's settings panel,
// and a GamingMenu, which is either built from its template or found in the battle scene.
// Preferences are therefore written before Boot, or before the menu that reads them is made. High
// and Low fold the renderer, bloom, fog and quality manager into one answer each.
const std::string kSettings = "Canvas/SettingsPanel";
const std::string kRows = kSettings + "/Card";

class SettingsTest : public MenuFixture {
  protected:
    QualityManager& Quality() const { return *GameRoot::Instance->QualityManager(); }
    // True only if all four places agree. After a half-applied change both High and Low are false,
    // so neither stands for the negation of the other.
    bool High() const {
        return renderer->quality() == engine::RenderQuality::High &&
               renderer->qualitySettings().bloom && renderer->settings().fog &&
               Quality().quality() == QualityType::High;
    }
    bool Low() const {
        return renderer->quality() == engine::RenderQuality::Low &&
               !renderer->qualitySettings().bloom && !renderer->settings().fog &&
               Quality().quality() == QualityType::Low;
    }
    // The path must name an object that carries a Toggle; the result is dereferenced without a
    // check.
    engine::Toggle& ToggleAt(const std::string& path) const {
        return *Object(path).GetComponent<engine::Toggle>();
    }
    void OpenSettings() {
        Click("Canvas/StartMenu/Settings");
        // Gives the panel time to open before a test clicks on its rows.
        Seconds(0.3);
        ASSERT_TRUE(Shown(kSettings));
    }
    // The in-battle menu on its own over the persistent objects.
    GamingMenu& MakeGamingMenu() {
        std::string error;
        auto templ = world->templates().FindTemplate("GamingMenu", error);
        EXPECT_TRUE(templ) << error;
        engine::GameObject* root = world->Instantiate(*templ);
        // Found from the new root and not by scene path, so a second call returns its own menu
        // while the first one still exists.
        return *root->transform().Find("Menu")->gameObject().GetComponent<GamingMenu>();
    }
};

TEST_F(SettingsTest, FirstRunIsHighQualityAtTheDisplaysRateWithMusicOn) {
    Boot();
    EXPECT_TRUE(High());
    EXPECT_EQ(world->time().targetFrameRate(), 60);  // max(display 60, 60)
    EXPECT_TRUE(SoundManager::instance->isMusicOn);
    EXPECT_TRUE(Object("Menu Music").GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_FALSE(prefs->HasKey(Constants::Quality));  // nothing written by reading
}

struct RefreshCase {
    const char* name;
    int refresh;
    int highFps;
    int target;
};

class QualityStartTest : public SettingsTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(QualityStartTest, TheTargetFrameRateFollowsTheDisplayOrIsThirty) {
    prefs->SetInt(Constants::HighFps, GetParam().highFps);
    Boot();
    world->screen().refreshRate = GetParam().refresh;
    // Boot has already set a rate from the display it started with, so Init runs again to take in
    // the refresh rate set above.
    Quality().Init();
    EXPECT_EQ(world->time().targetFrameRate(), GetParam().target);
}

// With a stored 1 the target is the larger of the refresh rate and 60, so 144 stays 144 while 30
// and 0 become 60. A stored 0 or 2 gives 30 even on a 144 Hz display.
INSTANTIATE_TEST_SUITE_P(Displays, QualityStartTest,
                         ::testing::Values(RefreshCase{"Fast", 144, 1, 144},
                                           RefreshCase{"Slow", 30, 1, 60},
                                           RefreshCase{"NoneReported", 0, 1, 60},
                                           RefreshCase{"LowRate", 144, 0, 30},
                                           RefreshCase{"OtherValueIsLow", 144, 2, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, StoredLowQualityAndStoredTwoBothMeanLowWithTheHighFrameRate) {
    for (int stored : {0, 2}) {
        prefs->SetInt(Constants::Quality, stored);
        prefs->SetInt(Constants::HighFps, 1);
        Boot();
        EXPECT_TRUE(Low()) << stored;
        EXPECT_EQ(world->time().targetFrameRate(), 60) << stored;
        // The menu's fixed engine level does not undo the player's choice.
        EXPECT_EQ(Quality().qualityLevel(), 4);
        EXPECT_TRUE(Low());
        // Drops this world before the next pass boots a new one with the other stored value.
        world.reset();
    }
}

TEST_F(SettingsTest, ARendererHeldAtALevelWithoutBloomKeepsItOffAtHighQuality) {
    Boot();
    // The hold outranks the setting: the SetQuality call below asks for High, yet the renderer
    // stays at Low without bloom.
    renderer->HoldQuality(0);  // measuring low quality whatever the settings say
    Quality().SetQuality(QualityType::High);
    EXPECT_EQ(renderer->quality(), engine::RenderQuality::Low);
    EXPECT_FALSE(renderer->qualitySettings().bloom);
    // Held at 2, the renderer allows bloom but does not force it, so bloom follows the setting
    // both ways.
    renderer->HoldQuality(2);
    Quality().SetQuality(QualityType::High);
    EXPECT_TRUE(renderer->qualitySettings().bloom);
    Quality().SetQuality(QualityType::Low);
    EXPECT_FALSE(renderer->qualitySettings().bloom);
}

TEST_F(SettingsTest, TheSettingsPanelLabelsAndSwitchesEachSetting) {
    // Only the quality is stored; frame rate and music have no saved value and are expected to
    // show as on.
    prefs->SetInt(Constants::Quality, 0);
    Boot();
    OpenSettings();
    EXPECT_EQ(TextAt(kRows + "/Quality/Text"), "Quality: Low");
    EXPECT_FALSE(ToggleAt(kRows + "/Quality").isOn());
    EXPECT_EQ(TextAt(kRows + "/FrameRate/Text"), "High Frame Rate");
    EXPECT_TRUE(ToggleAt(kRows + "/FrameRate").isOn());
    EXPECT_EQ(TextAt(kRows + "/Music/Text"), "Music: On");

    Click(kRows + "/Quality");
    EXPECT_EQ(TextAt(kRows + "/Quality/Text"), "Quality: High");
    EXPECT_TRUE(High());
    // The fallback of -1 is never a stored setting, so a key that was not written fails the check
    // instead of passing as 0 or 1.
    EXPECT_EQ(prefs->GetInt(Constants::Quality, -1), 1);

    Click(kRows + "/FrameRate");
    EXPECT_EQ(TextAt(kRows + "/FrameRate/Text"), "Low Frame Rate");
    EXPECT_EQ(world->time().targetFrameRate(), 30);
    EXPECT_EQ(prefs->GetInt(Constants::HighFps, -1), 0);
    Click(kRows + "/FrameRate");
    // Init would give 60 on this display, so the rate after a click differs from the rate after a
    // restart with the same stored 1.
    EXPECT_EQ(world->time().targetFrameRate(), 300);  // not the display-based start value
    EXPECT_EQ(prefs->GetInt(Constants::HighFps, -1), 1);

    Click(kRows + "/Music");
    EXPECT_EQ(TextAt(kRows + "/Music/Text"), "Music: Off");
    EXPECT_FALSE(SoundManager::instance->isMusicOn);
    EXPECT_EQ(prefs->GetInt(Constants::Music, -1), 0);
    // The flag and the preference change with the click itself; the audio source is looked at one
    // frame later.
    Frames(1);
    EXPECT_FALSE(Object("Menu Music").GetComponent<engine::AudioSource>()->isPlaying());

    // Escape closes the open panel.
    Press(engine::Key::Escape);
    Seconds(0.3);
    EXPECT_FALSE(Shown(kSettings));
}

TEST_F(SettingsTest, StoredMusicOnWithATemplateToggleOffReadsOnAndTheFirstSwitchTurnsItOn) {
    Boot();
    // A template whose music toggle starts off, before the panel is first made.
    ToggleAt(kRows + "/Music").SetIsOnWithoutNotify(false);
    OpenSettings();
    EXPECT_EQ(TextAt(kRows + "/Music/Text"), "Music: On");
    // The label follows the music setting while the toggle keeps its template state, so the two
    // disagree until the first click.
    EXPECT_FALSE(ToggleAt(kRows + "/Music").isOn());
    // Cleared by hand so that the check after the click proves the click turned music on, and not
    // that it was on all along.
    SoundManager::instance->isMusicOn = false;
    // The click flips the toggle from off to on, so it switches music on although the label
    // already said so.
    Click(kRows + "/Music");
    EXPECT_TRUE(ToggleAt(kRows + "/Music").isOn());
    EXPECT_TRUE(SoundManager::instance->isMusicOn);
    EXPECT_EQ(prefs->GetInt(Constants::Music, -1), 1);
}

TEST_F(SettingsTest, TheBattleMenuStartsHiddenAndPlaysOrStopsTheMusic) {
    Boot();
    // Nothing is stored yet, so this menu shows the defaults: music playing and the counter open.
    GamingMenu& menu = MakeGamingMenu();
    EXPECT_FALSE(menu.gameObject().activeSelf());
    EXPECT_TRUE(SoundManager::instance->bgSound->isPlaying());
    EXPECT_TRUE(menu.fpsCounter->isOpen());
    EXPECT_EQ(TextAt("GamingMenu/Menu/Card/ShowFps/Text"), "Show Fps: On");

    prefs->SetInt(Constants::Music, 0);
    prefs->SetInt(Constants::Fps, 0);
    // The first menu left the music playing and the stored values have changed since, so what
    // differs now comes from the second menu reading them as it is made.
    GamingMenu& second = MakeGamingMenu();
    EXPECT_FALSE(SoundManager::instance->bgSound->isPlaying());
    EXPECT_FALSE(second.fpsCounter->isOpen());  // the counter, shown at first, is hidden
    EXPECT_FALSE(second.fpsToggle->isOn());
}

TEST_F(SettingsTest, TheCounterToggleFlipsTheCounterOnEveryChange) {
    Boot();
    GamingMenu& menu = MakeGamingMenu();
    // The menu starts hidden and no battle is running to open it, so its animation is started
    // directly and given time before the clicks.
    menu.gameObject().GetComponent<engine::PanelAnimation>()->Open();
    Seconds(0.3);
    std::vector<bool> open;
    for (int i = 0; i < 3; ++i) {
        Click("GamingMenu/Menu/Card/ShowFps");
        Seconds(0.3);
        open.push_back(menu.fpsCounter->isOpen());
    }
    // The counter starts open, so three clicks give closed, open, closed. The stored 0 and the
    // "Off" label below match the last of these.
    EXPECT_EQ(open, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(prefs->GetInt(Constants::Fps, -1), 0);
    EXPECT_EQ(TextAt("GamingMenu/Menu/Card/ShowFps/Text"), "Show Fps: Off");

    Click("GamingMenu/Menu/Card/Music");
    EXPECT_FALSE(SoundManager::instance->bgSound->isPlaying());
    EXPECT_FALSE(SoundManager::instance->isMusicOn);
    // Music starts on, so the first click stops it and this one starts it again. The source is
    // checked without running more frames here.
    Click("GamingMenu/Menu/Card/Music");
    EXPECT_TRUE(SoundManager::instance->bgSound->isPlaying());

    // Quality starts High with nothing stored, so a single click lands on Low.
    Click("GamingMenu/Menu/Card/Quality");
    EXPECT_TRUE(Low());
    EXPECT_EQ(prefs->GetInt(Constants::Quality, -1), 0);
}

TEST_F(SettingsTest, ReturningFromBattleFadesOutStopsTheMusicAndOpensSelection) {
    Boot("02GameScene");
    ASSERT_NE(world->Find("GamingMenu/Menu"), nullptr);
    EXPECT_TRUE(SoundManager::instance->bgSound->isPlaying());
    Press(engine::Key::Escape);  // the battle's game manager opens the menu
    Seconds(0.3);
    ASSERT_TRUE(Shown("GamingMenu/Menu"));
    Click("GamingMenu/Menu/Card/Return");
    // The click clears isFirst and stops the music at once, while the battle scene is still active
    // behind the fade.
    EXPECT_FALSE(PassID::instance->isFirst);
    EXPECT_FALSE(SoundManager::instance->bgSound->isPlaying());
    EXPECT_EQ(world->activeSceneName(), "02GameScene");  // fading
    // Long enough for the fade to finish and the scene to change.
    Seconds(1.1);
    EXPECT_EQ(world->activeSceneName(), "01StartMenu");
    Frames(3);
    // The start scene comes up on selection instead of the title, with isFirst already cleared
    // before it loaded.
    EXPECT_TRUE(Shown("Canvas/ChooseMenu"));
    EXPECT_EQ(Select().ID, 0);
}

}  // namespace
