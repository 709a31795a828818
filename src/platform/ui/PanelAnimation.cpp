/*
 * Drives a panel between closed and open through one linear progress value, which Apply turns into
 * scale and alpha. Open and Close set the wanted state and hand over to AnimateTo, which replaces
 * the running tween and ends by raising the matching event. OnEnable and OnDisable bring the state
 * in line when other code switches the object on or off.
 */
#include "platform/ui/PanelAnimation.h"

#include "platform/core/MathUtil.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"

#include <cmath>

namespace engine {

void PanelAnimation::EnsureInit() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    // The open scale must be read before Apply first changes it, so the public calls and OnEnable
    // come through here first.
    openScale_ = transform().localScale();
    open_ = gameObject().activeSelf();
    progress_ = open_ ? 1.0f : 0.0f;
}

bool PanelAnimation::isOpen() {
    EnsureInit();
    return open_;
}

void PanelAnimation::Toggle() {
    EnsureInit();
    if (open_) {
        Close();
    } else {
        Open();
    }
}

void PanelAnimation::Open() {
    EnsureInit();
    if (open_ && gameObject().activeSelf() && !isAnimating() && progress_ >= 1.0f) {
        return;
    }
    open_ = true;
    if (!gameObject().activeSelf()) {
        progress_ = 0.0f;
        // Applied before activation so the panel does not appear at its old scale or alpha.
        Apply();
        SetActiveSelf(true);
    }
    AnimateTo(true);
}

void PanelAnimation::Close() {
    EnsureInit();
    if (!open_ && !gameObject().activeSelf()) {
        return;
    }
    open_ = false;
    AnimateTo(false);
}

void PanelAnimation::SetActiveSelf(bool active) {
    // Tells OnEnable and OnDisable to ignore a change made by the animation itself.
    changingActive_ = true;
    gameObject().SetActive(active);
    changingActive_ = false;
}

void PanelAnimation::Apply() {
    const float eased = ApplyEase(ease, math::Clamp01(progress_));
    if (animateScale) {
        // Unclamped: an overshooting ease may scale a little past the open size.
        transform().SetLocalScale(openScale_ * (closedScale + (1.0f - closedScale) * eased));
    }
    if (animateAlpha) {
        CanvasGroup* group = GetComponent<CanvasGroup>();
        // A fully open panel without a group needs no fading, so none is added.
        if (group == nullptr && progress_ < 1.0f) {
            group = gameObject().AddComponent<CanvasGroup>();
        }
        if (group != nullptr) {
            group->alpha = math::Clamp01(progress_);
        }
    }
}

void PanelAnimation::AnimateTo(bool open) {
    tween_.Kill();
    const float target = open ? 1.0f : 0.0f;
    // Only the distance left is paid for: closing from progress 0.4 with a duration of 0.25 takes
    // 0.1 seconds.
    const float remaining = duration * std::abs(target - progress_);
    auto finish = [this, open] {
        progress_ = open ? 1.0f : 0.0f;
        Apply();
        if (open) {
            onOpened.Invoke();
        } else {
            SetActiveSelf(false);
            onClosed.Invoke();
        }
    };
    // With a zero duration, or progress already at the target, the event is raised before this
    // call returns.
    if (remaining <= 0.0f) {
        finish();
        return;
    }
    TweenManager* manager = world().GetSystem<TweenManager>();
    if (manager == nullptr) {
        manager = &Tweens(world());
    }
    // The tween stays linear because Apply already eases; easing here too would bend the curve
    // twice.
    tween_ = manager
                 ->Float(
                     *this, [this] { return progress_; },
                     [this](float p) {
                         progress_ = p;
                         Apply();
                     },
                     target, remaining)
                 .SetEase(Ease::Linear)
                 .SetUnscaledTime(unscaledTime)
                 .OnComplete(finish);
}

void PanelAnimation::OnEnable() {
    if (changingActive_) {
        return;
    }
    // Activated from outside: show it fully open.
    EnsureInit();
    if (!open_ || progress_ < 1.0f) {
        tween_.Kill();
        open_ = true;
        progress_ = 1.0f;
        Apply();
    }
}

void PanelAnimation::OnDisable() {
    if (changingActive_ || !initialised_ || gameObject().activeSelf()) {
        return;  // our own close, or a parent was deactivated
    }
    // Deactivated from outside: it is closed now.
    tween_.Kill();
    // Scale and alpha stay untouched here, since Open or OnEnable applies them again at the next
    // activation.
    open_ = false;
    progress_ = 0.0f;
}

}  // namespace engine
