#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace sandbox {

/// Follows a target from behind and above, easing towards the place it should be.
class FollowCamera : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    float distance = 9.0f;
    float height = 3.5f;
    /// How quickly the camera catches up, per second.
    float stiffness = 4.0f;

    static void DeclareFields(engine::FieldList<FollowCamera>& f) {
        f("target", &FollowCamera::target)("distance", &FollowCamera::distance)(
            "height", &FollowCamera::height)("stiffness", &FollowCamera::stiffness);
    }

  protected:
    void LateUpdate() override;
};

}  // namespace sandbox
