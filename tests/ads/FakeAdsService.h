#pragma once

#include "platform/ads/AdsService.h"
#include "platform/scene/WorldSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

/// A scripted ads service for tests: nothing happens until the test says so. It records every
/// ad object made and every load, and lets the test finish loads, close ads and grant
/// rewards; events are raised at once, as a real service's main-thread hand-over would.
class FakeAdsService final : public engine::WorldSystem, public engine::ads::AdsService {
  public:
    /// An ad object of either kind, with what happened to it.
    template <class Base>
    class FakeAd final : public Base {
      public:
        explicit FakeAd(std::string unit) : unitId(std::move(unit)) {}
        std::string unitId;
        int loads = 0;
        int shows = 0;
        bool loaded = false;

        void LoadAd(const engine::ads::AdRequest&) override { ++loads; }
        bool IsLoaded() const override { return loaded; }
        void Show() override {
            ++shows;
            loaded = false;
        }

        /// Ends the running load with an ad.
        void FinishLoad() { loaded = true; }
        /// Ends the running load without one.
        void FailLoad(const engine::ads::LoadAdError& error) {
            loaded = false;
            this->OnAdFailedToLoad.Invoke(error);
        }
        /// The user closes the shown ad.
        void Close() { this->OnAdClosed.Invoke(); }
    };
    using Interstitial = FakeAd<engine::ads::InterstitialAd>;
    using Rewarded = FakeAd<engine::ads::RewardedAd>;

    void Initialize(std::function<void(const engine::ads::InitializationStatus&)> done) override {
        ++initializeCalls;
        onInitialized = std::move(done);
    }
    std::shared_ptr<engine::ads::InterstitialAd> CreateInterstitialAd(
        std::string_view unit) override {
        interstitials.push_back(std::make_shared<Interstitial>(std::string(unit)));
        return interstitials.back();
    }
    std::shared_ptr<engine::ads::RewardedAd> CreateRewardedAd(std::string_view unit) override {
        rewardeds.push_back(std::make_shared<Rewarded>(std::string(unit)));
        return rewardeds.back();
    }

    /// Completes Initialize with a status of this text.
    void CompleteInit(const std::string& text = "fake ads ready") {
        engine::ads::InitializationStatus status{true, text};
        if (onInitialized) {
            onInitialized(status);
        }
    }
    /// The rewarded ad grants its reward.
    static void Earn(Rewarded& ad, const std::string& type = "coins", double amount = 5000) {
        ad.OnUserEarnedReward.Invoke(engine::ads::Reward{type, amount});
    }

    int initializeCalls = 0;
    std::function<void(const engine::ads::InitializationStatus&)> onInitialized;
    std::vector<std::shared_ptr<Interstitial>> interstitials;
    std::vector<std::shared_ptr<Rewarded>> rewardeds;
};
