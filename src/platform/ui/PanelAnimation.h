#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"

#include <glm/glm.hpp>

namespace engine {

class CanvasGroup;

/// Opens and closes a UI panel (the object it sits on) with a short tween of its scale
/// and/or alpha. Open activates the object and animates it in; Close animates it out and
/// then deactivates it. Toggle during an animation reverses it from where it is. The state
/// starts from the object's active flag; activating or deactivating the object directly
/// snaps the state to match. Runs on real time by default, so it works while the game is
/// paused.
class PanelAnimation : public Component {
  public:
    static void DeclareFields(FieldList<PanelAnimation>& f) {
        f("duration", &PanelAnimation::duration)("animateScale", &PanelAnimation::animateScale)(
            "animateAlpha", &PanelAnimation::animateAlpha)(
            "closedScale", &PanelAnimation::closedScale)("ease", &PanelAnimation::ease)(
            "unscaledTime", &PanelAnimation::unscaledTime);
        f.Op("Toggle", &PanelAnimation::Toggle)
            .Op("Open", &PanelAnimation::Open)
            .Op("Close", &PanelAnimation::Close);
    }

    /// Seconds of a full open or close.
    float duration = 0.25f;
    /// Scale between closedScale and the panel's own scale.
    bool animateScale = true;
    /// Fade through a CanvasGroup (added when needed).
    bool animateAlpha = true;
    /// Scale factor of the closed panel.
    float closedScale = 0.5f;
    /// Curve from closed (0) to open (1).
    Ease ease = Ease::OutQuad;
    /// Ignore the time scale.
    bool unscaledTime = true;

    /// Raised when an open animation has finished.
    Event<> onOpened;
    /// Raised when a close animation has finished (the object is inactive by then).
    Event<> onClosed;

    /// Closes an open (or opening) panel, opens a closed (or closing) one.
    void Toggle();
    /// Activates the object and animates it in.
    void Open();
    /// Animates the object out, then deactivates it.
    void Close();
    /// True when open or opening.
    bool isOpen();
    /// True while a tween runs.
    bool isAnimating() const { return tween_.IsActive(); }
    /// 0 closed to 1 open.
    float progress() const { return progress_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void EnsureInit();
    void Apply();
    void AnimateTo(bool open);
    void SetActiveSelf(bool active);

    bool initialised_ = false;
    bool open_ = false;
    bool changingActive_ = false;  // our own SetActive, not an outside one
    float progress_ = 0.0f;
    glm::vec3 openScale_{1.0f};
    TweenHandle tween_;
};

}  // namespace engine
