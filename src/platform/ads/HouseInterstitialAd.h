#pragma once

#include "platform/ads/HouseAdSlot.h"
#include "platform/ads/InterstitialAd.h"

#include <memory>

namespace engine::ads {

/// An interstitial of the house-ads service: a full-screen page promoting one of the game's
/// products, closable after a few seconds.
class HouseInterstitialAd final : public InterstitialAd,
                                  public HouseAdSlot,
                                  public std::enable_shared_from_this<HouseInterstitialAd> {
  public:
    using HouseAdSlot::HouseAdSlot;

    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() const override { return state() == State::Loaded; }
    void Show() override;

    void RaiseFailedToLoad(const LoadAdError& error) override { OnAdFailedToLoad.Invoke(error); }
    void RaiseClosed() override { OnAdClosed.Invoke(); }
};

}  // namespace engine::ads
