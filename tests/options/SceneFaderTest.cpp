// The scene fader: fade-in and fade-out step by step in volume and alpha, the push that
// freezes the other buttons and saves the menu selections, and its edge cases.
#include "OptionsWorld.h"

#include "options/Menu_Dictionary_CS.h"
#include "options/Scene_Open_CS.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <utility>
#include <vector>

namespace {

using Halvard::Gearwork::Scene_Open_CS;

// A menu: a veil, a leaving button with the fader, another button with a label, a slider
// the dictionary remembers.
const char* kMenu = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Go", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"},
      {"type": "Scene_Open_CS", "Scene_Name": "Next", "Fade_Image": {"ref": "Canvas/Veil"}}]},
    {"name": "Other", "components": [{"type": "UiRect", "anchoredPosition": [0, 200]},
      {"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "Other"}]}]},
    {"name": "Power", "components": [{"type": "UiRect", "anchoredPosition": [0, -200]},
      {"type": "Slider", "value": 0.7}, {"type": "Menu_Slider_CS"}]},
    {"name": "Veil", "components": [{"type": "Image", "color": [0, 0, 0, 0],
      "raycastTarget": true}]}]},
  {"name": "Dictionary", "components": [{"type": "Menu_Dictionary_CS"}]}]})";

// The target after Menu. Its own fader leads back to Menu, so a request for Plain from here
// matches no fader. The file gives the veil alpha 0, so an opaque veil after the load is the
// fader's work.
const char* kNext = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"},
      {"type": "Scene_Open_CS", "Scene_Name": "Menu", "Fade_Image": {"ref": "Canvas/Veil"}}]},
    {"name": "Veil", "components": [{"type": "Image", "color": [0, 0, 0, 0]}]}]}]})";

// A fader without an image.
const char* kPlain = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Go", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"},
      {"type": "Scene_Open_CS", "Scene_Name": "Next"}]}]}]})";

class SceneFaderTest : public optionstest::OptionsWorld {
  protected:
    // The base class has to run first, because it creates the scenes folder that these files go
    // into.
    void SetUp() override {
        OptionsWorld::SetUp();
        Scene("Menu", kMenu);
        Scene("Next", kNext);
        Scene("Plain", kPlain);
    }
    using Step = std::pair<float, float>;  // master volume, veil alpha
    // Looks the veil up anew on each call, so after a scene change it reads the veil of the new
    // scene.
    Step Now(const std::string& veil = "Canvas/Veil") const {
        return {audio->masterVolume(), Object(veil).GetComponent<engine::Image>()->color.a};
    }
    Scene_Open_CS& Fader(const std::string& path = "Canvas/Go") const {
        return *Object(path).GetComponent<Scene_Open_CS>();
    }
    static void ExpectSteps(const std::vector<Step>& got, const std::vector<Step>& want) {
        // Equal sizes are a precondition of the loop, which indexes both lists with one counter.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, 1e-5f) << "step " << i;
            EXPECT_NEAR(got[i].second, want[i].second, 1e-5f) << "step " << i;
        }
    }
};

TEST_F(SceneFaderTest, TheSceneOpensDarkAndSilentAndClearsInASecondOfFrameTime) {
    Boot("Menu");
    std::vector<Step> steps{Now()};
    for (int i = 0; i < 5; ++i) {
        Frame(0.25f);
        steps.push_back(Now());
    }
    // The first frame still shows the dark start; each later one moves both values by 0.25, so a
    // fade of one second takes five frames here, not four.
    ExpectSteps(steps, {{0, 1}, {0, 1}, {0.25f, 0.75f}, {0.5f, 0.5f}, {0.75f, 0.25f}, {1, 0}});
    // The scene file sets raycastTarget to true, so false shows that the finished fade-in lets
    // clicks through the veil again.
    EXPECT_FALSE(Object("Canvas/Veil").GetComponent<engine::Image>()->raycastTarget);
}

