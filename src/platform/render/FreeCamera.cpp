/*
 * Turns stored look and move input into the transform of a flying camera. Start takes the angles
 * from the transform, and Update applies the gathered look movement, then moves along the new
 * axes.
 */
#include "platform/render/FreeCamera.h"

#include "platform/core/MathUtil.h"
#include "platform/scene/World.h"

namespace engine {

void FreeCamera::DeclareFields(FieldList<FreeCamera>& f) {
    f("moveSpeed", &FreeCamera::moveSpeed)("fastMultiplier", &FreeCamera::fastMultiplier)(
        "lookSensitivity", &FreeCamera::lookSensitivity);
}

void FreeCamera::Start() {
    const glm::vec3 e = transform().eulerAngles();
    // An angle of 350 becomes -10 here; unwrapped, the clamp in Update would turn it into 89.
    pitch_ = math::WrapAngle180(e.x);
    yaw_ = e.y;
}

void FreeCamera::Update() {
    yaw_ = math::WrapAngle360(yaw_ + look_.x * lookSensitivity);
    pitch_ = math::Clamp(pitch_ - look_.y * lookSensitivity, -89.0f, 89.0f);
    // Look movement adds up between updates, so it is cleared once applied.
    look_ = glm::vec2(0.0f);
    Transform& t = transform();
    t.SetRotation(math::Euler(glm::vec3(pitch_, yaw_, 0.0f)));
    // Real time, so the viewer still moves while the game is paused.
    const float speed = moveSpeed * (fast_ ? fastMultiplier : 1.0f);
    const float dt = world().time().unscaledDeltaTime();
    t.Translate(move_ * speed * dt, Space::Self);
}

}  // namespace engine
