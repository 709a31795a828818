// The F3 debug view: hidden until F3, then the navigation mesh and paths and a state label
// over each AI tank, placed at the tank's screen point and following its state.

#include "AiScenes.h"

#include "ai/AIDebugView.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshDebugView.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

using ai_scenes::AiBattle;
using ai_scenes::Tank;

namespace {

class AIDebugViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        b.player.Pin();
        b.player.Place({0.0f, 1.0f, 0.0f});  // its camera looks along +z, at the enemies
        enemy = b.Enemy("Enemy", {0.0f, 1.0f, 30.0f});
        enemy.Pin();
        other = b.Enemy("Other", {10.0f, 1.0f, 40.0f});
        other.Pin();
        engine::GameObject& holder = b.scene.world->CreateObject("AI Debug View");
        view = holder.AddComponent<AIDebugView>();
        b.Frames(2);
    }
    void Press(engine::Key key) {
        b.scene.input->QueueKey(key, true);
        b.Frames(1);
        b.scene.input->QueueKey(key, false);
        b.Frames(1);
    }

    AiBattle b;
    Tank enemy;
    Tank other;
    AIDebugView* view = nullptr;
};

TEST_F(AIDebugViewTest, F3ShowsTheMeshPathsAndStateLabelsAndHidesThemAgain) {
    auto* lines = view->GetComponentInChildren<engine::NavMeshDebugView>(true);
    ASSERT_NE(lines, nullptr);
    EXPECT_FALSE(view->shown);
    EXPECT_FALSE(lines->isActiveAndEnabled());
    EXPECT_EQ(view->LabelOf(*enemy.ai), nullptr);
    Press(engine::Key::F3);
    EXPECT_TRUE(view->shown);
    EXPECT_TRUE(lines->isActiveAndEnabled());
    const engine::Text* label = view->LabelOf(*enemy.ai);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->gameObject().activeInHierarchy());
    EXPECT_EQ(label->text, "Wander");
    Press(engine::Key::F3);
    EXPECT_FALSE(view->shown);
    EXPECT_FALSE(lines->isActiveAndEnabled());
    EXPECT_FALSE(label->gameObject().activeInHierarchy());
}

TEST_F(AIDebugViewTest, LabelsFollowTheStateAndFloatOverTheTank) {
    view->Show(true);
    b.Frames(1);
    enemy.ai->SetTarget(*other.status);
    b.Frames(1);
    const engine::Text* label = view->LabelOf(*enemy.ai);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Mad");
    // At the screen point of a spot above the hull.
    const engine::Camera* camera = engine::Camera::Main(*b.scene.world);
    ASSERT_NE(camera, nullptr);
    const glm::vec3 above = enemy.position() + glm::vec3(0.0f, view->labelHeight, 0.0f);
    const glm::vec3 screen = camera->WorldToScreenPoint(above);
    ASSERT_GT(screen.z, 0.0f);
    const glm::vec2 at = label->GetComponent<engine::UiRect>()->anchoredPosition;
    EXPECT_NEAR(at.x, screen.x, 0.01f);
    EXPECT_NEAR(at.y, screen.y, 0.01f);
    // Held still, the mad tank backs out: the label says so.
    b.Seconds(2.0f);
    ASSERT_TRUE(enemy.ai->isStuck);
    EXPECT_EQ(label->text, "Mad stuck");
    enemy.status->TakeDamge(enemy.status->currentHP, *other.status);
    b.Frames(1);
    EXPECT_EQ(label->text, "Dead");
}

TEST_F(AIDebugViewTest, ALabelBehindTheCameraIsHidden) {
    view->Show(true);
    b.Frames(1);
    const engine::Text* label = view->LabelOf(*enemy.ai);
    ASSERT_NE(label, nullptr);
    const engine::Camera* camera = engine::Camera::Main(*b.scene.world);
    ASSERT_NE(camera, nullptr);
    // Put the tank well behind the camera.
    const engine::Transform& eye = camera->transform();
    enemy.Place(eye.position() - 30.0f * eye.forward());
    b.Frames(1);
    EXPECT_FALSE(label->gameObject().activeSelf());
}

}  // namespace
