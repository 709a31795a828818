// The option holder and the option widgets: defaults and hand-over across scene loads, the
// slider's rounding, the dropdown's defaults, the dictionary's snapshot and restore, and the
// option menu's camera.
#include "OptionsWorld.h"

#include "options/Menu_Camera_CS.h"
#include "options/Menu_Dictionary_CS.h"
#include "options/Menu_Dropdown_CS.h"
#include "options/Menu_Slider_CS.h"
#include "options/Option_Manager_CS.h"
#include "options/Scene_Open_CS.h"
#include "platform/render/Camera.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <cmath>

namespace {

using namespace Halvard::Gearwork;

// The toggle starts on and the holder's default is off, so a toggle found off after boot shows
// that the holder wrote to the widgets and did not read from them.
const char* kOptions = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Input", "components": [{"type": "UiRect"}, {"type": "Image"},
      {"type": "Dropdown", "options": ["Mouse", "Keys", "Touch", "Pad"]}]},
    {"name": "Drive", "components": [{"type": "UiRect"}, {"type": "Image"},
      {"type": "Dropdown", "options": ["Auto", "Manual"]}]},
    {"name": "Lead", "components": [{"type": "UiRect"}, {"type": "Image"},
      {"type": "Toggle", "isOn": true}]}]},
  {"name": "Options", "components": [{"type": "Option_Manager_CS",
    "Input_Dropdown": {"ref": "Canvas/Input"}, "Drive_Dropdown": {"ref": "Canvas/Drive"},
    "Lead_Toggle": {"ref": "Canvas/Lead"}}]}]})";

class OptionsTest : public optionstest::OptionsWorld {
  protected:
    // Looks the widget up by path at each call, so after a scene load it gives the new scene's
    // dropdown. The path must name an object that has a Dropdown.
    engine::Dropdown& DropdownAt(const std::string& path) const {
        return *Object(path).GetComponent<engine::Dropdown>();
    }
    Option_Manager_CS& Holder() const {
        Option_Manager_CS* holder = world->FindObjectOfType<Option_Manager_CS>();
        EXPECT_NE(holder, nullptr);
        return *holder;
    }
};

// Both scenes use the same JSON, so any value in B that differs from the defaults checked after
// booting A can only have come from A's holder.
TEST_F(OptionsTest, TheHolderSetsTheWidgetsOfEachSceneAndTheNewestTakesOver) {
    Scene("A", kOptions);
    Scene("B", kOptions);
    Boot("A");
    EXPECT_EQ(DropdownAt("Canvas/Input").value(), 1);  // 5 - 4 with the defaults
    EXPECT_EQ(DropdownAt("Canvas/Drive").value(), 0);
    EXPECT_FALSE(Object("Canvas/Lead").GetComponent<engine::Toggle>()->isOn());

    // The input type is the dropdown index plus 4, so index 3 is stored as 7. The drive type is
    // the plain index, so 1 stays 1.
    DropdownAt("Canvas/Input").SetValue(3);
    DropdownAt("Canvas/Drive").SetValue(1);
    Object("Canvas/Lead").GetComponent<engine::Toggle>()->SetIsOn(true);
    // Read only before the load. Afterwards the pointer serves just as an address to compare with
    // the new holder's.
    Option_Manager_CS* first = &Holder();
    EXPECT_EQ(first->Input_Type, 7);
    EXPECT_EQ(first->Drive_Type, 1);
    EXPECT_TRUE(first->Auto_Lead);

    ASSERT_TRUE(world->LoadScene("B"));
    Frames(2);
    Option_Manager_CS& second = Holder();
    EXPECT_NE(&second, first);
    EXPECT_EQ(second.Input_Type, 7);
    EXPECT_EQ(DropdownAt("Canvas/Input").value(), 3);
    EXPECT_EQ(DropdownAt("Canvas/Drive").value(), 1);
    EXPECT_TRUE(Object("Canvas/Lead").GetComponent<engine::Toggle>()->isOn());
    // A lookup by type returns a single object, so the holders are counted over all components to
    // show that the old one is gone.
    int holders = 0;
    world->ForEachComponent([&](engine::Component& c) {
        holders += dynamic_cast<Option_Manager_CS*>(&c) != nullptr ? 1 : 0;
    });
    EXPECT_EQ(holders, 1);
}

