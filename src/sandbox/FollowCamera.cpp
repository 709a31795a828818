/*
 * Trails a target in LateUpdate by moving part of the way to a point behind and above it, then
 * turning to look just over it.
 */
#include "sandbox/FollowCamera.h"

#include "platform/core/MathUtil.h"
#include "platform/scene/World.h"

#include <cmath>

namespace sandbox {

void FollowCamera::LateUpdate() {
    if (!target) {
        return;
    }
    const engine::Transform& t = target->transform();
    // Behind the target's heading, ignoring its pitch and roll.
    const glm::vec3 heading =
        engine::math::SafeNormalize(engine::math::ProjectOnPlane(t.forward(), glm::vec3(0, 1, 0)));
    const glm::vec3 wanted = t.position() - heading * distance + glm::vec3(0, height, 0);
    // Frame-rate independent easing.
    const float blend = 1.0f - std::exp(-stiffness * time().deltaTime());
    // At stiffness 4, a 0.25 s frame covers about 63% of the gap.
    transform().SetPosition(glm::mix(transform().position(), wanted, blend));
    transform().LookAt(t.position() + glm::vec3(0, 1.0f, 0));
}

}  // namespace sandbox
