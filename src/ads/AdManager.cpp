#include "ads/AdManager.h"

#include "platform/core/Log.h"

// No ads service is connected yet: there is nothing to initialise and no ad to load.
void AdManager::Init() {
    engine::Log::Info("Init AdManager");
}

bool AdManager::IsInterstitialAdReady() {
    // The service never finished initialising, so there is no interstitial object.
    engine::Log::Info("插页广告未完成初始化");
    return false;
}

void AdManager::ShowInterstitialAd() {
    engine::Log::Info("显示插页广告");
}
