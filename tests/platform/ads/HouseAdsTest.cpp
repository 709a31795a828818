// The house-ads service: its settings, start-up and load timing, fill and failures, the
// full-screen pages, and the hand-over of every callback to the main thread.
#include "LogCapture.h"

#include "platform/ads/HouseAdPage.h"
#include "platform/ads/HouseAdsService.h"
#include "platform/ads/MainThreadQueue.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using engine::ads::HouseAdsService;
using engine::ads::HouseAdsSettings;

// ---- Settings ----

struct SpecCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only characters that GoogleTest accepts there.
    const char* name;
    const char* setup;
    bool ok;
};

class HouseAdsSettingsTest : public ::testing::TestWithParam<SpecCase> {};

// The error text doubles as the verdict: it has to stay empty when the pairs are accepted and be
// filled when they are refused.
TEST_P(HouseAdsSettingsTest, AcceptsWellFormedPairsAndNamesTheFaultOtherwise) {
    HouseAdsSettings settings;
    std::string error;
    EXPECT_EQ(settings.Apply(GetParam().setup, error), GetParam().ok) << error;
    EXPECT_EQ(error.empty(), GetParam().ok);
}

// The accepted cases include a space after the comma and two spellings of the same interval, "3"
// and "every3". The refused numbers cover a negative one, one far too large, a word, zero for an
// interval, and "2s", where reading just the leading digit would wrongly pass.
INSTANTIATE_TEST_SUITE_P(
    Specs, HouseAdsSettingsTest,
    ::testing::Values(
        SpecCase{"FillNever", "fill=never", true},
        SpecCase{"LatencyAndFill", "latency=2.5, fill=always", true},
        SpecCase{"EveryThird", "fill=3", true}, SpecCase{"EveryThirdSpelled", "fill=every3", true},
        SpecCase{"NetworkError", "error=network,video=4,close-after=1", true},
        SpecCase{"Empty", "", true}, SpecCase{"UnknownKey", "speed=3", false},
        SpecCase{"NoValue", "fill", false}, SpecCase{"NegativeLatency", "latency=-1", false},
        SpecCase{"HugeLatency", "latency=1e9", false},
        SpecCase{"NotANumber", "latency=soon", false},
        SpecCase{"TrailingJunk", "latency=2s", false}, SpecCase{"ZeroEvery", "fill=0", false},
        SpecCase{"UnknownError", "error=flaky", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HouseAdsSettingsValuesTest, PairsSetTheirValues) {
    HouseAdsSettings settings;
    std::string error;
    // A number for fill sets two fields: the mode becomes EveryNth and the interval 3.
    ASSERT_TRUE(settings.Apply("latency=2.5,fill=3,error=network,video=4", error));
    EXPECT_DOUBLE_EQ(settings.latency, 2.5);
    EXPECT_EQ(settings.fill, HouseAdsSettings::Fill::EveryNth);
    EXPECT_EQ(settings.fillEvery, 3);
    EXPECT_EQ(settings.failure, HouseAdsSettings::Failure::Network);
    EXPECT_DOUBLE_EQ(settings.videoSeconds, 4.0);
    ASSERT_TRUE(settings.Apply("fill=1", error));  // every load: the same as always
    EXPECT_EQ(settings.fill, HouseAdsSettings::Fill::Always);
}

// ---- The service in a world ----

class HouseAdsTest : public ::testing::Test {
  protected:
    void SetUp() override { Make({}); }

    // Builds a fresh world with the given settings. A test may call it again to replace the one
    // from SetUp; ads and ui are then set anew, and pointers taken from the earlier world no
    // longer hold.
    void Make(HouseAdsSettings settings) {
        world =
            std::make_unique<engine::World>(engine::WorldOptions{.seed = 1, .assetsRoot = folder});
        // The registry is global to the process while Make runs at least once per test, so this
        // registration is repeated within one run.
        engine::RegisterUiTypes(engine::TypeRegistry::Global());
        world->AddSystem(std::make_unique<engine::Input>()).SetMousePresent(false);
        engine::Tweens(*world);
        ads = &world->AddSystem(std::make_unique<HouseAdsService>(*world, std::move(settings)));
        ui = &world->AddSystem(std::make_unique<engine::UiSystem>(*world));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world->Frame(1.0f / 60.0f);
        }
    }
    // Adding 0.5 rounds to the nearest frame, so a product that lands just below a whole number
    // doesn't lose one: 0.45 s gives 27 frames. Meant for times that aren't negative.
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    // An interstitial and a rewarded ad, loaded, with their events counted.
    struct Counts {
        int closed = 0;
        int failed = 0;
        int rewards = 0;
        // Starts at -1 because 0 is a real code, the one the internal error reports.
        int lastCode = -1;
        bool lastHadResponse = false;
        bool rewardBeforeClose = false;
    };
    // Subscribes counters to the events of an ad. The handlers hold a reference to counts, so it
    // must stay alive for as long as frames may still deliver events of this ad.
    template <class Ad>
    void Watch(Ad& ad, Counts& counts) {
        ad.OnAdClosed.Subscribe([&counts] { ++counts.closed; });
        ad.OnAdFailedToLoad.Subscribe([&counts](const engine::ads::LoadAdError& e) {
            ++counts.failed;
            counts.lastCode = e.code;
            counts.lastHadResponse = e.GetResponseInfo() != nullptr;
        });
        // Decided at compile time, so the reward event is not looked up on the interstitial type.
        if constexpr (std::is_same_v<Ad, engine::ads::RewardedAd>) {
            ad.OnUserEarnedReward.Subscribe([&counts](const engine::ads::Reward& r) {
                ++counts.rewards;
                // Taken at the moment of the reward: true only if no close has been counted by
                // then.
                counts.rewardBeforeClose = counts.closed == 0;
                EXPECT_EQ(r.type, "coins");
            });
        }
    }
    // Null while no page is open, which the tests use to tell that a page has gone.
    engine::ads::HouseAdPage* Page() const { return ads->page(); }

    LogCapture log;
    // Just a path at first: the tests that need files create the folder and remove it at their
    // end.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tb-houseads-" + std::to_string(::getpid()));
    std::unique_ptr<engine::World> world;
    // Borrowed from the world, which owns the systems; not to be used after world.reset().
    HouseAdsService* ads = nullptr;
    engine::UiSystem* ui = nullptr;
};

TEST_F(HouseAdsTest, InitialisationCompletesAfterItsTimeOnTheMainThreadNeverInsideTheCall) {
    int done = 0;
    std::string text;
    ads->Initialize([&](const engine::ads::InitializationStatus& status) {
        ++done;
        text = status.ToString();
        EXPECT_TRUE(status.ready);
    });
    EXPECT_EQ(done, 0);
    // 27 frames are too few and 33 are enough, so start-up ends between 0.45 and 0.55 s. The
    // further second below would reveal a repeated callback.
    Seconds(0.45);
    EXPECT_EQ(done, 0);
    Seconds(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_NE(text.find("HouseAds ready"), std::string::npos);
    Seconds(1.0);
    EXPECT_EQ(done, 1);  // once
}

TEST_F(HouseAdsTest, LoadsTakeTheirLatencyAndEvenAnInstantFailureWaitsForTheNextFrame) {
    std::string error;
    // Changes the settings of the running service, and the next load follows them: not loaded
    // after 2.4 s, loaded after 2.6 s.
    ASSERT_TRUE(ads->settings().Apply("latency=2.5", error));
    auto ad = ads->CreateInterstitialAd("unit");
    Counts counts;
    Watch(*ad, counts);
    ad->LoadAd(engine::ads::AdRequest::Default());
    Seconds(2.4);
    EXPECT_FALSE(ad->IsLoaded());
    Seconds(0.2);
    EXPECT_TRUE(ad->IsLoaded());

    // With no latency the outcome is known at once, which makes this the case most likely to call
    // back from inside LoadAd. The handler must still wait for a frame.
    ASSERT_TRUE(ads->settings().Apply("latency=0,fill=never", error));
    auto failing = ads->CreateRewardedAd("unit");
    Counts failures;
    Watch(*failing, failures);
    failing->LoadAd(engine::ads::AdRequest::Default());
    EXPECT_EQ(failures.failed, 0);  // not inside LoadAd
    Frames(1);
    EXPECT_EQ(failures.failed, 1);
    EXPECT_EQ(failures.lastCode, 3);  // no fill, with the server's response
    EXPECT_TRUE(failures.lastHadResponse);
    EXPECT_FALSE(failing->IsLoaded());
}

struct FillCase {
    const char* name;
    const char* setup;
    std::vector<bool> filled;  // outcome of successive loads of one unit
    int code;                  // error code of the failures
    bool response;             // failures carry a response
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class HouseAdsFillTest : public HouseAdsTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(HouseAdsFillTest, SuccessiveLoadsFillAsSet) {
    std::string error;
    ASSERT_TRUE(ads->settings().Apply(GetParam().setup, error)) << error;
    // A second Apply changes only the keys it names, so the fill rule set above stays in force.
    // The short latency lets each load finish within the 0.6 s below.
    ASSERT_TRUE(ads->settings().Apply("latency=0.5", error));
    std::vector<bool> outcome;
    for (size_t i = 0; i < GetParam().filled.size(); ++i) {
        // Each load uses a new ad object with the same unit, so the count behind "every third" has
        // to outlive the single ad.
        auto ad = ads->CreateRewardedAd("unit-r");
        Counts counts;
        Watch(*ad, counts);
        ad->LoadAd(engine::ads::AdRequest::Default());
        Seconds(0.6);
        outcome.push_back(ad->IsLoaded());
        EXPECT_EQ(counts.failed, ad->IsLoaded() ? 0 : 1);
        if (!ad->IsLoaded()) {
            EXPECT_EQ(counts.lastCode, GetParam().code);
            EXPECT_EQ(counts.lastHadResponse, GetParam().response);
        }
    }
    EXPECT_EQ(outcome, GetParam().filled);
}

// With fill=3, loads 1 and 2 fail and load 3 fills, then 4 and 5 fail and 6 fills. A network error
// differs from the others in carrying no response. The code and response in the Always row are not
// compared, as none of its loads fails.
INSTANTIATE_TEST_SUITE_P(
    Fills, HouseAdsFillTest,
    ::testing::Values(
        FillCase{"Always", "fill=always", {true, true, true}, 0, true},
        FillCase{"Never", "fill=never", {false, false}, 3, true},
        FillCase{"EveryThird", "fill=3", {false, false, true, false, false, true}, 3, true},
        FillCase{"NetworkDown", "fill=never,error=network", {false}, 2, false},
        FillCase{"Internal", "fill=never,error=internal", {false}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HouseAdsTest, AnEmptyAdUnitIsAnInvalidRequest) {
    auto ad = ads->CreateInterstitialAd("");
    Counts counts;
    Watch(*ad, counts);
    ad->LoadAd(engine::ads::AdRequest::Default());
    // Long enough for a load under the default settings, so the failure has been delivered by now.
    Seconds(1.1);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_EQ(counts.lastCode, 1);
}

TEST_F(HouseAdsTest, InterstitialPageClosesOnlyAfterItsDelayAndThenReportsTheClose) {
    auto ad = ads->CreateInterstitialAd("unit-i");
    Counts counts;
    Watch(*ad, counts);
    ad->LoadAd(engine::ads::AdRequest::Default());
    Seconds(1.1);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    // No frame has run since Show, so the page is opened inside that call.
    ASSERT_NE(Page(), nullptr);
    EXPECT_FALSE(ad->IsLoaded());  // an ad object shows once
    EXPECT_EQ(Page()->kind(), engine::ads::HouseAdSlot::Kind::Interstitial);
    EXPECT_EQ(world->Find("HouseAd/Card/Close/Count")->GetComponent<engine::Text>()->text, "3");

    // Half of the three-second countdown.
    Seconds(1.5);
    EXPECT_FALSE(Page()->closable());
    ui->Click("HouseAd/Card/Close");  // the button is not interactable yet
    // A close is reported a frame after the click, so without these frames a click wrongly
    // accepted would go unnoticed.
    Frames(2);
    EXPECT_EQ(counts.closed, 0);
    ASSERT_NE(Page(), nullptr);

    // About 3.13 s since Show, counting the two frames above.
    Seconds(1.6);  // past 3 s
    EXPECT_TRUE(Page()->closable());
    EXPECT_TRUE(ui->Click("HouseAd/Card/Close"));
    EXPECT_EQ(counts.closed, 0);  // handed over at the next frame
    Frames(1);
    EXPECT_EQ(counts.closed, 1);
    EXPECT_EQ(Page(), nullptr);
    EXPECT_EQ(world->Find("HouseAd"), nullptr);

    ad->Show();  // shown already: ignored with a warning
    EXPECT_EQ(Page(), nullptr);
    // The log covers the whole test, so the count also shows that nothing before the second Show
    // warned, the early click included.
    EXPECT_EQ(log.Warnings().size(), 1u);
}

TEST_F(HouseAdsTest, ThePadClosesAnInterstitialOnceItsCloseButtonWorks) {
    engine::Input& input = *world->GetSystem<engine::Input>();
    // Press and release each get their own frame, so the input system sees two separate changes.
    // The second frame also gives a close caused by the press time to be reported.
    const auto pad = [&](engine::PadButton button) {
        input.QueuePadButton(button, true);
        Frames(1);
        input.QueuePadButton(button, false);
        Frames(1);
    };
    auto ad = ads->CreateInterstitialAd("unit-i");
    Counts counts;
    Watch(*ad, counts);
    ad->LoadAd(engine::ads::AdRequest::Default());
    Seconds(1.1);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    // Pressed during the countdown, A must neither close the page nor be remembered for later. It
    // also marks the pad as the device in use, which the focus check further down relies on.
    pad(engine::PadButton::A);
    pad(engine::PadButton::A);
    EXPECT_FALSE(ui->focus().visible());  // nothing to focus while the page counts down
    EXPECT_EQ(counts.closed, 0);
    // Together with the four frames of the two presses, this passes the three-second delay.
    Seconds(3.0);
    ASSERT_TRUE(Page()->closable());
    // The pad is in use: the focus comes to the close button as soon as it works.
    ASSERT_TRUE(ui->focus().visible());
    EXPECT_EQ(ui->focus().focusedObject(), world->Find("HouseAd/Card/Close"));
    EXPECT_EQ(counts.closed, 0);
    pad(engine::PadButton::A);
    EXPECT_EQ(counts.closed, 1);
    EXPECT_EQ(Page(), nullptr);
}

TEST_F(HouseAdsTest, RewardedVideoClosedEarlyForfeitsTheReward) {
    auto ad = ads->CreateRewardedAd("unit-r");
    Counts counts;
    Watch(*ad, counts);
    ad->LoadAd(engine::ads::AdRequest::Default());
    Seconds(1.1);
    ad->Show();
    ASSERT_NE(Page(), nullptr);
    // 15 s is the video length under the default settings; the text counts down the time that is
    // left.
    EXPECT_EQ(world->Find("HouseAd/Video/Timer/Text")->GetComponent<engine::Text>()->text,
              "Reward in 15 s");
    Seconds(10.0);
    EXPECT_EQ(world->Find("HouseAd/Video/Timer/Text")->GetComponent<engine::Text>()->text,
              "Reward in 5 s");
    EXPECT_TRUE(ui->Click("HouseAd/Video/Close"));  // closable at any time
    // Reaches 20 s since Show, past the 15 s mark, so a timer that kept running after the close
    // would show up as a reward.
    Seconds(10.0);
    EXPECT_EQ(counts.closed, 1);
    EXPECT_EQ(counts.rewards, 0);
}

TEST_F(HouseAdsTest, RewardedVideoWatchedToTheEndEarnsOnceBeforeTheClose) {
    auto ad = ads->CreateRewardedAd("unit-r");
    Counts counts;
    Watch(*ad, counts);
    ad->LoadAd(engine::ads::AdRequest::Default());
    Seconds(1.1);
    ad->Show();
    // Brackets the end of the video: nothing after 14.9 s, the reward by 15.1 s.
    Seconds(14.9);
    EXPECT_EQ(counts.rewards, 0);
    Seconds(0.2);
    EXPECT_EQ(counts.rewards, 1);
    EXPECT_EQ(world->Find("HouseAd/Video/Timer/Text")->GetComponent<engine::Text>()->text,
              "Reward earned!");
    Seconds(3.0);  // the page waits for the user
    EXPECT_EQ(counts.closed, 0);
    EXPECT_TRUE(ui->Click("HouseAd/Video/Close"));
    Frames(1);
    EXPECT_EQ(counts.closed, 1);
    // Closing after the reward must not grant it a second time.
    EXPECT_EQ(counts.rewards, 1);
    EXPECT_TRUE(counts.rewardBeforeClose);
}

TEST_F(HouseAdsTest, ThePageRunsOnRealTimeAndSurvivesASceneLoad) {
    std::filesystem::create_directories(folder / "scenes");
    std::ofstream(folder / "scenes" / "Next.json") << R"({"objects": [{"name": "Thing"}]})";
    // Stands for the old scene: once it's gone, the load has really replaced the objects, and a
    // page still open has survived that.
    world->CreateObject("Old");
    std::string error;
    ASSERT_TRUE(ads->settings().Apply("video=2", error));
    auto ad = ads->CreateRewardedAd("unit-r");
    Counts counts;
    Watch(*ad, counts);
    ad->LoadAd(engine::ads::AdRequest::Default());
    Seconds(1.1);
    ad->Show();
    world->time().SetTimeScale(0.0f);  // a paused game does not stop the video
    // The load happens during the next frame, not in this call.
    ASSERT_TRUE(world->LoadScene("Next"));
    Frames(1);
    EXPECT_EQ(world->Find("Old"), nullptr);
    ASSERT_NE(world->Find("Thing"), nullptr);
    ASSERT_NE(Page(), nullptr);
    // Game time stands still at scale 0, so only real time can carry the two-second video to its
    // reward. The click below has to work under the same pause.
    Seconds(2.1);
    EXPECT_EQ(counts.rewards, 1);
    EXPECT_TRUE(ui->Click("HouseAd/Video/Close"));
    Frames(1);
    EXPECT_EQ(counts.closed, 1);
    std::filesystem::remove_all(folder);
}

TEST_F(HouseAdsTest, InterstitialsPromoteTheProductsOfTheFeedInTurn) {
    std::filesystem::create_directories(folder);
    const auto feed = folder / "feed.json";
    // "Bad" has a text where a number belongs; such an entry is skipped and doesn't spoil the rest
    // of the feed.
    std::ofstream(feed) << R"({"tanks": [{"name": "Wasp", "price": 800},
                                         {"name": "Bad", "price": "free"},
                                         {"name": "Rhino", "price": 12500}]})";
    HouseAdsSettings settings;
    settings.productFeed = feed;
    // Replaces the world from SetUp, because the feed path is handed over when the service is
    // constructed.
    Make(settings);
    std::vector<std::string> names;
    std::vector<std::string> prices;
    // Three ads over two usable products, so the third has to wrap round to the first. The turn is
    // kept across ad objects, since each round creates a new one.
    for (int i = 0; i < 3; ++i) {
        auto ad = ads->CreateInterstitialAd("unit-i");
        ad->LoadAd(engine::ads::AdRequest::Default());
        Seconds(1.1);
        ad->Show();
        names.push_back(world->Find("HouseAd/Card/Name")->GetComponent<engine::Text>()->text);
        prices.push_back(
            world->Find("HouseAd/Card/Price/Amount")->GetComponent<engine::Text>()->text);
        // The close button works only after three seconds, and the page has to be gone before the
        // next round shows its own.
        Seconds(3.1);
        ASSERT_TRUE(ui->Click("HouseAd/Card/Close"));
        Frames(1);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Wasp", "Rhino", "Wasp"}));
    // Thousands are set apart by a space: 12500 reads "12 500", while 800 stays as it is.
    EXPECT_EQ(prices, (std::vector<std::string>{"800", "12 500", "800"}));
    std::filesystem::remove_all(folder);
}

TEST_F(HouseAdsTest, AdObjectsOutlivingTheServiceAreHarmless) {
    auto ad = ads->CreateRewardedAd("unit-r");
    // Destroys the service while the test still holds the ad. LoadAd and Show must then do
    // nothing, and ads and ui may not be touched any more.
    world.reset();
    ad->LoadAd(engine::ads::AdRequest::Default());
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded());
}

TEST(MainThreadQueueTest, CallsPostedFromOtherThreadsRunOnTheDrainingThreadInOrder) {
    engine::ads::MainThreadQueue queue;
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<int> ran{0};
    // A plain vector is enough: the calls that write to it run on the draining thread, not on the
    // worker that posts them.
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            // The index is captured by value, because the loop has long finished when the call
            // runs.
            queue.Post([&, i] {
                EXPECT_EQ(std::this_thread::get_id(), main);
                order.push_back(i);
                ++ran;
            });
        }
    });
    // Joining first puts all 100 calls in the queue, so the zero below can't come from a worker
    // that hasn't started.
    worker.join();
    EXPECT_EQ(ran.load(), 0);  // nothing runs until the main thread drains
    // Queued behind the 100 calls, this one posts and drains from within a drain. If the inner
    // Drain ran anything, 1000 would already be in the list and its size would be 101.
    queue.Post([&] {
        queue.Post([&] { order.push_back(1000); });  // waits for the next drain
        queue.Drain();                               // nested: does nothing
    });
    queue.Drain();
    EXPECT_EQ(ran.load(), 100);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    }
    // The call posted during the drain is the one left over; the second drain runs it.
    EXPECT_EQ(queue.pending(), 1u);
    queue.Drain();
    EXPECT_EQ(order.back(), 1000);
}

}  // namespace
