// The controls screen and the touch layout editor as a player uses them: rebinding a key by
// pressing it (a taken key refused and named), and moving, resizing and mirroring the touch
// controls over the battle, saved for the next battle.

#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "input/ControlSettings.h"
#include "input/ControlsPanel.h"
#include "input/MobileInput.h"
#include "input/PlayerControls.h"
#include "input/TouchLayout.h"
#include "input/TouchLayoutEditor.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using battle_scenes::BattleWorld;
using engine::Key;
using engine::TouchPhase;

// Drives the rebinding panel and the touch layout editor on a live battle HUD, which SetUp builds
// from its template with the touch controls shown. Each test opens one of the two, queues clicks,
// keys or touches, or calls the editor directly, and steps frames so that the world takes them in.
// The results are then read from two sides: the preference store, and the HUD as the battle now
// shows and obeys it.
class ControlsScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        hud = scene.world->Instantiate(*scene.world->templates().FindTemplate("BattleHud", error));
        hud->transform().Find("TouchControls")->gameObject().SetActive(true);
        controls = hud->GetComponent<PlayerControls>();
        scene.Frames(1);
    }
    void Frame() { scene.Frames(1); }
    // Press and release go out in separate frames, so that each is polled as a change of its own.
    void Tap(Key key) {
        scene.input->QueueKey(key, true);
        Frame();
        scene.input->QueueKey(key, false);
        Frame();
    }
    // The path is relative to the HUD root and must exist, since the result of Find is used
    // unchecked. Corners 0 and 2 lie opposite each other, so their mean is the middle.
    glm::vec2 Centre(const char* path) const {
        const auto c = hud->transform()
                           .Find(path)
                           ->gameObject()
                           .GetComponent<engine::UiRect>()
                           ->GetWorldCorners();
        return 0.5f * (c[0] + c[2]);
    }
    engine::PreferenceStore& prefs() { return scene.world->prefs(); }

    LogCapture log;
    BattleWorld scene;
    engine::GameObject* hud = nullptr;
    PlayerControls* controls = nullptr;
};

TEST_F(ControlsScreensTest, RebindingByPressingTheNewKeyRefusesATakenKeyAndEscapeCancels) {
    ControlsPanel& panel = ControlsPanel::Open(*scene.world);
    Frame();
    ASSERT_TRUE(scene.ui->Click("ControlsPanel/Card/KeyFire"));
    Frame();
    // While the panel waits for a key, capturing holds the action's index; -1 means it is not
    // waiting.
    EXPECT_EQ(panel.capturing, KeyBindings::Find("Fire"));
    Tap(Key::K);
    EXPECT_EQ(panel.capturing, -1);
    EXPECT_EQ(prefs().GetInt("BindFire"), static_cast<int>(Key::K));
    EXPECT_EQ(panel.status, "\"Fire / gun view\" is on K");

    // Forward onto K: taken by the fire key now.
    ASSERT_TRUE(scene.ui->Click("ControlsPanel/Card/KeyForward"));
    Frame();
    Tap(Key::K);
    // Defaults are not stored, so a missing entry proves that the refused key changed nothing.
    EXPECT_FALSE(prefs().HasKey("BindForward"));
    EXPECT_EQ(panel.status, "K is taken by \"Fire / gun view\"; move that first");

    // Escape leaves the binding as it was.
    ASSERT_TRUE(scene.ui->Click("ControlsPanel/Card/KeyHelp"));
    Frame();
    Tap(Key::Escape);
    EXPECT_FALSE(prefs().HasKey("BindHelp"));
    EXPECT_EQ(panel.capturing, -1);

    // Closed, the battle takes up the binding: K fires, Space no longer does.
    ASSERT_TRUE(scene.ui->Click("ControlsPanel/Card/Close"));
    Frame();
    scene.input->QueueKey(Key::K, true);
    Frame();
    // Game code keeps asking for Space, the key Fire has by default; the binding turns the
    // physical K into it.
    EXPECT_TRUE(scene.input->GetKey(Key::Space));
    scene.input->QueueKey(Key::K, false);
    scene.input->QueueKey(Key::Space, true);
    Frame();
    Frame();
    EXPECT_FALSE(scene.input->GetKey(Key::Space));
}

