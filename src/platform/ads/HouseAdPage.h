#pragma once

#include "platform/ads/HouseAdSlot.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Panel;
class Text;
class UiRect;
class World;
}  // namespace engine

namespace engine::ads {

class HouseAdsService;
struct HouseAdProduct;
struct HouseAdsSettings;

/// The full-screen page of a house ad, on its own top canvas that survives scene loads and
/// swallows every touch. An interstitial promotes a product and can be closed once its
/// delay is over; a rewarded "video" counts down, earns the reward at its end, and may be
/// closed at any time (early: no reward). Runs on real time, paused game or not.
class HouseAdPage : public Component {
  public:
    /// Sort order of the page's canvas: above every game canvas.
    static constexpr int kSortOrder = 32000;

    /// Builds the page for a shown ad on a new root object "HouseAd".
    static HouseAdPage& Open(World& world, HouseAdsService& service,
                             std::shared_ptr<HouseAdSlot> slot, const HouseAdsSettings& settings,
                             const HouseAdProduct* product);

    /// Seconds the page has been up.
    float elapsed() const { return elapsed_; }
    /// The close button can be pressed.
    bool closable() const;
    /// The video has run to its end (rewarded pages).
    bool rewardEarned() const { return earned_; }
    /// The kind of ad shown.
    HouseAdSlot::Kind kind() const { return slot_->kind(); }
    /// The close button.
    Button* closeButton() const { return close_; }

  protected:
    void Update() override;

  private:
    void BuildInterstitial(const HouseAdProduct* product);
    void BuildRewarded();
    void OnClose();
    void Refresh();

    HouseAdsService* service_ = nullptr;
    std::shared_ptr<HouseAdSlot> slot_;
    float elapsed_ = 0.0f;
    float duration_ = 15.0f;  // video length, or the interstitial's close delay
    bool earned_ = false;
    bool closed_ = false;
    int shownCount_ = -1;
    int shownLine_ = -1;
    Button* close_ = nullptr;
    Text* closeCount_ = nullptr;
    Image* closeIcon_ = nullptr;
    Text* timer_ = nullptr;
    Panel* timerPill_ = nullptr;
    Text* hint_ = nullptr;
    Text* tagline_ = nullptr;
    UiRect* progress_ = nullptr;
    UiRect* tank_ = nullptr;
    UiRect* shell_ = nullptr;
    std::array<UiRect*, 3> clouds_{};
    std::array<char, 32> buffer_{};
};

}  // namespace engine::ads
