/*
 * Runs two ad cycles side by side, each made of request, load, show and replacement. Nothing is
 * requested by Init until the service reports that its start has completed; each request then
 * makes a fresh ad object, hooks up its events and loads it. A failed load only sets a flag, which
 * the next readiness query turns into a new request. The cycles differ in when the replacement
 * comes: right after showing for the interstitial, on closing for the rewarded ad.
 */
#include "ads/AdManager.h"

#include "platform/ads/AdsService.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

using engine::Log;

void AdManager::Init() {
    Log::Info("Init AdManager");
    engine::ads::AdsService* service = engine::ads::AdsService::Find(world());
    if (service == nullptr) {
        Log::Warning("AdManager: no ads service in this world; advertisements stay off");
        return;
    }
    // The completion may come after this manager is gone: hold it weakly.
    service->Initialize(
        [self = engine::Ref<AdManager>(this)](const engine::ads::InitializationStatus& status) {
            if (!self) {
                return;
            }
            // The status is logged but not tested: both requests go out whatever it says.
            Log::Info(status.ToString());
            self->RequestInterstitialAd();
            self->RequestRewardedAd();
        });
}

void AdManager::RequestInterstitialAd() {
    engine::ads::AdsService* service = engine::ads::AdsService::Find(world());
    if (service == nullptr) {
        return;
    }
    // Cleared before the load begins, so that a failure reported during LoadAd itself is not wiped
    // out.
    interstitialAdLoadFailed = false;
    interstitialAd = service->CreateInterstitialAd(interstitialId);
    // Subscribed with this manager as owner: a shown ad that outlives the manager (or an
    // ad already replaced) never calls into it once it is gone.
    interstitialAd->OnAdClosed.Subscribe(*this, [this] { OnInterstitialAdClosed(); });
    interstitialAd->OnAdFailedToLoad.Subscribe(
        *this,
        [this](const engine::ads::LoadAdError& error) { InterstitialAd_OnAdFailedToLoad(error); });
    interstitialAd->LoadAd(engine::ads::AdRequest::Default());
    Log::Info("请求插页广告");
}

void AdManager::OnInterstitialAdClosed() {
    if (OnIniterstitialAdClosed.HasSubscribers()) {
        OnIniterstitialAdClosed.Invoke();
    }
}

void AdManager::InterstitialAd_OnAdFailedToLoad(const engine::ads::LoadAdError& error) {
    interstitialAdLoadFailed = true;
    // The response info can be null; the log line then ends after its prefix.
    const engine::ads::ResponseInfo* info = error.GetResponseInfo();
    Log::Info("插页广告加载失败：" + (info != nullptr ? info->ToString() : std::string()));
}

bool AdManager::IsInterstitialAdReady() {
    if (interstitialAd == nullptr) {
        Log::Info("插页广告未完成初始化");
        return false;
    }
    if (interstitialAd->IsLoaded()) {
        Log::Info("插页广告就绪");
        return true;
    }
    Log::Info("插页广告未就绪");
    if (interstitialAdLoadFailed) {
        // The answer is still false this time; a later query sees whether the new ad has loaded.
        // While a load is merely pending the flag is false, so polling does not replace the ad
        // under way.
        RequestInterstitialAd();
    }
    return false;
}

void AdManager::ShowInterstitialAd() {
    Log::Info("显示插页广告");
    if (interstitialAd == nullptr) {
        return;  // not started yet: nothing to show or reload
    }
    // Show comes first because the request puts a new ad into the same pointer.
    interstitialAd->Show();
    RequestInterstitialAd();
}

void AdManager::RequestRewardedAd() {
    engine::ads::AdsService* service = engine::ads::AdsService::Find(world());
    if (service == nullptr) {
        return;
    }
    rewardedAdLoadFailed = false;
    rewardedAd = service->CreateRewardedAd(rewardedId);
    rewardedAd->OnUserEarnedReward.Subscribe(
        *this, [this](const engine::ads::Reward& reward) { OnUserEarnedReward(reward); });
    rewardedAd->OnAdClosed.Subscribe(*this, [this] { OnRewardedAdClosed(); });
    rewardedAd->OnAdFailedToLoad.Subscribe(*this, [this](const engine::ads::LoadAdError& error) {
        RewardedAd_OnAdFailedToLoad(error);
    });
    rewardedAd->LoadAd(engine::ads::AdRequest::Default());
    Log::Info("请求激励广告");
}

bool AdManager::IsRewardedAdReady() {
    if (rewardedAd == nullptr) {
        Log::Info("激励广告未完成初始化");
        return false;
    }
    if (rewardedAd->IsLoaded()) {
        Log::Info("激励广告就绪");
        return true;
    }
    Log::Info("激励广告未就绪");
    if (rewardedAdLoadFailed) {
        // As with the interstitial, only a failed load is replaced; one still pending is left to
        // finish.
        RequestRewardedAd();
    }
    return false;
}

void AdManager::ShowRewardedAd() {
    Log::Info("显示激励广告");
    if (rewardedAd != nullptr) {
        rewardedAd->Show();
    }
}

void AdManager::OnUserEarnedReward(const engine::ads::Reward& reward) {
    Log::Info("{}:{}", reward.type, reward.amount);
    if (OnRewardedVideoAdFinished.HasSubscribers()) {
        // Subscribers get no reward details: type and amount go only to the log.
        OnRewardedVideoAdFinished.Invoke();
    }
}

void AdManager::OnRewardedAdClosed() {
    RequestRewardedAd();
}

void AdManager::RewardedAd_OnAdFailedToLoad(const engine::ads::LoadAdError& error) {
    rewardedAdLoadFailed = true;
    Log::Info("激励广告加载失败：" + error.GetMessage());
}
