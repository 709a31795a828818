// The battle HUD's touch controls laid out on real screens: every target at least 9 mm
// across on a 6-inch phone, everything on the screen, no target over another or over the
// HUD's panels, whatever the window's shape.

#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct ScreenCase {
    const char* name;
    int width;
    int height;
    float diagonalInches;  // 0: a desktop window, no size in millimetres to keep
};

std::string CaseName(const ::testing::TestParamInfo<ScreenCase>& info) {
    return info.param.name;
}

// What a thumb presses, and what it must not land on by mistake.
const char* const kTargets[] = {"TouchControls/SteeringWheel",
                                "TouchControls/LeftArrow",
                                "TouchControls/RightArrow",
                                "TouchControls/FireLeft",
                                "TouchControls/Accelerator",
                                "TouchControls/Brake",
                                "FireRight",
                                "Lock",
                                "CameraReset",
                                "CameraSwitch",
                                "ViewZoom"};
const char* const kPanels[] = {"PlayerPanel", "EnemyPanel", "DamagePanel", "KillPanel"};

class TouchLayoutTest : public ::testing::TestWithParam<ScreenCase> {};

struct Box {
    std::string name;
    glm::vec2 min;
    glm::vec2 max;
};

TEST_P(TouchLayoutTest, TargetsAreLargeSeparateAndOnTheScreen) {
    const ScreenCase& screen = GetParam();
    LogCapture log;
    battle_scenes::BattleWorld scene(1, screen.width, screen.height);
    std::string error;
    auto templ = scene.world->templates().FindTemplate("BattleHud", error);
    ASSERT_TRUE(templ) << error;
    engine::GameObject* hud = scene.world->Instantiate(*templ);
    // Touch play in the scope view: every control at once.
    hud->transform().Find("TouchControls")->gameObject().SetActive(true);
    for (const char* shown : {"TouchControls/FireLeft", "ViewZoom"}) {
        hud->transform().Find(shown)->gameObject().SetActive(true);
    }
    scene.Frames(1);
    auto box = [&](const char* path) {
        const auto* rect = hud->transform().Find(path)->gameObject().GetComponent<engine::UiRect>();
        const auto c = rect->GetWorldCorners();
        return Box{path, glm::min(c[0], c[2]), glm::max(c[0], c[2])};
    };
    const float mmPerPixel =
        screen.diagonalInches > 0.0f
            ? 25.4f * screen.diagonalInches /
                  std::hypot(static_cast<float>(screen.width), static_cast<float>(screen.height))
            : 0.0f;
    std::vector<Box> boxes;
    for (const char* path : kTargets) {
        SCOPED_TRACE(path);
        const Box b = box(path);
        EXPECT_GE(b.min.x, 0.0f);
        EXPECT_GE(b.min.y, 0.0f);
        EXPECT_LE(b.max.x, static_cast<float>(screen.width));
        EXPECT_LE(b.max.y, static_cast<float>(screen.height));
        if (mmPerPixel > 0.0f) {
            const glm::vec2 size = (b.max - b.min) * mmPerPixel;
            EXPECT_GE(std::min(size.x, size.y), 9.0f);
        }
        boxes.push_back(b);
    }
    for (const char* path : kPanels) {
        boxes.push_back(box(path));
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const bool apart = boxes[i].max.x <= boxes[j].min.x ||
                               boxes[j].max.x <= boxes[i].min.x ||
                               boxes[i].max.y <= boxes[j].min.y || boxes[j].max.y <= boxes[i].min.y;
            EXPECT_TRUE(apart) << boxes[i].name << " overlaps " << boxes[j].name;
        }
    }
    // The look panel lies under the right thumb's controls, which take their own presses.
    engine::GameObject* hit = scene.ui->Raycast(0.5f * (box("Lock").min + box("Lock").max));
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->transform().IsChildOf(*hud->transform().Find("Lock"))) << hit->Path();
}

INSTANTIATE_TEST_SUITE_P(Screens, TouchLayoutTest,
                         ::testing::Values(ScreenCase{"Phone16by9", 1920, 1080, 6.0f},
                                           ScreenCase{"Phone20by9", 2400, 1080, 6.0f},
                                           ScreenCase{"LowResPhone", 1280, 720, 6.0f},
                                           ScreenCase{"Tablet4by3", 2048, 1536, 9.7f},
                                           ScreenCase{"DesktopWindow", 1280, 720, 0.0f}),
                         CaseName);

}  // namespace
