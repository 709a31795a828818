/*
 * Drives a panel's open and close animation frame by frame and checks its scale, alpha, active
 * state and event counts along the way. The fixture starts with an open panel, and the tests then
 * close it, reverse it halfway or switch the object from outside. The flag behind isOpen changes
 * as soon as a call is made, while the object stays active until the closing animation has
 * finished.
 */
#include "UiTestWorld.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PanelAnimation.h"

#include <gtest/gtest.h>

namespace {

// Members initialise in declaration order, so t must stay first: panel is created in it, and anim
// is added to panel.
struct PanelFixture : ::testing::Test {
    uitest::UiTestWorld t;
    engine::GameObject& panel = t.Element("Panel", {0, 0}, {300, 200});
    engine::PanelAnimation* anim = panel.AddComponent<engine::PanelAnimation>();
    int opened = 0;
    int closed = 0;

    PanelFixture() {
        anim->onOpened.Subscribe([this] { ++opened; });
        anim->onClosed.Subscribe([this] { ++closed; });
    }
    void Run(float seconds) {
        // Steps in 0.02 s frames. The small tolerance keeps rounding in the running sum from
        // adding a frame: Run(0.1f) gives five, not six.
        for (float s = 0.0f; s < seconds - 1e-4f; s += 0.02f) {
            t.Frame();
        }
    }
};

TEST_F(PanelFixture, CloseAnimatesOutThenDeactivatesAndOpenBringsItBack) {
    ASSERT_TRUE(anim->isOpen());
    anim->Toggle();
    EXPECT_FALSE(anim->isOpen());
    Run(0.1f);
    EXPECT_TRUE(panel.activeSelf());  // still animating out
    EXPECT_LT(panel.transform().localScale().x, 1.0f);
    EXPECT_LT(panel.GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    Run(0.3f);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(closed, 1);

    anim->Toggle();
    EXPECT_TRUE(panel.activeSelf());  // active at once, then animated in
    EXPECT_TRUE(anim->isOpen());
    Run(0.4f);
    EXPECT_FLOAT_EQ(anim->progress(), 1.0f);
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(panel.GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(opened, 1);
}

TEST_F(PanelFixture, ToggleWhileClosingReversesFromWhereItIs) {
    anim->Close();
    Run(0.1f);
    const float midway = anim->progress();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    anim->Toggle();
    EXPECT_TRUE(anim->isOpen());
    t.Frame();
    EXPECT_GT(anim->progress(), midway);
    Run(0.2f);  // the way back is shorter than a full open
    EXPECT_FLOAT_EQ(anim->progress(), 1.0f);
    EXPECT_TRUE(panel.activeSelf());
    // The close was reversed before reaching its end, so it never reports onClosed; only the
    // completed open counts.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(opened, 1);
}

TEST_F(PanelFixture, RunsWhileTheGameIsPausedAndFollowsOutsideActivation) {
    // With a time scale of zero, scaled time stands still, so the close can finish only if it runs
    // on unscaled time.
    t.world.time().SetTimeScale(0.0f);
    anim->Close();
    Run(0.4f);
    EXPECT_FALSE(panel.activeSelf());

    panel.SetActive(true);  // shown directly: counts as open, fully visible
    // No frame has run since SetActive, so the open state and full scale must be set during
    // activation itself, replacing the shrunken scale left by the close.
    EXPECT_TRUE(anim->isOpen());
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1.0f);
    panel.SetActive(false);
    EXPECT_FALSE(anim->isOpen());
}

}  // namespace
