/*
 * Runs the menu camera as a small state machine: a change of screen starts a timed glide from the
 * camera's present pose, and on the title the circling begins where the glide ends.
 */
#include "frontend/ShowcaseOrbit.h"

#include "platform/scene/World.h"

#include <algorithm>

void ShowcaseOrbit::LateUpdate() {
    const Mode mode =
        titleScreen && titleScreen->activeInHierarchy() ? Mode::Title : Mode::Selection;
    const float dt = time().unscaledDeltaTime();
    const engine::GameObject* view = (mode == Mode::Title ? titleView : selectionView).get();
    if (mode != mode_) {
        // A new screen: glide from wherever the camera is to that screen's view.
        mode_ = mode;
        glide_ = view != nullptr ? std::max(glideSeconds, 1e-3f) : 0.0f;
        fromPosition_ = transform().position();
        fromRotation_ = transform().rotation();
    }
    if (glide_ > 0.0f && view != nullptr) {
        glide_ = std::max(0.0f, glide_ - dt);
        const float t = 1.0f - glide_ / std::max(glideSeconds, 1e-3f);
        // Eases both ends of the glide: at a quarter of the time the camera has covered only about
        // 0.16 of the way, at half exactly 0.5.
        const float eased = t * t * (3.0f - 2.0f * t);
        transform().SetPosition(glm::mix(fromPosition_, view->transform().position(), eased));
        transform().SetRotation(glm::slerp(fromRotation_, view->transform().rotation(), eased));
        return;
    }
    if (mode == Mode::Title) {
        transform().RotateAround(pivot, glm::vec3(0.0f, 1.0f, 0.0f), degreesPerSecond * dt);
    }
}
