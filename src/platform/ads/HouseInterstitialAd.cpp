/*
 * Forwards loading and showing to the service, passing shared ownership of itself, so it must be
 * held by a shared_ptr; once the service is gone both calls do nothing.
 */
#include "platform/ads/HouseInterstitialAd.h"

#include "platform/ads/HouseAdsService.h"

namespace engine::ads {

void HouseInterstitialAd::LoadAd(const AdRequest& request) {
    (void)request;
    if (HouseAdsService* s = service()) {
        s->StartLoad(shared_from_this());
    }
}

void HouseInterstitialAd::Show() {
    if (HouseAdsService* s = service()) {
        s->ShowAd(shared_from_this());
    }
}

}  // namespace engine::ads
