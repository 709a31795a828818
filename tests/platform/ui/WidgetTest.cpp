/*
 * Drives sliders, toggles, event triggers and dropdowns through a UiTestWorld built afresh for
 * each test. The slider and drag tests send touches through Input, one frame per touch, while the
 * toggle and dropdown tests click straight through the UI system. Most tests subscribe a recorder
 * to the widget's event and compare the whole recorded sequence, so that a missing, repeated or
 * unwanted notification fails as surely as a wrong value.
 */
#include "UiTestWorld.h"

#include "platform/ui/Dropdown.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::GameObject;
using engine::TouchPhase;

TEST(SliderTest, PressAndDragSetTheValueAndNotifyWithWholeNumbers) {
    uitest::UiTestWorld t;
    // The slider spans x 0 to 200, so with a maximum of 10 a touch at x stands for x / 200 * 10:
    // 52 gives 2.6 before rounding.
    GameObject& slider = t.Element("Slider", {0, 0}, {200, 20});
    GameObject& fillArea = t.world.CreateObject("Fill Area", &slider.transform());
    GameObject& fill = t.Element("Fill", {0, 0}, {0, 0}, &fillArea);
    auto* s = slider.AddComponent<engine::Slider>();
    s->fillRect = fill.GetComponent<engine::UiRect>();
    s->SetMaxValue(10.0f);
    s->SetWholeNumbers(true);
    std::vector<float> seen;
    // Subscribed after the range and rounding are set, so that the record holds the touches'
    // changes and not the setup's.
    s->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });

    t.Touch(TouchPhase::Began, {52, 10});   // 2.6 -> 3
    t.Touch(TouchPhase::Moved, {150, 10});  // 7.5 -> 8
    t.Touch(TouchPhase::Moved, {500, 10});  // past the end -> 10
    t.Touch(TouchPhase::Ended, {500, 10});
    EXPECT_EQ(seen, (std::vector<float>{3.0f, 8.0f, 10.0f}));
    EXPECT_FLOAT_EQ(s->value(), 10.0f);
    EXPECT_FLOAT_EQ(fill.GetComponent<engine::UiRect>()->anchorMax.x, 1.0f);

    // Rounds to a whole number like a touch does, but adds nothing to the record checked below.
    s->SetValueWithoutNotify(4.4f);
    EXPECT_FLOAT_EQ(s->value(), 4.0f);
    s->SetValue(4.0f);     // unchanged: no notification
    s->SetMaxValue(2.0f);  // clamps the value and notifies
    EXPECT_EQ(seen, (std::vector<float>{3.0f, 8.0f, 10.0f, 2.0f}));
    // The value 2 is now the whole range of 2, so the fill is full again although the value fell.
    EXPECT_FLOAT_EQ(fill.GetComponent<engine::UiRect>()->anchorMax.x, 1.0f);
}

TEST(ToggleTest, ClicksNotifyOnAndOffAndTheCheckMarkFollows) {
    uitest::UiTestWorld t;
    GameObject& toggle = t.Element("Toggle", {0, 0}, {40, 40});
    GameObject& check = t.Element("Check", {5, 5}, {30, 30}, &toggle);
    // The check mark covers 5 to 35 of the toggle's 40 pixels and would lie under the clicks at
    // (20, 20); without this it could take them from the toggle.
    check.GetComponent<engine::Image>()->raycastTarget = false;
    auto* tg = toggle.AddComponent<engine::Toggle>();
    tg->graphic = check.GetComponent<engine::Image>();
    std::vector<bool> seen;
    tg->onValueChanged.Subscribe([&](bool on) { seen.push_back(on); });

    t.ui->ClickAt({20, 20});
    EXPECT_FALSE(tg->isOn());
    EXPECT_FALSE(check.GetComponent<engine::Image>()->enabled());
    t.ui->ClickAt({20, 20});
    EXPECT_TRUE(tg->isOn());
    EXPECT_TRUE(check.GetComponent<engine::Image>()->enabled());
    tg->SetIsOnWithoutNotify(false);
    // The silent change to off leaves no entry, so this one accounts for the third: false, true,
    // true.
    tg->SetIsOn(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));
}

