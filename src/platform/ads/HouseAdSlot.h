#pragma once

#include "platform/ads/LoadAdError.h"
#include "platform/ads/Reward.h"

#include <memory>
#include <string>

namespace engine::ads {

class HouseAdsService;

/// The state one house ad object shares with the house-ads service: which unit it is for,
/// where its load stands, and how the service raises its events.
class HouseAdSlot {
  public:
    /// Kind of advertisement.
    enum class Kind { Interstitial, Rewarded };
    /// Where the ad object stands.
    enum class State { Idle, Loading, Loaded, Failed, Showing, Shown };

    HouseAdSlot(HouseAdsService& service, std::weak_ptr<void> serviceAlive, Kind kind,
                std::string unitId)
        : service_(&service),
          serviceAlive_(std::move(serviceAlive)),
          kind_(kind),
          unitId_(std::move(unitId)) {}
    virtual ~HouseAdSlot() = default;

    Kind kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }
    State state() const { return state_; }
    void SetState(State state) { state_ = state; }
    /// Real time at which a running load ends.
    double loadDue() const { return loadDue_; }
    void SetLoadDue(double time) { loadDue_ = time; }

    /// The service, or null once it is gone.
    HouseAdsService* service() const { return serviceAlive_.expired() ? nullptr : service_; }

    /// Raise the ad object's events (called by the service on the main thread).
    virtual void RaiseFailedToLoad(const LoadAdError& error) = 0;
    virtual void RaiseClosed() = 0;
    virtual void RaiseEarnedReward(const Reward& reward) { (void)reward; }

  private:
    HouseAdsService* service_;
    std::weak_ptr<void> serviceAlive_;
    Kind kind_;
    std::string unitId_;
    State state_ = State::Idle;
    double loadDue_ = 0.0;
};

}  // namespace engine::ads
