#pragma once

#include "platform/ads/HouseAdSlot.h"
#include "platform/ads/RewardedAd.h"

#include <memory>

namespace engine::ads {

/// A rewarded video of the house-ads service: a full-screen "video" page with a count-down;
/// watching it to the end earns the reward, closing it early forfeits it.
class HouseRewardedAd final : public RewardedAd,
                              public HouseAdSlot,
                              public std::enable_shared_from_this<HouseRewardedAd> {
  public:
    using HouseAdSlot::HouseAdSlot;

    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() const override { return state() == State::Loaded; }
    void Show() override;

    void RaiseFailedToLoad(const LoadAdError& error) override { OnAdFailedToLoad.Invoke(error); }
    void RaiseClosed() override { OnAdClosed.Invoke(); }
    void RaiseEarnedReward(const Reward& reward) override { OnUserEarnedReward.Invoke(reward); }
};

}  // namespace engine::ads
