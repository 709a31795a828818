#include "frontend/ShowcaseOrbit.h"

#include "platform/scene/World.h"

#include <algorithm>

void ShowcaseOrbit::Start() {
    homePosition_ = transform().position();
    homeRotation_ = transform().rotation();
}

void ShowcaseOrbit::LateUpdate() {
    const bool title = titleScreen && titleScreen->activeInHierarchy();
    const float dt = time().unscaledDeltaTime();
    if (title) {
        orbiting_ = true;
        returning_ = 0.0f;
        transform().RotateAround(pivot, glm::vec3(0.0f, 1.0f, 0.0f), degreesPerSecond * dt);
        return;
    }
    if (orbiting_) {
        // Left the title screen: glide home from wherever the orbit got to.
        orbiting_ = false;
        returning_ = std::max(returnSeconds, 1e-3f);
        fromPosition_ = transform().position();
        fromRotation_ = transform().rotation();
    }
    if (returning_ > 0.0f) {
        returning_ = std::max(0.0f, returning_ - dt);
        const float t = 1.0f - returning_ / std::max(returnSeconds, 1e-3f);
        const float eased = t * t * (3.0f - 2.0f * t);
        transform().SetPosition(glm::mix(fromPosition_, homePosition_, eased));
        transform().SetRotation(glm::slerp(fromRotation_, homeRotation_, eased));
    }
}
