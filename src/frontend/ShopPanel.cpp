#include "frontend/ShopPanel.h"

#include "ads/AdManager.h"
#include "core/DataManager.h"
#include "core/GameRoot.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace {

AdManager* Ads() {
    return GameRoot::Instance != nullptr ? GameRoot::Instance->AdManager() : nullptr;
}

engine::UiRect* RectOf(const engine::Ref<engine::Text>& text) {
    return text ? text->GetComponent<engine::UiRect>() : nullptr;
}

}  // namespace

void ShopPanel::Awake() {
    if (videosButton) {
        videosButton->onClick.Subscribe(*this, [this] { OnVideoClicked(); });
        if (engine::Transform* child = videosButton->transform().Find("Text")) {
            videosText = child->gameObject().GetComponent<engine::Text>();
        }
    }
    if (engine::UiRect* rect = RectOf(addCoinsText)) {
        startPos = rect->position();
    }
    // Released when the panel is destroyed: the ad manager outlives the menu scene, and a
    // panel that is gone must neither hear of a reward nor pay it.
    if (AdManager* ads = Ads()) {
        subscription_ = ads->OnRewardedVideoAdFinished.Subscribe(
            *this, [this] { AdManager_OnRewardedVideoAdFinished(); });
    }
}

void ShopPanel::OnEnable() {
    if (videosButton) {
        AdManager* ads = Ads();
        videosButton->SetInteractable(ads != nullptr && ads->IsRewardedAdReady());
    }
}

void ShopPanel::OnDestroy() {
    if (AdManager* ads = Ads(); ads != nullptr && subscription_ != 0) {
        ads->OnRewardedVideoAdFinished.Unsubscribe(subscription_);
    }
    subscription_ = 0;
}

void ShopPanel::OnVideoClicked() {
    if (AdManager* ads = Ads()) {
        ads->ShowRewardedAd();
    }
    if (videosButton) {
        videosButton->SetInteractable(false);
    }
}

void ShopPanel::AdManager_OnRewardedVideoAdFinished() {
    engine::Log::Info("看完广告奖励");
    if (GameRoot::Instance != nullptr && GameRoot::Instance->Data() != nullptr) {
        GameRoot::Instance->Data()->AddCoins(videoCoins);
    }
    ShowTip(videoCoins);
}

void ShopPanel::ShowTip(int coin) {
    if (!addCoinsText) {
        return;
    }
    addCoinsText->SetText("+" + std::to_string(coin));
    engine::UiRect* rect = RectOf(addCoinsText);
    if (rect == nullptr) {
        return;
    }
    tip_.Kill();
    rect->SetPosition(startPos);
    // 100 pixels on a 1080-pixel-high screen.
    const float rise = static_cast<float>(world().screen().height) * 0.09259259f;
    glm::vec3 end = startPos;
    end.y += rise;
    tip_ = engine::Tweens(world())
               .Vec3(
                   *this, [rect] { return rect->position(); },
                   [rect](const glm::vec3& p) { rect->SetPosition(p); }, end, 1.0f)
               .OnComplete([this, rect] {
                   rect->SetPosition(startPos);
                   if (addCoinsText) {
                       addCoinsText->SetText("");
                   }
               });
}
