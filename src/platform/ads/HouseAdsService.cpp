/*
 * Runs house ads on its own clock, now_, which PollInput advances by each frame's unscaled time.
 * StartLoad and ShowAd take requests from ad objects, and the page reports back through PageEarned
 * and PageClosed. The slot's state gates each step: Loading becomes Loaded or Failed, and only
 * Loaded can become Showing, then Shown. Callbacks and events are never called directly but posted
 * to queue_, which PollInput drains as its last step, after start-ups and loads have been settled.
 */
#include "platform/ads/HouseAdsService.h"

#include "platform/ads/HouseAdPage.h"
#include "platform/ads/HouseInterstitialAd.h"
#include "platform/ads/HouseRewardedAd.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

#include <fmt/format.h>

namespace engine::ads {

// Ad objects hold alive_ as a weak pointer. It expires with the service, which is how their
// service() turns null; the integer itself carries no meaning.
HouseAdsService::HouseAdsService(World& world, HouseAdsSettings settings)
    : world_(&world), settings_(std::move(settings)), alive_(std::make_shared<int>(0)) {}

HouseAdsService::~HouseAdsService() = default;

void HouseAdsService::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    // Each call adds its own entry, so calling twice completes twice, each with its own due time.
    inits_.push_back({now_ + settings_.initTime, std::move(onComplete)});
}

std::shared_ptr<InterstitialAd> HouseAdsService::CreateInterstitialAd(std::string_view adUnitId) {
    return std::make_shared<HouseInterstitialAd>(*this, alive_, HouseAdSlot::Kind::Interstitial,
                                                 std::string(adUnitId));
}

std::shared_ptr<RewardedAd> HouseAdsService::CreateRewardedAd(std::string_view adUnitId) {
    return std::make_shared<HouseRewardedAd>(*this, alive_, HouseAdSlot::Kind::Rewarded,
                                             std::string(adUnitId));
}

HouseAdPage* HouseAdsService::page() const {
    return page_.get();
}

void HouseAdsService::StartLoad(std::shared_ptr<HouseAdSlot> slot) {
    using State = HouseAdSlot::State;
    // A second entry in loading_ for the same slot must not arise, and a loaded or showing ad must
    // not lose its state. Failed and Shown slots pass, so an ad object can be loaded again.
    if (slot->state() == State::Loading || slot->state() == State::Loaded ||
        slot->state() == State::Showing) {
        Log::Warning(
            "House ads: a load for '{}' was asked while one is loaded or under way; "
            "ignored",
            slot->unitId());
        return;
    }
    ++loadsStarted_;
    slot->SetState(State::Loading);
    slot->SetLoadDue(now_ + settings_.latency);
    // Kept as a weak pointer, so a running load does not keep alive an ad object the game has
    // dropped.
    loading_.push_back(slot);
}

void HouseAdsService::FinishLoad(const std::shared_ptr<HouseAdSlot>& slot) {
    using State = HouseAdSlot::State;
    using Failure = HouseAdsSettings::Failure;
    // Counts finished loads of this unit, filled or not, so units do not disturb each other's
    // EveryNth rhythm.
    const int n = ++loadsPerUnit_[slot->unitId()];
    ResponseInfo response{"HouseAds", fmt::format("house-{}", ++responses_)};
    LoadAdError error;
    bool filled = false;
    // Tested before the fill rule, so an empty id fails even with Fill::Always.
    if (slot->unitId().empty()) {
        error = {1, "Invalid request: the ad unit id is empty.", response};
    } else {
        switch (settings_.fill) {
            case HouseAdsSettings::Fill::Always:
                filled = true;
                break;
            case HouseAdsSettings::Fill::Never:
                break;
            case HouseAdsSettings::Fill::EveryNth:
                // With fillEvery 3, loads 1 and 2 leave remainders 1 and 2 and fail, and load 3
                // leaves 0 and fills. fillEvery must not be zero; Apply accepts 1 to 1000.
                filled = n % settings_.fillEvery == 0;
                break;
        }
        if (!filled) {
            switch (settings_.failure) {
                case Failure::NoFill:
                    error = {3, "No fill: the house has no ad for this unit right now.", response};
                    break;
                case Failure::Network:
                    // The request never reached a server: no response to report.
                    error = {2, "Network error: the ad server could not be reached.", {}};
                    break;
                case Failure::Internal:
                    error = {0, "Internal error.", response};
                    break;
            }
        }
    }
    if (filled) {
        slot->SetState(State::Loaded);
        return;
    }
    slot->SetState(State::Failed);
    // The lambda's shared pointer keeps the ad object alive until its handler has run. The state
    // is already Failed by then, so the handler may start a new load.
    queue_.Post([slot, error] { slot->RaiseFailedToLoad(error); });
}

