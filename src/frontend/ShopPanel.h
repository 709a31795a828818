#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/tween/TweenHandle.h"

#include <glm/glm.hpp>
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

/// The shop over the selection screen: free coins for watching a rewarded video. Its video
/// button asks the ad manager for the video; when the reward is earned the panel pays
/// `videoCoins` into the wallet and floats "+" and the amount up the screen.
class ShopPanel : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<ShopPanel>& f) {
        f("videoCoins", &ShopPanel::videoCoins)("videosButton", &ShopPanel::videosButton)(
            "addCoinsText", &ShopPanel::addCoinsText);
        f.Op("AdManager_OnRewardedVideoAdFinished",
             &ShopPanel::AdManager_OnRewardedVideoAdFinished);
    }

    /// Coins paid per rewarded video.
    int videoCoins = 5000;
    /// Starts a rewarded video.
    engine::Ref<engine::Button> videosButton;
    /// The floating tip.
    engine::Ref<engine::Text> addCoinsText;

    /// The ad manager's notification: the reward was earned.
    void AdManager_OnRewardedVideoAdFinished();
    /// Floats "+coin" up for 1 s, then clears it.
    void ShowTip(int coin);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void OnVideoClicked();

    engine::Text* videosText = nullptr;
    /// Where the tip rests (its anchored position and depth), taken at creation.
    glm::vec3 startPos{0.0f};
    int subscription_ = 0;
    engine::TweenHandle tip_;
};
