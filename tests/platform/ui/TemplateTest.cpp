/*
 * Parses a small canvas from JSON text, turns it into a template, instantiates that in a
 * UiTestWorld and clicks the resulting button by screen point, by object and by path. Each step
 * feeds the next, so the ASSERTs stop the test before a null result is used.
 */
#include "UiTestWorld.h"

#include "platform/core/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(UiTemplateTest, LayoutBuildsFromDataAndWorks) {
    uitest::UiTestWorld t;
    std::string error;
    const auto data = engine::Json::Parse(R"({
        "name": "Menu",
        "components": [{"type": "Canvas", "sortOrder": 2},
                       {"type": "CanvasScaler", "referenceResolution": [400, 300]}],
        "children": [{
            "name": "Play",
            "components": [
                {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                 "anchoredPosition": [10, 10], "sizeDelta": [100, 40]},
                {"type": "Image", "color": [0.2, 0.4, 0.6, 1.0]},
                {"type": "Button", "pressedColor": [0.5, 0.5, 0.5, 1]}],
            "children": [{"name": "Label", "components": [
                {"type": "Text", "text": "Play", "fontSize": 18, "alignment": 4,
                 "raycastTarget": false}]}]
        }]
    })",
                                          error);
    ASSERT_TRUE(data) << error;
    auto templ = t.world.templates().ParseTemplate("Menu", *data, error);
    ASSERT_TRUE(templ) << error;
    engine::GameObject* menu = t.world.Instantiate(*templ);
    ASSERT_NE(menu, nullptr);
    // The null check lets a missing child reach the ASSERT below as a null pointer instead of
    // being dereferenced here.
    engine::GameObject* play = menu->transform().Find("Play") != nullptr
                                   ? &menu->transform().Find("Play")->gameObject()
                                   : nullptr;
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetComponent<engine::Image>()->color, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));

    int clicks = 0;
    play->GetComponent<engine::Button>()->onClick.Subscribe([&] { ++clicks; });
    // Canvas scale 2 (800 x 600 over 400 x 300): the button spans 20..220 x 20..100.
    EXPECT_TRUE(t.ui->ClickAt({200.0f, 90.0f}));
    // Ten pixels past the button's right edge at 220, and nothing else there takes the click, so
    // the result is false and no handler runs.
    EXPECT_FALSE(t.ui->ClickAt({230.0f, 90.0f}));
    EXPECT_TRUE(t.ui->Click(*play));
    EXPECT_TRUE(t.ui->Click("Menu/Play"));
    EXPECT_FALSE(t.ui->Click("Menu/Missing"));
    // One click each by point, by object and by path; the miss and the unknown path add none.
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(t.ui->Raycast({200.0f, 90.0f}), play);  // sort order 2 beats the test canvas
}

}  // namespace
