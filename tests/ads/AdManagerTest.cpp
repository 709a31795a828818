// The ad manager against a scripted ads service: start-up, readiness, reloads, failures,
// closing and rewards.
#include "GameTestSetup.h"
#include "LogCapture.h"
#include "ads/FakeAdsService.h"

#include "ads/AdManager.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Puts the manager on a fake service that tests drive by hand: start-up, loads, rewards and closes
// come from calls such as CompleteInit, FinishLoad, FailLoad, Earn and Close. The state between
// two events can therefore be checked without running frames.
class AdManagerTest : public ::testing::Test {
  protected:
    // Sets the unit ids and subscribes the counters but leaves Init to the test, since some tests
    // look at the time before the service has started.
    void SetUp() override {
        SetUpGameTypes();
        ads = &world.AddSystem(std::make_unique<FakeAdsService>());
        engine::GameObject& object = world.CreateObject("AdManager");
        manager = object.AddComponent<AdManager>();
        manager->interstitialId = "unit-interstitial";
        manager->rewardedId = "unit-rewarded";
        manager->OnIniterstitialAdClosed.Subscribe([this] { ++interstitialClosed; });
        manager->OnRewardedVideoAdFinished.Subscribe([this] { ++rewardsFinished; });
    }

    // Init and the service's completion: one ad of each kind is loading.
    void Start() {
        // Init alone loads nothing; the loads begin when the service completes. The size checks
        // also make sure that the Last helpers below have an element to return.
        manager->Init();
        ads->CompleteInit();
        ASSERT_EQ(ads->interstitials.size(), 1u);
        ASSERT_EQ(ads->rewardeds.size(), 1u);
    }
    // back() needs a non-empty vector, so call these two only after a load was requested. The
    // answer changes as soon as the manager requests another ad, which is why tests that go on
    // using a shown ad keep its shared_ptr.
    FakeAdsService::Interstitial& LastInterstitial() { return *ads->interstitials.back(); }
    FakeAdsService::Rewarded& LastRewarded() { return *ads->rewardeds.back(); }

    // Outlives the world, being declared first, so lines logged during teardown still meet a live
    // capture.
    LogCapture log;
    engine::World world;
    FakeAdsService* ads = nullptr;
    AdManager* manager = nullptr;
    int interstitialClosed = 0;
    int rewardsFinished = 0;
};

TEST_F(AdManagerTest, StartsTheServiceThenLoadsOneAdOfEachKindForItsUnits) {
    manager->Init();
    EXPECT_EQ(ads->initializeCalls, 1);
    EXPECT_TRUE(ads->interstitials.empty());  // nothing before the completion
    ads->CompleteInit("fake ads: 2 adapters ready");
    ASSERT_EQ(ads->interstitials.size(), 1u);
    ASSERT_EQ(ads->rewardeds.size(), 1u);
    EXPECT_EQ(LastInterstitial().unitId, "unit-interstitial");
    EXPECT_EQ(LastRewarded().unitId, "unit-rewarded");
    EXPECT_EQ(LastInterstitial().loads, 1);
    EXPECT_EQ(LastRewarded().loads, 1);
    // Compares the whole list in order: an extra Info line, or the rewarded request coming before
    // the interstitial one, fails the test. The text given to CompleteInit appears unchanged.
    EXPECT_EQ(log.Lines(engine::LogLevel::Info),
              (std::vector<std::string>{"Init AdManager", "fake ads: 2 adapters ready",
                                        "请求插页广告", "请求激励广告"}));
}

TEST_F(AdManagerTest, QueriesBeforeTheServiceHasStartedSayNotInitialised) {
    manager->Init();
    EXPECT_FALSE(manager->IsInterstitialAdReady());
    EXPECT_FALSE(manager->IsRewardedAdReady());
    // 未完成初始化 means that initialisation isn't finished. It is a different line from 未就绪, not ready,
    // which the same queries log once the service runs but the ad is still loading.
    EXPECT_EQ(log.Count("插页广告未完成初始化"), 1);
    EXPECT_EQ(log.Count("激励广告未完成初始化"), 1);
    manager->ShowInterstitialAd();  // nothing to show yet: no crash, no load
    manager->ShowRewardedAd();
    EXPECT_TRUE(ads->interstitials.empty());
}