// One rounding example. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits or underscores.
struct RoundCase {
    const char* name;
    float in;
    float out;
};

class SliderRoundingTest : public ::testing::TestWithParam<RoundCase> {};

// 0.25 and 0.75 are exact in binary, so they are true ties: 2.5 tenths goes to the even 2, giving
// 0.2, and 7.5 tenths goes to the even 8, giving 0.8.
TEST_P(SliderRoundingTest, ValuesGoToTheNearestTenthAndHalvesToTheEvenOne) {
    EXPECT_FLOAT_EQ(Menu_Slider_CS::RoundToTenth(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Values, SliderRoundingTest,
                         ::testing::Values(RoundCase{"QuarterDown", 0.25f, 0.2f},
                                           RoundCase{"ThreeQuartersUp", 0.75f, 0.8f},
                                           RoundCase{"Exact", 2.5f, 2.5f},
                                           RoundCase{"AboveHalf", 0.26f, 0.3f},
                                           RoundCase{"BelowHalf", 0.04f, 0.0f},
                                           RoundCase{"Whole", 3.0f, 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A scene with one of each option widget. DEFAULT and NEXT are placeholders, and DEFAULT stands
// unquoted, so the text is not valid JSON until Widgets() has filled them in.
const char* kWidgets = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Power", "components": [{"type": "UiRect"}, {"type": "Image"},
      {"type": "Slider", "value": 0.5}, {"type": "Menu_Slider_CS"}],
     "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
    {"name": "Tanks", "components": [{"type": "UiRect"}, {"type": "Image"},
      {"type": "Dropdown", "value": 0},
      {"type": "Menu_Dropdown_CS", "Templates_Array": ["TankA", null, "TankB"],
       "Default_Value": DEFAULT, "Title_Text": {"ref": "Canvas/Title"}}]},
    {"name": "Title", "components": [{"type": "UiRect"}, {"type": "Text"}]}]},
  {"name": "Dictionary", "components": [{"type": "Menu_Dictionary_CS"}]},
  {"name": "Fader", "components": [{"type": "Scene_Open_CS", "Scene_Name": "NEXT"}]}]})";

// Fills in the scene text: the dropdown's default index, the scene the fader opens and, if given,
// another template list.
std::string Widgets(int defaultValue, const std::string& next,
                    const std::string& templates = R"(["TankA", null, "TankB"])") {
    // Must match the list in kWidgets character for character. Otherwise find() returns npos and
    // replace() throws std::out_of_range.
    const std::string list = R"(["TankA", null, "TankB"])";
    std::string s = kWidgets;
    s.replace(s.find("DEFAULT"), 7, std::to_string(defaultValue));
    s.replace(s.find("NEXT"), 4, next);
    s.replace(s.find(list), list.size(), templates);
    return s;
}

class OptionWidgetsTest : public optionstest::OptionsWorld {
  protected:
    // The base set-up runs first, then the template files are written, so they exist before a test
    // boots a scene that names them. TankC is listed only in the dictionary test's second scene.
    void SetUp() override {
        OptionsWorld::SetUp();
        TemplateFile("TankA", R"({"name": "TankA"})");
        TemplateFile("TankB", R"({"name": "TankB"})");
        TemplateFile("TankC", R"({"name": "TankC"})");
    }
    Menu_Dropdown_CS& Tanks() const {
        return *Object("Canvas/Tanks").GetComponent<Menu_Dropdown_CS>();
    }
    engine::Slider& Power() const { return *Object("Canvas/Power").GetComponent<engine::Slider>(); }
};

