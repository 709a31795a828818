// The shop over the real menu and the house-ads service: a watched video pays 5000 coins
// with a rising tip, the video button stays off until the shop is opened again, no ad means
// no button, and a shop that is gone pays nothing.
#include "MenuFixture.h"

#include "ads/AdManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"

namespace {

using menutest::MenuFixture;

const std::string kShop = "Canvas/ChooseMenu/ShopPanel";
const std::string kVideoButton = kShop + "/Card/Offer/VideoButton";
const std::string kTip = kShop + "/Card/Tip";

class ShopPanelTest : public MenuFixture {
  protected:
    void OpenShop(const char* ads = "latency=0.5") {
        Boot("01StartMenu", ads);
        EnterSelection();
        Seconds(1.2);  // the ads service has started and loaded
        Click("Canvas/ChooseMenu/CoinBar/AddCoins");
        Seconds(0.3);
        ASSERT_TRUE(Shown(kShop));
    }
    bool VideoButtonOn() const {
        return Object(kVideoButton).GetComponent<engine::Button>()->IsInteractable();
    }
    float TipY() const { return Object(kTip).GetComponent<engine::UiRect>()->position().y; }
};

TEST_F(ShopPanelTest, AWatchedVideoPaysFiveThousandWithARisingTip) {
    prefs->SetInt(Constants::Coins, 1000);
    OpenShop();
    ASSERT_TRUE(VideoButtonOn());
    const float start = TipY();
    Click(kVideoButton);
    EXPECT_FALSE(VideoButtonOn());  // off from the moment the video is asked for
    ASSERT_NE(ads->page(), nullptr);
    Seconds(15.1);
    EXPECT_EQ(log.Count("看完广告奖励"), 1);
    EXPECT_EQ(SavedInt(Constants::Coins), 6000);
    EXPECT_EQ(TextAt(kTip), "+5000");
    Seconds(0.5);
    EXPECT_GT(TipY(), start + 10.0f);  // rising, 100 pixels of 1080 in a second
    Seconds(0.6);
    EXPECT_EQ(TextAt(kTip), "");
    EXPECT_FLOAT_EQ(TipY(), start);

    // The counter behind has counted up; the button stays off until the shop reopens.
    EXPECT_EQ(TextAt("Canvas/ChooseMenu/CoinBar/Coins"), "6000");
    ASSERT_TRUE(ui->Click("HouseAd/Video/Close"));
    Seconds(1.0);  // the next video has loaded meanwhile
    EXPECT_FALSE(VideoButtonOn());
    Click(kShop + "/Card/Close");
    Seconds(0.3);
    Click("Canvas/ChooseMenu/CoinBar/AddCoins");
    Seconds(0.3);
    EXPECT_TRUE(VideoButtonOn());
    EXPECT_EQ(log.Count("看完广告奖励"), 1);
}

TEST_F(ShopPanelTest, AVideoClosedEarlyPaysNothing) {
    prefs->SetInt(Constants::Coins, 1000);
    OpenShop();
    Click(kVideoButton);
    Seconds(5.0);
    ASSERT_TRUE(ui->Click("HouseAd/Video/Close"));
    Seconds(12.0);
    EXPECT_EQ(SavedInt(Constants::Coins), 1000);
    EXPECT_EQ(TextAt(kTip), "");
}

TEST_F(ShopPanelTest, WithNoVideoToShowTheButtonIsOff) {
    OpenShop("fill=never,latency=0.2");
    EXPECT_FALSE(VideoButtonOn());
    // A failed load is asked for again only by the next opening; once that one fills, the
    // opening after it turns the button on.
    ads->settings().fill = engine::ads::HouseAdsSettings::Fill::Always;
    Click(kShop + "/Card/Close");
    Seconds(0.3);
    Click("Canvas/ChooseMenu/CoinBar/AddCoins");
    EXPECT_FALSE(VideoButtonOn());
    Click(kShop + "/Card/Close");
    Seconds(0.3);
    Click("Canvas/ChooseMenu/CoinBar/AddCoins");
    EXPECT_TRUE(VideoButtonOn());
}

TEST_F(ShopPanelTest, AShopDestroyedDuringTheVideoHearsNothingAndPaysNothing) {
    prefs->SetInt(Constants::Coins, 1000);
    OpenShop();
    Click(kVideoButton);
    Seconds(2.0);
    // The menu scene goes while the video plays; the video runs on above the new scene.
    ASSERT_TRUE(world->LoadScene("Sandbox"));
    Frames(1);
    ASSERT_EQ(world->Find("Canvas/ChooseMenu"), nullptr);
    ASSERT_NE(ads->page(), nullptr);
    Seconds(14.0);
    EXPECT_FALSE(GameRoot::Instance->AdManager()->OnRewardedVideoAdFinished.HasSubscribers());
    EXPECT_EQ(log.Count("看完广告奖励"), 0);
    EXPECT_EQ(log.Count("coins:5000"), 1);  // the reward was earned; no shop to pay it
    ASSERT_TRUE(ui->Click("HouseAd/Video/Close"));
    Frames(2);
    EXPECT_EQ(SavedInt(Constants::Coins), 1000);
}

}  // namespace
