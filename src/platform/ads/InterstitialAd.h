#pragma once

#include "platform/ads/AdRequest.h"
#include "platform/ads/LoadAdError.h"
#include "platform/core/Event.h"

namespace engine::ads {

/// One full-screen advertisement for one ad unit: load it, ask whether it has loaded, show it
/// once. Its events are raised on the main thread, between frames' updates, never inside a
/// call on the ad itself.
class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;

    /// Raised when the shown ad has been closed by the user.
    Event<> OnAdClosed;
    /// Raised when a load ended without an ad.
    Event<const LoadAdError&> OnAdFailedToLoad;

    /// Starts loading; a load ends loaded or with OnAdFailedToLoad.
    virtual void LoadAd(const AdRequest& request) = 0;
    /// True once a load has finished with an ad that has not been shown yet.
    virtual bool IsLoaded() const = 0;
    /// Shows the loaded ad over the game; OnAdClosed follows when it is closed.
    virtual void Show() = 0;
};

}  // namespace engine::ads