// A value set on the slider comes back rounded in three places: the menu's own Value, the slider
// itself and the label's text.
TEST_F(OptionWidgetsTest, TheSliderShowsItsRoundedValueAndKeepsIt) {
    Scene("W", Widgets(0, "W"));
    Boot("W");
    Power().SetValue(0.25f);
    auto& menu = *Object("Canvas/Power").GetComponent<Menu_Slider_CS>();
    EXPECT_FLOAT_EQ(menu.Value, 0.2f);
    EXPECT_FLOAT_EQ(Power().value(), 0.2f);
    EXPECT_EQ(Object("Canvas/Power/Label").GetComponent<engine::Text>()->text, "0.2");
    Power().SetValue(0.75f);
    EXPECT_FLOAT_EQ(Power().value(), 0.8f);
    EXPECT_EQ(Object("Canvas/Power/Label").GetComponent<engine::Text>()->text, "0.8");
}

// The null entry is listed as "Empty" and keeps its place, so TankB stays at index 2. The title
// takes the name of the dropdown's object.
TEST_F(OptionWidgetsTest, TheDropdownListsItsTemplatesAndSelectsItsDefault) {
    Scene("W", Widgets(2, "W"));
    Boot("W");
    const engine::Dropdown& dropdown = *Tanks().Dropdown;
    EXPECT_EQ(dropdown.options, (std::vector<std::string>{"TankA", "Empty", "TankB"}));
    EXPECT_EQ(dropdown.value(), 2);
    ASSERT_TRUE(Tanks().Selected_Template);
    EXPECT_EQ(Tanks().Selected_Template->name(), "TankB");
    EXPECT_EQ(Object("Canvas/Title").GetComponent<engine::Text>()->text, "Tanks");
    Tanks().Dropdown->SetValue(1);  // the empty slot
    EXPECT_FALSE(Tanks().Selected_Template);
}

// Three entries have the indices 0 to 2, so 3 is the first one past the end. The dropdown keeps
// the 0 from its JSON, and the selected template still follows it.
TEST_F(OptionWidgetsTest, ADefaultPastTheListLeavesTheDropdownsOwnSelection) {
    Scene("W", Widgets(3, "W"));
    Boot("W");
    EXPECT_EQ(Tanks().Dropdown->value(), 0);
    EXPECT_EQ(Tanks().Selected_Template->name(), "TankA");
}

// The values travel from W to X through the dictionary. X's slider is authored at 0.5, so finding
// 0.7 there proves the restore.
TEST_F(OptionWidgetsTest, TheDictionaryRestoresWhatItCanInTheNextScene) {
    Scene("W", Widgets(0, "X"));
    // The next scene's dropdown no longer lists TankB.
    Scene("X", Widgets(0, "Y", R"(["TankA", "TankC", null])"));
    Scene("Y", R"({"objects": [{"name": "Empty"},
                 {"name": "Dictionary", "components": [{"type": "Menu_Dictionary_CS"}]}]})");
    Boot("W");
    Power().SetValue(0.7f);
    // TankB in W, but the empty slot in X. Ending on 0 there shows that the choice is not carried
    // over as a bare index.
    Tanks().Dropdown->SetValue(2);
    Object("Fader").GetComponent<Scene_Open_CS>()->Button_Push();
    // The push does not switch scenes at once, so the test runs enough frames for the change and
    // then one more before it looks at the restored widgets.
    Frames(62);
    ASSERT_EQ(world->activeSceneName(), "X");
    Frames(1);
    EXPECT_FLOAT_EQ(Power().value(), 0.7f);
    EXPECT_EQ(Tanks().Dropdown->value(), 0);  // the remembered TankB is gone: default kept
    int holders = 0;
    // X brings a dictionary of its own, so two would be left if the older one did not give way.
    world->ForEachComponent([&](engine::Component& c) {
        holders += dynamic_cast<Menu_Dictionary_CS*>(&c) != nullptr ? 1 : 0;
    });
    EXPECT_EQ(holders, 1);  // the newest took over
    auto* dictionary = world->FindObjectOfType<Menu_Dictionary_CS>();
    ASSERT_TRUE(dictionary->Multiplier_Dictionary);
    EXPECT_FLOAT_EQ(dictionary->Multiplier_Dictionary->at("Power"), 0.7f);

    // A scene without option widgets drops the holder and its snapshot.
    Object("Fader").GetComponent<Scene_Open_CS>()->Button_Push();
    // Y has a dictionary object too, but no option widgets, so not even that one may remain.
    Frames(64);
    ASSERT_EQ(world->activeSceneName(), "Y");
    EXPECT_EQ(world->FindObjectOfType<Menu_Dictionary_CS>(), nullptr);
}