TEST_F(ControlsScreensTest, SwitchesAndSensitivitiesAreStoredAtOnceWithinTheirRange) {
    ControlsPanel::Open(*scene.world);
    Frame();
    ASSERT_TRUE(scene.ui->Click("ControlsPanel/Card/InvertLook"));
    ASSERT_TRUE(scene.ui->Click("ControlsPanel/Card/Haptics"));
    // Far more clicks than the range has steps, so the later ones check that the value stops at
    // its minimum instead of running below it.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(scene.ui->Click("ControlsPanel/Card/MouseLookLess"));
    }
    ASSERT_TRUE(scene.ui->Click("ControlsPanel/Card/PadLookMore"));
    Frame();
    // The panel is still open here, so these values can only have been stored by the clicks
    // themselves.
    const ControlSettings s = ControlSettings::Load(prefs());
    EXPECT_TRUE(s.invertLook);
    EXPECT_FALSE(s.haptics);
    EXPECT_EQ(s.mouseLook, ControlSettings::kMinSensitivity);
    EXPECT_EQ(s.padLook, 110);
    const auto* label = scene.world->Find("ControlsPanel/Card/MouseLook");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "20 %");
}

TEST_F(ControlsScreensTest, TheEditorMovesAndResizesAControlAndTheBattleKeepsIt) {
    TouchLayoutEditor& editor = TouchLayoutEditor::Open(*scene.world);
    Frame();
    const glm::vec2 from = Centre("FireRight");
    // Drag the fire button by its middle to the left; the grid snaps it to 40 units.
    scene.input->QueueTouch(4, TouchPhase::Began, from);
    Frame();
    EXPECT_EQ(editor.selected, TouchLayout::Find("FireRight"));
    // Each position is counted from the start point, so the ten moves end at 500 units left and 13
    // up.
    for (int step = 1; step <= 10; ++step) {
        scene.input->QueueTouch(4, TouchPhase::Moved, from + glm::vec2(-50.0f * step, 13.0f));
        Frame();
    }
    scene.input->QueueTouch(4, TouchPhase::Ended, from + glm::vec2(-500.0f, 13.0f));
    Frame();
    const glm::vec2 moved = Centre("FireRight");
    // The expected place is the nearest multiple of 40: an x of 1110, say, is 27.75 steps, rounds
    // to 28 and lands on 1120.
    EXPECT_NEAR(moved.x, std::round((from.x - 500.0f) / 40.0f) * 40.0f, 0.01f);
    EXPECT_NEAR(moved.y, std::round((from.y + 13.0f) / 40.0f) * 40.0f, 0.01f);
    // Resize multiplies the scale and Fade adds to the alpha, so from 1 and 1 the stored place
    // should read 1.5 and 0.7.
    editor.Resize(1.5f);
    editor.Fade(-0.3f);
    editor.Save();
    Frame();
    // Saving also closes the editor; a frame later there is no current one.
    EXPECT_EQ(TouchLayoutEditor::Current(), nullptr);
    EXPECT_TRUE(controls->customLayout);
    EXPECT_NEAR(Centre("FireRight").x, moved.x, 0.01f);
    TouchLayout stored;
    ASSERT_TRUE(TouchLayout::Load(prefs(), "TouchLayout178", stored));
    const auto& place = stored.places[static_cast<size_t>(TouchLayout::Find("FireRight"))];
    EXPECT_FLOAT_EQ(place.scale, 1.5f);
    EXPECT_FLOAT_EQ(place.alpha, 0.7f);
}

