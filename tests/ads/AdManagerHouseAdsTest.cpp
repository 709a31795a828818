// The ad manager over the real house-ads service, frame by frame.
#include "GameTestSetup.h"
#include "LogCapture.h"

#include "ads/AdManager.h"
#include "platform/ads/HouseAdPage.h"
#include "platform/ads/HouseAdsService.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace {

// Runs the manager with the real service, so time has to pass in frames: tests move it on with
// Seconds and press the page's buttons through the UI system. In the log texts 激励广告 is the
// rewarded ad and 插页广告 the interstitial.
class AdManagerHouseAdsTest : public ::testing::Test {
  protected:
    // Builds the world from a settings string such as "latency=1". It returns void because
    // ASSERT_TRUE can only be used in a void function. The unit ids and both subscriptions are in
    // place before Init starts the service.
    void Make(const char* setup) {
        SetUpGameTypes();
        engine::ads::HouseAdsSettings settings;
        std::string error;
        ASSERT_TRUE(settings.Apply(setup, error)) << error;
        world.AddSystem(std::make_unique<engine::Input>()).SetMousePresent(false);
        engine::Tweens(world);
        ads = &world.AddSystem(
            std::make_unique<engine::ads::HouseAdsService>(world, std::move(settings)));
        ui = &world.AddSystem(std::make_unique<engine::UiSystem>(world));
        manager = world.CreateObject("AdManager").AddComponent<AdManager>();
        manager->interstitialId = "house-interstitial";
        manager->rewardedId = "house-rewarded";
        manager->OnIniterstitialAdClosed.Subscribe([this] { ++closed; });
        manager->OnRewardedVideoAdFinished.Subscribe([this] { ++finished; });
        manager->Init();
    }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest frame instead of cutting off: 1.7 s is 102 frames even
        // if the product comes out slightly below 102.
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) {
            world.Frame(1.0f / 60.0f);
        }
    }

    // Declared before the world and so destroyed after it, which keeps the capture in place while
    // the world is torn down.
    LogCapture log;
    engine::World world;
    engine::ads::HouseAdsService* ads = nullptr;
    engine::UiSystem* ui = nullptr;
    AdManager* manager = nullptr;
    int closed = 0;
    int finished = 0;
};

TEST_F(AdManagerHouseAdsTest, RewardedVideoWatchedPaysOnceAndTheNextOneLoads) {
    Make("latency=1");
    EXPECT_FALSE(manager->IsRewardedAdReady());  // the service is still starting
    EXPECT_EQ(log.Count("激励广告未完成初始化"), 1);
    // Long enough for the service to start and for both first loads to finish at this latency.
    Seconds(1.7);
    ASSERT_TRUE(manager->IsRewardedAdReady());
    ASSERT_TRUE(manager->IsInterstitialAdReady());
    manager->ShowRewardedAd();
    Seconds(15.1);
    // The reward arrives while the video page is still open; the later check for 1 shows that
    // closing doesn't pay again.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(log.Count("coins:5000"), 1);
    EXPECT_FALSE(manager->IsRewardedAdReady());  // the shown one is spent
    ASSERT_TRUE(ui->Click("HouseAd/Video/Close"));
    Seconds(0.1);
    EXPECT_EQ(log.Count("请求激励广告"), 2);  // reloaded after the close
    Seconds(1.0);
    EXPECT_TRUE(manager->IsRewardedAdReady());
    EXPECT_EQ(finished, 1);
}

TEST_F(AdManagerHouseAdsTest, InterstitialCloseNotifiesAndTheNextIsAlreadyLoading) {
    Make("latency=1");
    Seconds(1.7);
    ASSERT_TRUE(manager->IsInterstitialAdReady());
    manager->ShowInterstitialAd();
    // One request came from the start and the second from showing the ad, before its page is
    // closed.
    EXPECT_EQ(log.Count("请求插页广告"), 2);
    Seconds(3.1);
    EXPECT_TRUE(manager->IsInterstitialAdReady());  // loaded while the page was up
    ASSERT_TRUE(ui->Click("HouseAd/Card/Close"));
    Seconds(0.1);
    EXPECT_EQ(closed, 1);
}

TEST_F(AdManagerHouseAdsTest, WithoutFillQueriesRetryAndTheFailureIsLogged) {
    Make("fill=never,latency=0.5");
    // Covers the service's start and the 0.5 s after which both loads fail.
    Seconds(1.2);
    EXPECT_EQ(log.Count("激励广告加载失败：No fill: the house has no ad for this unit right now."),
              1);
    // The two kinds report differently: the rewarded line carries the error message, the
    // interstitial line the response info.
    EXPECT_EQ(log.Count("插页广告加载失败：{ResponseId: house-1, Adapter: HouseAds}"), 1);
    EXPECT_FALSE(manager->IsRewardedAdReady());
    // Two first loads plus the one this rewarded query started; the interstitial isn't queried, so
    // it isn't retried.
    EXPECT_EQ(ads->loadsStarted(), 3);  // the query asked again
    EXPECT_FALSE(manager->IsRewardedAdReady());
    EXPECT_EQ(ads->loadsStarted(), 3);  // and not while that load runs
    // Longer than the 0.5 s latency, so the retried load has failed as well and its message is
    // logged a second time.
    Seconds(0.6);
    EXPECT_EQ(log.Count("激励广告加载失败：No fill: the house has no ad for this unit right now."),
              2);
}

}  // namespace