// Follows one load of each kind from "not ready" to "ready" and checks that asking in between
// creates no ad object and starts no second load on the existing one.
TEST_F(AdManagerTest, ReadyOnceLoadedAndStillLoadingIsNotAskedAgain) {
    Start();
    EXPECT_FALSE(manager->IsInterstitialAdReady());
    EXPECT_FALSE(manager->IsRewardedAdReady());
    EXPECT_EQ(log.Count("插页广告未就绪"), 1);
    EXPECT_EQ(log.Count("激励广告未就绪"), 1);
    EXPECT_EQ(ads->interstitials.size(), 1u);  // a load under way is left alone
    EXPECT_EQ(LastInterstitial().loads, 1);
    LastInterstitial().FinishLoad();
    LastRewarded().FinishLoad();
    EXPECT_TRUE(manager->IsInterstitialAdReady());
    EXPECT_TRUE(manager->IsRewardedAdReady());
    EXPECT_EQ(log.Count("插页广告就绪"), 1);
    EXPECT_EQ(log.Count("激励广告就绪"), 1);
}

// A failed load is retried by the first readiness query, once, whichever the kind.
struct RetryCase {
    const char* name;
    bool rewarded;
};

// Inherits the fixture's set-up and helpers and adds the parameter, so the same test body runs for
// both kinds of ad.
class AdManagerRetryTest : public AdManagerTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(AdManagerRetryTest, FirstQueryAfterAFailureStartsOneNewLoad) {
    const bool rewarded = GetParam().rewarded;
    Start();
    // Counts the ad objects created so far. The failed one stays in the vector, so a step from 1
    // to 2 means a new object and not another load on the old one.
    auto count = [&] { return rewarded ? ads->rewardeds.size() : ads->interstitials.size(); };
    auto ready = [&] {
        return rewarded ? manager->IsRewardedAdReady() : manager->IsInterstitialAdReady();
    };
    const engine::ads::LoadAdError error{3, "No fill.", engine::ads::ResponseInfo{"Fake", "r1"}};
    if (rewarded) {
        LastRewarded().FailLoad(error);
        EXPECT_TRUE(manager->rewardedAdLoadFailed);
    } else {
        LastInterstitial().FailLoad(error);
        EXPECT_TRUE(manager->interstitialAdLoadFailed);
    }
    EXPECT_EQ(count(), 1u);  // no retry by itself
    EXPECT_FALSE(ready());
    EXPECT_EQ(count(), 2u);  // a fresh ad object, loading
    // The query that starts the retry also clears the failure flag, so the next query finds a load
    // under way and leaves it alone.
    EXPECT_FALSE(rewarded ? manager->rewardedAdLoadFailed : manager->interstitialAdLoadFailed);
    EXPECT_EQ(rewarded ? LastRewarded().loads : LastInterstitial().loads, 1);
    EXPECT_FALSE(ready());
    EXPECT_EQ(count(), 2u);  // still loading: not asked again
    // One request from the start and one from the retry.
    EXPECT_EQ(log.Count(rewarded ? "请求激励广告" : "请求插页广告"), 2);
}