TEST_F(ControlsScreensTest, TheEditorKeepsTargetsAtNineMillimetresAndOnTheScreen) {
    // The diagonal of 1920 by 1080 is about 2203 pixels, which over 6 inches gives 367 an inch.
    // Nine millimetres are then about 130 pixels.
    scene.world->screen().dpi = 367.0f;  // a 6-inch 1080p phone
    TouchLayoutEditor& editor = TouchLayoutEditor::Open(*scene.world);
    Frame();
    ASSERT_TRUE(editor.SelectAt(Centre("Lock")));
    // Unchecked, twenty steps of 0.8 would shrink the button to about one percent of its size, so
    // the limit must hold on the way.
    for (int i = 0; i < 20; ++i) {
        editor.Resize(0.8f);
    }
    const auto i = static_cast<size_t>(TouchLayout::Find("Lock"));
    // NormalSizes gives the sizes at scale 1, so the working scale has to be applied. The shorter
    // side is the one that must keep nine millimetres.
    const glm::vec2 size = controls->NormalSizes()[i] * editor.working().places[i].scale;
    EXPECT_NEAR(std::min(size.x, size.y) / 367.0f * 25.4f, 9.0f, 0.01f);
    // Dragged far off the corner, it stops at the edge.
    editor.MoveTo({5000.0f, -5000.0f});
    const TouchLayout::Place& p = editor.working().places[i];
    // The tolerance is half a 40-unit grid step, which leaves room for snapping near the edge.
    EXPECT_NEAR(p.centre.x + 0.5f * size.x, 1920.0f, 20.0f);
    EXPECT_GE(p.centre.y - 0.5f * size.y, -0.01f);
    editor.Cancel();
    Frame();
    // Cancel drops the working layout, so nothing may have reached the store.
    EXPECT_FALSE(TouchLayout::Stored(prefs(), "TouchLayout178"));
}

TEST_F(ControlsScreensTest, MirroringInTheEditorStoresTheLeftHandedSwitchAndThePlainLayout) {
    const glm::vec2 wheel = Centre("TouchControls/SteeringWheel");
    TouchLayoutEditor& editor = TouchLayoutEditor::Open(*scene.world);
    Frame();
    editor.ToggleMirror();
    ASSERT_TRUE(editor.SelectAt(Centre("Lock")));
    // Fading one control is a change that the mirror alone does not make, so the save has a layout
    // to store beside the switch.
    editor.Fade(-0.5f);
    editor.Save();
    Frame();
    EXPECT_EQ(prefs().GetInt(std::string(ControlSettings::kLeftHandedKey)), 1);
    EXPECT_TRUE(controls->mirrored);
    // Mirroring reflects about the middle of the 1920-wide screen: a centre at 300 would go to
    // 1620.
    EXPECT_NEAR(Centre("TouchControls/SteeringWheel").x, 1920.0f - wheel.x, 0.01f);
    TouchLayout stored;
    ASSERT_TRUE(TouchLayout::Load(prefs(), "TouchLayout178", stored));
    // Stored unmirrored: the wheel where the template has it.
    EXPECT_NEAR(stored.places[static_cast<size_t>(TouchLayout::Find("TouchControls/SteeringWheel"))]
                    .centre.x,
                wheel.x, 0.1f);

    // Reset in the editor brings the default back and forgets the stored layout.
    TouchLayoutEditor& again = TouchLayoutEditor::Open(*scene.world);
    Frame();
    // The switch was saved as on, so this toggle turns it off again; the reset then drops the
    // faded lock.
    again.ToggleMirror();
    again.ResetLayout();
    again.Save();
    Frame();
    EXPECT_FALSE(TouchLayout::Stored(prefs(), "TouchLayout178"));
    EXPECT_FALSE(prefs().HasKey(std::string(ControlSettings::kLeftHandedKey)));
    EXPECT_NEAR(Centre("TouchControls/SteeringWheel").x, wheel.x, 0.01f);
}

}  // namespace