// The ground box is 2 high and centred at -1, so its top lies at height 0. The camera looks
// straight down on it from 60.
const char* kCameraScene = R"({"objects": [
  {"name": "Ground", "position": [0, -1, 0],
   "components": [{"type": "BoxCollider", "size": [400, 2, 400]}]},
  {"name": "Camera", "tag": "MainCamera", "position": [0, 60, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 100},
                  {"type": "Menu_Camera_CS"}]}]})";

// The speed is five times the orthographic size: 100 * 5 = 500 units a second, or 10 in a frame of
// 0.02 s. The first frame takes the camera from 60 to 50.
TEST_F(OptionsTest, TheMenuCameraHeadsForAClickedPointAtFiveTimesItsSize) {
    Scene("C", kCameraScene);
    Boot("C");
    Frames(2, 0.02f);  // the ground is in the physics world
    // Through the screen's centre the ray runs straight down, so the target lies right below the
    // camera and only the height changes.
    const glm::vec2 centre(world->screen().width / 2.0f, world->screen().height / 2.0f);
    input->QueueMouseMove(centre);
    input->QueueMouseButton(2, true);
    Frames(1, 0.02f);
    auto& camera = *Object("Camera").GetComponent<Menu_Camera_CS>();
    EXPECT_NEAR(camera.targetPos.y, 0.0f, 1e-3f);
    EXPECT_NEAR(Object("Camera").transform().position().y, 60.0f - 100.0f * 5.0f * 0.02f, 1e-3f);
    input->QueueMouseButton(2, false);
    // The remaining 50 units take five frames. The other five show that the camera does not
    // overshoot.
    Frames(10, 0.02f);
    EXPECT_NEAR(Object("Camera").transform().position().y, 0.0f, 1e-3f);  // arrived, stays
}

// Each forward scroll multiplies the size by 0.8: 100, 80, 64, 51.2, 40.96, 32.768.
TEST_F(OptionsTest, FiveForwardScrollsWithTheRightButtonHeldZoomInByFifths) {
    Scene("C", kCameraScene);
    Boot("C");
    input->QueueMouseButton(1, true);
    for (int i = 0; i < 5; ++i) {
        // One scroll per frame, so that each is applied as a step of its own.
        input->QueueScroll({0.0f, 1.0f});
        Frames(1);
    }
    const auto& camera = *Object("Camera").GetComponent<engine::Camera>();
    EXPECT_NEAR(camera.orthographicSize, 32.768f, 1e-3f);
    // Without the button the wheel does nothing; the pitch stays within 1 to 90 degrees.
    input->QueueMouseButton(1, false);
    // A backward scroll, which would change the size if the wheel still worked with the button up.
    input->QueueScroll({0.0f, -1.0f});
    Frames(1);
    EXPECT_NEAR(camera.orthographicSize, 32.768f, 1e-3f);
    // The scene starts the camera at a pitch of 90, right at the upper limit, so the tolerance
    // only absorbs rounding.
    EXPECT_LE(Object("Camera").transform().eulerAngles().x, 90.0f + 1e-3f);
}

}  // namespace
