// Every button and toggle of the menus and the ad pages lies on screen at the reference
// resolution, at 1280 x 720 and on a 6-inch phone held landscape, and is at least 9 mm
// across on that phone.
#include "MenuFixture.h"

#include "ads/AdManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiRect.h"

#include <cmath>

namespace {

using menutest::MenuFixture;

// Walks the menus once per screen size and measures the controls that are live at each stop. The
// test boots the start scene, applies the size from its ScreenCase, then goes from the title
// through selection, upgrades and shop to the battle menu and the two ads, calling CheckTargets on
// the way. CheckTargets judges against the same parameter, so the size given to the world and the
// size checked agree. The order matters, because each stop is reached from the state the one
// before it left.
struct ScreenCase {
    const char* name;
    int width;
    int height;
    float diagonalInches;  // 0: not a physical size we check touch targets on
};

class MenuLayoutTest : public MenuFixture, public ::testing::WithParamInterface<ScreenCase> {
  protected:
    // Checks every live button and toggle; returns how many there were.
    int CheckTargets(const std::string& where) {
        const ScreenCase& screen = GetParam();
        // Pixel density from the diagonal: 2340 x 1080 on 6 inches is about 2577 pixels over 152.4
        // mm, or 16.9 per mm, so 9 mm is about 152 pixels. Zero switches the size check off below.
        const float pixelsPerMm =
            screen.diagonalInches > 0.0f
                ? std::hypot(static_cast<float>(screen.width), static_cast<float>(screen.height)) /
                      (screen.diagonalInches * 25.4f)
                : 0.0f;
        int checked = 0;
        world->ForEachComponent([&](engine::Component& c) {
            const bool target = dynamic_cast<engine::Button*>(&c) != nullptr ||
                                dynamic_cast<engine::Toggle*>(&c) != nullptr;
            // Hidden or disabled controls are neither measured nor counted, so the result covers
            // just what can be used at this stop.
            if (!target || !c.isActiveAndEnabled()) {
                return;
            }
            ++checked;
            const auto corners = engine::UiRect::LayoutOf(c.gameObject()).Corners();
            // The bounding box starts at one corner and grows over all of them, so it does not
            // depend on the order of the corners.
            glm::vec2 lo = corners[0];
            glm::vec2 hi = corners[0];
            for (const glm::vec2& p : corners) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            const std::string name = where + ": " + c.gameObject().Path();
            // Half a pixel of slack at each edge keeps a control flush with the border from
            // failing on rounding.
            EXPECT_GE(lo.x, -0.5f) << name;
            EXPECT_GE(lo.y, -0.5f) << name;
            EXPECT_LE(hi.x, screen.width + 0.5f) << name;
            EXPECT_LE(hi.y, screen.height + 0.5f) << name;
            if (pixelsPerMm > 0.0f) {
                // The shorter side decides: at 16.9 pixels per mm, a 300 x 100 pixel button is 5.9
                // mm and fails despite its width.
                const float side = std::min(hi.x - lo.x, hi.y - lo.y) / pixelsPerMm;
                EXPECT_GE(side, 9.0f) << name << " is " << side << " mm";
            }
        });
        // A stop without live targets would pass unchecked, which is why the title, selection,
        // upgrades and shop stops require a minimum count.
        return checked;
    }
    // Activates the screens and panels directly instead of by clicks, so that they are all up
    // together, a state the clicks in this test do not produce.
    void ShowEverything() {
        for (const char* path :
             {"Canvas/StartMenu", "Canvas/ChooseMenu", "Canvas/ChooseMenu/PropertyPanel",
              "Canvas/ChooseMenu/ShopPanel", "Canvas/SettingsPanel"}) {
            Object(path).SetActive(true);
        }
        Frames(2);
    }
};

TEST_P(MenuLayoutTest, EveryTouchTargetIsOnScreenAndBigEnough) {
    Boot("01StartMenu", "latency=0.1");
    world->screen().width = GetParam().width;
    world->screen().height = GetParam().height;
    // The size changes after Boot, so a frame runs before the first measurement.
    Frames(1);
    // The screens and panels one after the other: they overlap by design.
    EXPECT_GT(CheckTargets("title"), 2);
    EnterSelection();
    EXPECT_GT(CheckTargets("selection"), 6);
    Click("Canvas/ChooseMenu/Upgrade");
    Seconds(0.3);
    EXPECT_GT(CheckTargets("upgrades"), 8);
    Click("Canvas/ChooseMenu/CoinBar/AddCoins");
    Seconds(0.3);
    EXPECT_GT(CheckTargets("shop"), 8);
    ShowEverything();
    CheckTargets("everything");

    // The in-battle menu and both ad pages.
    std::string error;
    // The battle menu is made from its template inside the menu scene, so no battle has to be
    // loaded; its Menu child is then switched on by hand.
    world->Instantiate(*world->templates().FindTemplate("GamingMenu", error));
    Object("GamingMenu/Menu").SetActive(true);
    Frames(1);
    CheckTargets("battle menu");
    AdManager& ads = *GameRoot::Instance->AdManager();
    ASSERT_TRUE(ads.IsRewardedAdReady());
    ads.ShowRewardedAd();
    Frames(1);
    CheckTargets("rewarded video");
    // The video page is closed before the interstitial is shown; if the click finds nothing, the
    // test stops here instead of measuring the wrong page.
    ASSERT_TRUE(ui->Click("HouseAd/Video/Close"));
    Frames(2);
    ASSERT_TRUE(ads.IsInterstitialAdReady());
    ads.ShowInterstitialAd();
    Frames(1);
    CheckTargets("interstitial");
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLayoutTest,
                         ::testing::Values(ScreenCase{"Reference", 1920, 1080, 0.0f},
                                           ScreenCase{"Laptop", 1280, 720, 0.0f},
                                           ScreenCase{"PhoneSixInch", 2340, 1080, 6.0f},
                                           ScreenCase{"PhoneSixInchWide", 1920, 1080, 6.0f},
                                           ScreenCase{"Tablet", 2048, 1536, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
