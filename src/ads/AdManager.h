#pragma once

#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <memory>
#include <string>

/// Keeps one interstitial and one rewarded advertisement loaded through the platform's ads
/// service, answers readiness queries (asking again after a failed load), shows them, and
/// passes the service's events on as two notifications of its own. A child of the game
/// root, which calls Init once.
class AdManager : public engine::Component {
  public:
    /// Raised when an interstitial has been closed.
    engine::Event<> OnIniterstitialAdClosed;
    /// Raised when the user has earned a rewarded video's reward.
    engine::Event<> OnRewardedVideoAdFinished;
    /// The interstitial ad-unit identifier (a setting).
    std::string interstitialId;
    /// The rewarded ad-unit identifier (a setting).
    std::string rewardedId;
    /// The current interstitial; null until the service has started.
    std::shared_ptr<engine::ads::InterstitialAd> interstitialAd;
    /// The current rewarded ad; null until the service has started.
    std::shared_ptr<engine::ads::RewardedAd> rewardedAd;
    /// The last interstitial load failed.
    bool interstitialAdLoadFailed = false;
    /// The last rewarded load failed.
    bool rewardedAdLoadFailed = false;

    static void DeclareFields(engine::FieldList<AdManager>& f) {
        f("interstitialId", &AdManager::interstitialId)("rewardedId", &AdManager::rewardedId)(
            "interstitialAdLoadFailed", &AdManager::interstitialAdLoadFailed)(
            "rewardedAdLoadFailed", &AdManager::rewardedAdLoadFailed);
        f.Op("IsInterstitialAdReady", &AdManager::IsInterstitialAdReady)
            .Op("ShowInterstitialAd", &AdManager::ShowInterstitialAd)
            .Op("IsRewardedAdReady", &AdManager::IsRewardedAdReady)
            .Op("ShowRewardedAd", &AdManager::ShowRewardedAd)
            .Op("RequestRewardedAd", &AdManager::RequestRewardedAd);
    }

    /// Called once by the game root: starts the ads service and, once it is up, loads one
    /// ad of each kind.
    void Init();
    /// True when an interstitial has loaded; asks for a new one after a failed load.
    bool IsInterstitialAdReady();
    /// Shows the interstitial and at once starts loading the next one.
    void ShowInterstitialAd();
    /// True when a rewarded ad has loaded; asks for a new one after a failed load.
    bool IsRewardedAdReady();
    /// Shows the rewarded ad.
    void ShowRewardedAd();
    /// Replaces the rewarded ad with a new one and loads it.
    void RequestRewardedAd();

  private:
    void RequestInterstitialAd();
    void OnInterstitialAdClosed();
    void InterstitialAd_OnAdFailedToLoad(const engine::ads::LoadAdError& error);
    void OnUserEarnedReward(const engine::ads::Reward& reward);
    void OnRewardedAdClosed();
    void RewardedAd_OnAdFailedToLoad(const engine::ads::LoadAdError& error);
};