TEST(ToggleTest, GroupKeepsOneOn) {
    uitest::UiTestWorld t;
    auto* group = t.canvas->AddComponent<engine::ToggleGroup>();
    GameObject& a = t.Element("A", {0, 0}, {40, 40});
    GameObject& b = t.Element("B", {100, 0}, {40, 40});
    auto* ta = a.AddComponent<engine::Toggle>();
    auto* tb = b.AddComponent<engine::Toggle>();
    ta->SetGroup(group);
    // A toggle starts on, so this one is turned off before it joins; otherwise the group would
    // receive two that are on.
    tb->SetIsOnWithoutNotify(false);
    tb->SetGroup(group);
    t.ui->ClickAt({120, 20});
    EXPECT_TRUE(tb->isOn());
    EXPECT_FALSE(ta->isOn());
    t.ui->ClickAt({120, 20});  // the only one on stays on
    EXPECT_TRUE(tb->isOn());
}

TEST(EventTriggerTest, DragDataKeepsUpdatingWhileThePointerMoves) {
    uitest::UiTestWorld t;
    GameObject& panel = t.Element("Panel", {0, 0}, {400, 400});
    auto* trigger = panel.AddComponent<engine::EventTrigger>();
    const engine::PointerEventData* held = nullptr;
    std::vector<glm::vec2> dragPositions;
    int begins = 0;
    int ends = 0;
    // Keeps the address of the event data beyond the callback: the test relies on the same object
    // being updated until the touch ends.
    trigger->pointerDown().Subscribe([&](const engine::PointerEventData& d) { held = &d; });
    trigger->beginDrag().Subscribe([&](const engine::PointerEventData&) { ++begins; });
    trigger->drag().Subscribe(
        [&](const engine::PointerEventData& d) { dragPositions.push_back(d.position); });
    trigger->endDrag().Subscribe([&](const engine::PointerEventData&) { ++ends; });

    t.Touch(TouchPhase::Began, {100, 100});
    ASSERT_NE(held, nullptr);
    t.Touch(TouchPhase::Moved, {102, 100});  // below the drag threshold
    EXPECT_EQ(begins, 0);
    EXPECT_FALSE(held->dragging);
    t.Touch(TouchPhase::Moved, {120, 110});
    EXPECT_EQ(begins, 1);
    EXPECT_TRUE(held->dragging);
    // The delta counts from the previous touch at (102, 100), not from the press at (100, 100),
    // which stays in pressPosition.
    EXPECT_EQ(held->delta, glm::vec2(18, 10));
    EXPECT_EQ(held->pressPosition, glm::vec2(100, 100));
    EXPECT_EQ(held->pointerPress.get(), &panel);
    t.Touch(TouchPhase::Stationary, {120, 110});
    EXPECT_EQ(held->delta, glm::vec2(0, 0));  // still fresh without movement
    t.Touch(TouchPhase::Moved, {140, 90});
    EXPECT_EQ(held->position, glm::vec2(140, 90));
    t.Touch(TouchPhase::Ended, {140, 90});
    // The move that starts the drag also reports a drag position; the short move and the
    // stationary touch report none.
    EXPECT_EQ(dragPositions, (std::vector<glm::vec2>{{120, 110}, {140, 90}}));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(held->pressed);
}

TEST(DropdownTest, ClickOpensTheListAndAnItemSelects) {
    uitest::UiTestWorld t;
    GameObject& box = t.Element("Dropdown", {100, 400}, {160, 30});
    GameObject& caption = t.world.CreateObject("Label", &box.transform());
    auto* captionText = caption.AddComponent<engine::Text>();
    // Lets clicks on the caption through to the dropdown's box.
    captionText->raycastTarget = false;
    auto* dropdown = box.AddComponent<engine::Dropdown>();
    dropdown->captionText = captionText;
    dropdown->AddOptions({"Easy", "Normal", "Hard"});
    dropdown->RefreshShownValue();
    EXPECT_EQ(captionText->text, "Easy");
    std::vector<int> seen;
    dropdown->onValueChanged.Subscribe([&](int v) { seen.push_back(v); });

    t.ui->ClickAt({180, 415});
    ASSERT_TRUE(dropdown->isExpanded());
    // Rows of 30 below the box: the third row spans y 310 to 340.
    t.ui->ClickAt({180, 325});
    EXPECT_FALSE(dropdown->isExpanded());
    // The box's lower edge is at y 400, so the rows span 370 to 400, 340 to 370 and 310 to 340; y
    // 325 falls in the third, index 2.
    EXPECT_EQ(seen, std::vector<int>{2});
    EXPECT_EQ(captionText->text, "Hard");

    t.ui->ClickAt({180, 415});
    t.ui->ClickAt({700, 50});  // outside: closes without a change
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(seen, std::vector<int>{2});
}

}  // namespace
