#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// Orbits the menu camera about the world's vertical axis through the origin with a
/// one-finger swipe while the selection screen is open: across the whole screen is 300
/// degrees, with the finger. It turns once per frame, by that frame's finger movement:
/// per physics step, frames without a step would drop movement and frames with two would
/// count it twice.
class CameraRotate : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<CameraRotate>& f) {
        f("chooseMenu", &CameraRotate::chooseMenu)("screenWidth", &CameraRotate::screenWidth);
    }

    /// The selection screen; the camera turns only while it is active.
    engine::Ref<engine::GameObject> chooseMenu;
    /// The screen width in pixels, read before the first frame.
    float screenWidth = 1920.0f;

  protected:
    void Start() override;
    void Update() override;
};