// Returns the next product in rotation, or null when there is none. The list is not changed after
// the first call, so the returned pointer stays valid as long as the service.
const HouseAdProduct* HouseAdsService::NextProduct() {
    if (!productsRead_) {
        // Set before reading, so a missing or bad feed is tried and warned about once, not at
        // every interstitial.
        productsRead_ = true;
        if (!settings_.productFeed.empty()) {
            std::string reason;
            auto feed = Json::ParseFile(settings_.productFeed, reason);
            const Value* list = feed ? feed->Find(settings_.productList) : nullptr;
            if (list != nullptr && list->isArray()) {
                for (const Value& item : list->asArray()) {
                    const Value* name = item.Find(settings_.productName);
                    const Value* price = item.Find(settings_.productPrice);
                    // An unfit item is skipped on its own and the rest still count. The bounds
                    // also make the cast to int lossless.
                    if (name != nullptr && name->isString() && price != nullptr && price->isInt() &&
                        price->asInt() > 0 && price->asInt() < INT32_MAX) {
                        products_.push_back({name->asString(), static_cast<int>(price->asInt())});
                    }
                }
            }
            if (products_.empty()) {
                Log::Warning(
                    "House ads: no products in '{}' ({}); interstitials show the game",
                    settings_.productFeed.string(),
                    reason.empty() ? "no usable \"" + settings_.productList + "\"" : reason);
            }
        }
    }
    if (products_.empty()) {
        return nullptr;
    }
    // With three products the index runs 0, 1, 2, 0. Refused shows do not use up a turn, because
    // ShowAd calls this after its checks.
    return &products_[static_cast<size_t>(promotions_++) % products_.size()];
}

void HouseAdsService::ShowAd(std::shared_ptr<HouseAdSlot> slot) {
    using State = HouseAdSlot::State;
    if (slot->state() != State::Loaded) {
        Log::Warning("House ads: Show() on an ad for '{}' that has not loaded; ignored",
                     slot->unitId());
        return;
    }
    // The refused slot stays Loaded, so it can be shown once the current page has closed.
    if (page_) {
        Log::Warning("House ads: Show() while another ad is on screen; ignored");
        return;
    }
    slot->SetState(State::Showing);
    const HouseAdProduct* product =
        slot->kind() == HouseAdSlot::Kind::Interstitial ? NextProduct() : nullptr;
    // The slot is moved into the page here, so its state and kind have to be dealt with first.
    page_ = &HouseAdPage::Open(*world_, *this, std::move(slot), settings_, product);
}

void HouseAdsService::PageEarned(const std::shared_ptr<HouseAdSlot>& slot) {
    const Reward reward{settings_.rewardType, settings_.rewardAmount};
    // The reward is copied now, so later changes to the settings do not alter one already earned.
    queue_.Post([slot, reward] { slot->RaiseEarnedReward(reward); });
}

void HouseAdsService::PageClosed(const std::shared_ptr<HouseAdSlot>& slot, GameObject& pageRoot) {
    slot->SetState(HouseAdSlot::State::Shown);
    world_->Destroy(pageRoot);
    // Cleared before the close event can run, so a handler for it may show another ad at once.
    page_.reset();
    queue_.Post([slot] { slot->RaiseClosed(); });
}

void HouseAdsService::PollInput(World& world) {
    now_ += world.time().unscaledDeltaTime();
    // Start-up completions, in the order asked for.
    for (size_t i = 0; i < inits_.size();) {
        // The small tolerance absorbs rounding: ten frames of 0.1 s add up to slightly less than
        // 1.0, yet must complete a one-second wait on the tenth frame.
        if (inits_[i].due <= now_ + 1e-9) {
            InitializationStatus status;
            status.ready = true;
            status.description = "HouseAds ready: local house ads, " + settings_.Describe();
            initialised_ = true;
            queue_.Post([status, done = std::move(inits_[i].onComplete)] {
                if (done) {
                    done(status);
                }
            });
            // Erasing moves the next entry into position i, so i advances only when an entry is
            // kept.
            inits_.erase(inits_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Loads that are due, in the order they were started; ad objects dropped meanwhile go.
    due_.clear();
    for (size_t i = 0; i < loading_.size();) {
        std::shared_ptr<HouseAdSlot> slot = loading_[i].lock();
        if (slot == nullptr || slot->state() != HouseAdSlot::State::Loading) {
            loading_.erase(loading_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (slot->loadDue() <= now_ + 1e-9) {
            // Due slots are gathered first and finished after the scan. The strong reference keeps
            // each ad object alive in between.
            due_.push_back(std::move(slot));
            loading_.erase(loading_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (const auto& slot : due_) {
        FinishLoad(slot);
    }
    due_.clear();
    // Comes last so that results settled in this call go out in it too, along with whatever was
    // posted since the previous drain.
    queue_.Drain();
}

}  // namespace engine::ads