// The last argument names each run after its case, so a failure shows "Interstitial" or "Rewarded"
// instead of an index. GoogleTest wants these names unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, AdManagerRetryTest,
                         ::testing::Values(RetryCase{"Interstitial", false},
                                           RetryCase{"Rewarded", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, FailuresAreLoggedWithTheResponseOrTheMessage) {
    Start();
    LastInterstitial().FailLoad({3, "No fill.", engine::ads::ResponseInfo{"Fake", "r7"}});
    EXPECT_EQ(log.Count("插页广告加载失败：{ResponseId: r7, Adapter: Fake}"), 1);
    // Called for its side effect: a failure isn't retried by itself, and this query creates the
    // second ad object, which LastInterstitial returns on the next line.
    manager->IsInterstitialAdReady();
    LastInterstitial().FailLoad({2, "Network error.", std::nullopt});
    // The first failure's line begins with the same words, so a count of 1 shows that Count
    // matches whole lines and not parts of them.
    EXPECT_EQ(log.Count("插页广告加载失败："), 1);  // no response: nothing appended
    LastRewarded().FailLoad({2, "Network error.", std::nullopt});
    EXPECT_EQ(log.Count("激励广告加载失败：Network error."), 1);
}

TEST_F(AdManagerTest, ShowingAnInterstitialLoadsTheNextAtOnceAndItsCloseStillNotifies) {
    Start();
    LastInterstitial().FinishLoad();
    ASSERT_TRUE(manager->IsInterstitialAdReady());
    // Taken before the show, because afterwards the last interstitial is already the next one.
    std::shared_ptr<FakeAdsService::Interstitial> shown = ads->interstitials.back();
    manager->ShowInterstitialAd();
    EXPECT_EQ(shown->shows, 1);
    ASSERT_EQ(ads->interstitials.size(), 2u);  // the next one loads before the close
    EXPECT_EQ(LastInterstitial().loads, 1);
    EXPECT_EQ(log.Count("显示插页广告"), 1);
    EXPECT_EQ(interstitialClosed, 0);
    shown->Close();  // the replaced object's close still reaches the game
    EXPECT_EQ(interstitialClosed, 1);
}

// Unlike an interstitial, a rewarded ad is replaced when it closes and not when it is shown.
// Without a call to Earn the close raises no finished event.
TEST_F(AdManagerTest, RewardedClosedEarlyPaysNothingButLoadsTheNext) {
    Start();
    LastRewarded().FinishLoad();
    ASSERT_TRUE(manager->IsRewardedAdReady());
    std::shared_ptr<FakeAdsService::Rewarded> shown = ads->rewardeds.back();
    manager->ShowRewardedAd();
    EXPECT_EQ(shown->shows, 1);
    EXPECT_EQ(ads->rewardeds.size(), 1u);  // the next waits for the close
    shown->Close();
    EXPECT_EQ(rewardsFinished, 0);
    ASSERT_EQ(ads->rewardeds.size(), 2u);
    EXPECT_EQ(LastRewarded().loads, 1);
}

TEST_F(AdManagerTest, RewardedWatchedToTheEndNotifiesOnceWhicheverComesFirst) {
    Start();
    // Reward before the close.
    LastRewarded().FinishLoad();
    manager->ShowRewardedAd();
    // Still the shown ad, since its successor is created only by the close below.
    std::shared_ptr<FakeAdsService::Rewarded> first = ads->rewardeds.back();
    FakeAdsService::Earn(*first, "coins", 5000);
    first->Close();
    EXPECT_EQ(rewardsFinished, 1);
    EXPECT_EQ(log.Count("coins:5000"), 1);
    // Reward after the close (some services report it late).
    LastRewarded().FinishLoad();
    // Shows the ad that the first close requested; its load was finished just above.
    manager->ShowRewardedAd();
    std::shared_ptr<FakeAdsService::Rewarded> second = ads->rewardeds.back();
    second->Close();
    // The close has already made the manager request a third ad, so this reward comes from a
    // replaced object and must still count. The total of 2 is one for each video.
    FakeAdsService::Earn(*second, "gems", 2.5);
    EXPECT_EQ(rewardsFinished, 2);
    EXPECT_EQ(log.Count("gems:2.5"), 1);
}

// The test holds its own pointers to both ads, so they outlive the manager and can still send
// their events.
TEST_F(AdManagerTest, EventsAfterTheManagerIsGoneReachNothing) {
    Start();
    std::shared_ptr<FakeAdsService::Rewarded> rewarded = ads->rewardeds.back();
    std::shared_ptr<FakeAdsService::Interstitial> interstitial = ads->interstitials.back();
    world.Destroy(manager->gameObject());
    // Destroy takes effect at the end of a frame, so one frame has to run before the manager is
    // really gone.
    world.Frame(0.02f);
    FakeAdsService::Earn(*rewarded);
    rewarded->Close();
    interstitial->FailLoad({3, "No fill.", std::nullopt});
    EXPECT_EQ(rewardsFinished, 0);
    EXPECT_EQ(ads->rewardeds.size(), 1u);
    // An error without response info would log exactly this text, so a count of 0 shows that the
    // failure never reached the manager.
    EXPECT_EQ(log.Count("插页广告加载失败："), 0);
}

// Here the manager goes between Init and the service's answer, so the pending completion must
// neither touch it nor request ads.
TEST_F(AdManagerTest, CompletionAfterTheManagerIsGoneDoesNothing) {
    manager->Init();
    world.Destroy(manager->gameObject());
    world.Frame(0.02f);
    ads->CompleteInit();
    EXPECT_TRUE(ads->interstitials.empty());
}

// Doesn't use the fixture, whose set-up always adds an ads service. The one warning is counted
// before the query, so it comes from Init; the query then gives the same answer as with a service
// that hasn't started.
TEST(AdManagerWithoutServiceTest, WarnsOnceAndStaysNotInitialised) {
    SetUpGameTypes();
    LogCapture log;
    engine::World world;
    auto* manager = world.CreateObject("AdManager").AddComponent<AdManager>();
    manager->Init();
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_FALSE(manager->IsRewardedAdReady());
    EXPECT_EQ(log.Count("激励广告未完成初始化"), 1);
}

}  // namespace