TEST_F(SceneFaderTest, APushFreezesTheOtherButtonsSavesTheSelectionsAndFadesOutToTheScene) {
    Boot("Menu");
    // Five quarter-second frames complete the fade-in, so the push starts from full volume and a
    // clear veil.
    Frames(5, 0.25f);
    auto& dictionary = *Object("Dictionary").GetComponent<Halvard::Gearwork::Menu_Dictionary_CS>();
    EXPECT_FALSE(dictionary.Multiplier_Dictionary);
    Fader().Button_Push();
    EXPECT_FALSE(Object("Canvas/Go").GetComponent<engine::Button>()->enabled());
    EXPECT_FALSE(Object("Canvas/Other").GetComponent<engine::Button>()->enabled());
    EXPECT_FALSE(Object("Canvas/Other").GetComponent<engine::Image>()->enabled());
    EXPECT_FALSE(Object("Canvas/Other/Label").GetComponent<engine::Text>()->enabled());
    ASSERT_TRUE(dictionary.Multiplier_Dictionary);
    // The key is the name of the slider's object and the value is the one in the scene file.
    EXPECT_FLOAT_EQ(dictionary.Multiplier_Dictionary->at("Power"), 0.7f);

    std::vector<Step> steps{Now()};
    // Unlike the fade-in, the fade-out moves with its first frame: three frames bring the volume
    // to 0.25, and the fourth changes the scene.
    for (int i = 0; i < 3; ++i) {
        Frame(0.25f);
        steps.push_back(Now());
    }
    // The last step leaves a quarter of the volume and the veil just short of opaque.
    ExpectSteps(steps, {{1, 0}, {0.75f, 0.25f}, {0.5f, 0.5f}, {0.25f, 0.75f}});
    EXPECT_EQ(world->activeSceneName(), "Menu");
    Frame(0.25f);
    EXPECT_EQ(world->activeSceneName(), "Next");
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.0f);  // the next scene fades in from silence
    EXPECT_FLOAT_EQ(Now().second, 1.0f);
}

TEST_F(SceneFaderTest, AtSixtyFramesASecondTheLastStepKeepsASmallPositiveVolume) {
    Boot("Menu");
    // 70 frames are about 1.17 s, enough for the one-second fade-in and its idle first frame.
    Frames(70);
    Fader().Button_Push();
    Step last = Now();
    while (world->activeSceneName() == "Menu") {
        // Sampled before the frame runs: once Next is active, Now would read its veil and the
        // silence it starts from. The value kept is thus the last one seen in Menu.
        last = Now();
        Frames(1);
    }
    EXPECT_GT(last.first, 0.0f);
    // One frame moves the fade by about 0.017, so the bound allows for just under three frames.
    EXPECT_LT(last.first, 0.05f);
    EXPECT_GT(last.second, 0.95f);
    EXPECT_LT(last.second, 1.0f);
}

TEST_F(SceneFaderTest, WithoutAnImageThereIsNoFadeInButThePushStillRampsAndLoads) {
    Boot("Plain");
    // An unusual volume makes both effects visible: a fade-in would change it, and a fade-out that
    // began at 1 would give 0.5 halfway instead of 0.3.
    audio->SetMasterVolume(0.6f);
    Frames(70);
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.6f);
    Fader().Button_Push();
    Frames(30);
    EXPECT_NEAR(audio->masterVolume(), 0.3f, 0.02f);  // from where it was
    // 62 frames since the push, two more than the second that the fade takes.
    Frames(32);
    EXPECT_EQ(world->activeSceneName(), "Next");
}

TEST_F(SceneFaderTest, APushWhilePausedStillCompletes) {
    Boot("Menu");
    Frames(70);
    world->time().SetTimeScale(0.0f);
    Frames(10);
    Fader().Button_Push();
    // The push itself restores the time scale, before any frame has run.
    EXPECT_FLOAT_EQ(world->time().timeScale(), 1.0f);
    Frames(62);
    EXPECT_EQ(world->activeSceneName(), "Next");
}

TEST_F(SceneFaderTest, AFadeOutDuringTheFadeInStartsFromThePartialVolume) {
    Boot("Menu");
    // The first frame only holds the dark start; the second adds the quarter.
    Frames(2, 0.25f);  // volume a quarter up
    ASSERT_NEAR(audio->masterVolume(), 0.25f, 1e-5f);
    Fader().Button_Push();
    Frame(0.25f);
    // The fade-out scales the volume it found: a quarter of the way through, 0.25 has become
    // 0.1875.
    EXPECT_NEAR(audio->masterVolume(), 0.75f * 0.25f, 1e-5f);
    Frames(4, 0.25f);
    EXPECT_EQ(world->activeSceneName(), "Next");
}

TEST_F(SceneFaderTest, OnePushOnlyAndLoadingThroughTheFaderOfTheScene) {
    Boot("Menu");
    Frames(70);
    // The game asks to load the fader's scene: it goes through the fade, once.
    Scene_Open_CS::LoadScene(nullptr, *world, "Next");
    EXPECT_TRUE(Fader().pushed());
    Fader().Button_Push();
    // Half a second in, the fade is still running, so Menu must remain active; the 32 frames below
    // take it past the full second.
    Frames(30);
    EXPECT_EQ(world->activeSceneName(), "Menu");
    Frames(32);
    EXPECT_EQ(world->activeSceneName(), "Next");
    // A scene without a fader for the target loads at once.
    Scene_Open_CS::LoadScene(nullptr, *world, "Plain");
    Frames(1);
    EXPECT_EQ(world->activeSceneName(), "Plain");
}

}  // namespace
