#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <string>

/// The advertising service's front: rewarded and interstitial advertisements. No ads
/// service is connected yet, so no ad is ever ready.
class AdManager : public engine::Component {
  public:
    /// Raised when an interstitial ad has been closed.
    engine::Event<> OnIniterstitialAdClosed;
    /// Raised when the user has earned a rewarded video's reward.
    engine::Event<> OnRewardedVideoAdFinished;
    /// Ad-unit identifiers.
    std::string interstitialId;
    std::string rewardedId;
    /// The last load of each kind failed.
    bool interstitialAdLoadFailed = false;
    bool rewardedAdLoadFailed = false;

    static void DeclareFields(engine::FieldList<AdManager>& f) {
        f("interstitialId", &AdManager::interstitialId)("rewardedId", &AdManager::rewardedId)(
            "interstitialAdLoadFailed", &AdManager::interstitialAdLoadFailed)(
            "rewardedAdLoadFailed", &AdManager::rewardedAdLoadFailed);
        f.Op("IsInterstitialAdReady", &AdManager::IsInterstitialAdReady)
            .Op("ShowInterstitialAd", &AdManager::ShowInterstitialAd);
    }

    /// Called once by the game root.
    void Init();
    /// True when an interstitial ad is loaded; never, until an ads service is connected.
    bool IsInterstitialAdReady();
    /// Shows the loaded interstitial ad.
    void ShowInterstitialAd();
};
