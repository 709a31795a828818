#pragma once

#include "platform/ads/InitializationStatus.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"

#include <functional>
#include <memory>
#include <string_view>

namespace engine {
class World;
}

namespace engine::ads {

/// The mobile advertising service: start it once, then make interstitial and rewarded ad
/// objects per ad unit. Every callback and event reaches game code on the main thread.
/// A world holds its service as a system; `Find` looks it up.
class AdsService {
  public:
    virtual ~AdsService() = default;

    /// Starts the service; `onComplete` is called once, later, with its status.
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    /// A new interstitial ad object for an ad unit.
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string_view adUnitId) = 0;
    /// A new rewarded ad object for an ad unit.
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) = 0;

    /// The service added to a world, or null.
    static AdsService* Find(const World& world);
};

}  // namespace engine::ads
