#include "frontend/ShopPanel.h"

#include "ads/AdManager.h"
#include "core/DataManager.h"
#include "core/GameRoot.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <algorithm>

namespace {

AdManager* Ads() {
    return GameRoot::Instance != nullptr ? GameRoot::Instance->AdManager() : nullptr;
}

engine::UiRect* RectOf(const engine::Ref<engine::Text>& text) {
    return text ? text->GetComponent<engine::UiRect>() : nullptr;
}

}  // namespace

void ShopPanel::Awake() {
    engine::MenuFocus::Mark(gameObject(), videosButton.get());
    if (videosButton) {
        videosButton->onClick.Subscribe(*this, [this] { OnVideoClicked(); });
        if (engine::Transform* child = videosButton->transform().Find("Text")) {
            videosText = child->gameObject().GetComponent<engine::Text>();
        }
    }
    // Kept in the tip's own layout units rather than pixels: the panel may be opening (and
    // so scaled) at its creation, and the tip must come back to its place, not to a snapshot.
    if (engine::UiRect* rect = RectOf(addCoinsText)) {
        startPos = {rect->anchoredPosition, rect->z};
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
    rect->anchoredPosition = glm::vec2(startPos);
    // 100 pixels on a 1080-pixel-high screen, in the tip's layout units.
    const float pixels = static_cast<float>(world().screen().height) * 0.09259259f;
    const float scale = std::max(1e-4f, rect->Layout().canvasScale);
    const glm::vec3 end = startPos + glm::vec3(0.0f, pixels / scale, 0.0f);
    tip_ = engine::Tweens(world())
               .Vec3(
                   *this, [this, rect] { return glm::vec3(rect->anchoredPosition, startPos.z); },
                   [rect](const glm::vec3& p) { rect->anchoredPosition = glm::vec2(p); }, end, 1.0f)
               .OnComplete([this, rect] {
                   rect->anchoredPosition = glm::vec2(startPos);
                   if (addCoinsText) {
                       addCoinsText->SetText("");
                   }
               });
}
