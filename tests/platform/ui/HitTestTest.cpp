/*
 * Checks which object a screen point resolves to and how touches there become button clicks. Each
 * test fills a fresh UiTestWorld with overlapping or adjacent elements, then either asks Raycast
 * directly or sends touches and counts onClick calls. Draw order decides the winner, so the tests
 * vary sibling order, parenting and canvas sortOrder before looking at what the hit object does
 * with the touch.
 */
#include "UiTestWorld.h"

#include "platform/ui/Button.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::TouchPhase;

TEST(HitTestTest, TopmostElementWinsAndNonTargetsAreSkipped) {
    uitest::UiTestWorld t;
    GameObject& back = t.Element("Back", {0, 0}, {200, 200});
    GameObject& front = t.Element("Front", {50, 50}, {100, 100});
    // Child is created last but belongs to Back's subtree, so it stays below Front. It covers 10
    // to 30 on both axes, clear of Front's 50 to 150, so (15, 15) meets only Child and Back.
    GameObject& child = t.Element("Child", {10, 10}, {20, 20}, &back);  // under Front
    EXPECT_EQ(t.ui->Raycast({60, 60}), &front);                         // later sibling on top
    EXPECT_EQ(t.ui->Raycast({15, 15}), &child);  // child on top of its parent
    EXPECT_EQ(t.ui->Raycast({180, 20}), &back);
    EXPECT_EQ(t.ui->Raycast({300, 300}), nullptr);

    front.GetComponent<engine::Image>()->raycastTarget = false;
    EXPECT_EQ(t.ui->Raycast({60, 60}), &back);
    front.SetActive(false);
    EXPECT_EQ(t.ui->Raycast({60, 60}), &back);
}

TEST(HitTestTest, HigherSortOrderCanvasIsOnTop) {
    uitest::UiTestWorld t;
    GameObject& low = t.Element("Low", {0, 0}, {100, 100});
    GameObject& overlay = t.world.CreateObject("Overlay");
    overlay.AddComponent<engine::Canvas>()->sortOrder = 5;
    GameObject& high = t.Element("High", {0, 0}, {100, 100}, &overlay);
    EXPECT_EQ(t.ui->Raycast({50, 50}), &high);
    // Flipping the sign on the same overlapping pair shows that sortOrder decides, not creation
    // order; Low's canvas must rank between -5 and 5.
    overlay.GetComponent<engine::Canvas>()->sortOrder = -5;
    EXPECT_EQ(t.ui->Raycast({50, 50}), &low);
}

TEST(HitTestTest, ClickNeedsDownAndUpOnTheSameElement) {
    uitest::UiTestWorld t;
    GameObject& a = t.Element("A", {0, 0}, {100, 100});
    GameObject& b = t.Element("B", {200, 0}, {100, 100});
    int clicksA = 0;
    int clicksB = 0;
    a.AddComponent<engine::Button>()->onClick.Subscribe([&] { ++clicksA; });
    b.AddComponent<engine::Button>()->onClick.Subscribe([&] { ++clicksB; });

    t.Touch(TouchPhase::Began, {50, 50});
    t.Touch(TouchPhase::Ended, {250, 50});  // released over another button
    // The counters only go up, so a zero sum means neither the pressed button nor the one released
    // over has fired.
    EXPECT_EQ(clicksA + clicksB, 0);

    t.Touch(TouchPhase::Began, {50, 50});
    t.Touch(TouchPhase::Ended, {52, 50});
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);

    EXPECT_TRUE(t.ui->Click(b));
    EXPECT_EQ(clicksB, 1);
}

TEST(HitTestTest, NonInteractableButtonIgnoresClicksButStillBlocks) {
    uitest::UiTestWorld t;
    GameObject& under = t.Element("Under", {0, 0}, {100, 100});
    GameObject& over = t.Element("Over", {0, 0}, {100, 100});
    int underClicks = 0;
    int overClicks = 0;
    under.AddComponent<engine::Button>()->onClick.Subscribe([&] { ++underClicks; });
    auto* button = over.AddComponent<engine::Button>();
    button->onClick.Subscribe([&] { ++overClicks; });
    button->SetInteractable(false);

    // ClickAt returns true although no callback runs: the result reports that the point hit
    // something, not that a button accepted the click.
    EXPECT_TRUE(t.ui->ClickAt({50, 50}));
    EXPECT_EQ(overClicks, 0);
    EXPECT_EQ(underClicks, 0);
    button->SetInteractable(true);
    t.ui->ClickAt({50, 50});
    EXPECT_EQ(overClicks, 1);
}

}  // namespace
