#pragma once

#include "platform/ads/AdsService.h"
#include "platform/ads/HouseAdSlot.h"
#include "platform/ads/HouseAdsSettings.h"
#include "platform/ads/MainThreadQueue.h"
#include "platform/core/Object.h"
#include "platform/scene/WorldSystem.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::ads {

class HouseAdPage;

/// A product an interstitial promotes.
struct HouseAdProduct {
    std::string name;
    int price = 0;
};

/// The ads service that works on every machine: no network, no outside SDK. Its ads are the
/// game's own full-screen pages drawn over everything (a product promotion; a 15-second
/// "video" with a count-down). Start-up and load times, which loads fill and how unfilled
/// loads fail come from its settings. Everything runs on the main thread: timers advance
/// with real frame time before the frame's updates, and every callback and event goes
/// through a main-thread queue, so it reaches the game at the start of a later frame.
class HouseAdsService final : public WorldSystem, public AdsService {
  public:
    explicit HouseAdsService(World& world, HouseAdsSettings settings = {});
    ~HouseAdsService() override;
    HouseAdsService(const HouseAdsService&) = delete;
    HouseAdsService& operator=(const HouseAdsService&) = delete;

    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string_view adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;

    /// Advances start-up and loads by the frame's real time, then hands queued callbacks to
    /// the game.
    void PollInput(World& world) override;

    /// The settings in force (changes apply to later loads and pages).
    HouseAdsSettings& settings() { return settings_; }
    /// True once an Initialize has completed.
    bool initialised() const { return initialised_; }
    /// The page on screen, or null.
    HouseAdPage* page() const;
    /// Loads started so far, over every ad unit.
    int loadsStarted() const { return loadsStarted_; }

    /// Ad objects call these.
    void StartLoad(std::shared_ptr<HouseAdSlot> slot);
    void ShowAd(std::shared_ptr<HouseAdSlot> slot);
    /// The page calls these: the video reached its end; the user closed the page.
    void PageEarned(const std::shared_ptr<HouseAdSlot>& slot);
    void PageClosed(const std::shared_ptr<HouseAdSlot>& slot, GameObject& pageRoot);

  private:
    struct PendingInit {
        double due;
        std::function<void(const InitializationStatus&)> onComplete;
    };
    void FinishLoad(const std::shared_ptr<HouseAdSlot>& slot);
    const HouseAdProduct* NextProduct();

    World* world_;
    HouseAdsSettings settings_;
    MainThreadQueue queue_;
    std::shared_ptr<int> alive_;
    double now_ = 0.0;
    bool initialised_ = false;
    std::vector<PendingInit> inits_;
    std::vector<std::weak_ptr<HouseAdSlot>> loading_;
    std::vector<std::shared_ptr<HouseAdSlot>> due_;  // scratch for loads ending this frame
    std::map<std::string, int, std::less<>> loadsPerUnit_;
    int loadsStarted_ = 0;
    int responses_ = 0;
    Ref<HouseAdPage> page_;
    std::vector<HouseAdProduct> products_;
    bool productsRead_ = false;
    int promotions_ = 0;
};

}  // namespace engine::ads
