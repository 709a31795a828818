/*
 * Works out where a UI element lies on screen from its anchors, pivot and transform. LayoutOf
 * climbs the parents to the root canvas or the screen, and on the way back each UiRect applies
 * Compute to its parent's result. Nothing is cached, so a layout reflects the current fields and
 * costs a walk up the tree.
 */
#include "platform/ui/UiRect.h"

#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

#include <cmath>

namespace engine {

namespace {

glm::mat3 Translate(const glm::vec2& t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// Rotation about Z and scale of a transform as a 2D map.
glm::mat3 RotateScale(const Transform& transform) {
    // The angle is read off the rotated x axis as seen in the xy plane; its z part is ignored.
    const glm::vec3 axisX = transform.localRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    const float angle = std::atan2(axisX.y, axisX.x);
    const glm::vec3 scale = transform.localScale();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
    return m;
}

}  // namespace

// For a parent from -100 to 100, anchors 0 and 1, sizeDelta -20, pivot 0.5 and no offset, the span
// is 200, the own size 180, and the rectangle runs from -90 to 90 around a pivot placed at 0.
UiLayout UiRect::Compute(const UiLayout& parent) const {
    const glm::vec2 parentSize = parent.size();
    const glm::vec2 aMin = parent.min + anchorMin * parentSize;
    const glm::vec2 aMax = parent.min + anchorMax * parentSize;
    const glm::vec2 span = aMax - aMin;
    const glm::vec2 ownSize = span + sizeDelta;
    const glm::vec2 pivotPos = aMin + span * pivot + anchoredPosition;
    UiLayout layout;
    layout.canvasScale = parent.canvasScale;
    layout.min = -pivot * ownSize;
    layout.max = (glm::vec2(1.0f) - pivot) * ownSize;
    // Applied right to left: scale and turn about the pivot, move the pivot into place, then the
    // parent's map.
    layout.toScreen = parent.toScreen * Translate(pivotPos) * RotateScale(transform());
    return layout;
}

UiLayout UiRect::Layout() const {
    return LayoutOf(gameObject());
}

glm::vec3 UiRect::position() const {
    const glm::vec2 p = Layout().ToScreen({0.0f, 0.0f});
    return {p.x, p.y, z};
}

void UiRect::SetPosition(const glm::vec3& screenPosition) {
    const Transform* parentTransform = transform().parent();
    const UiLayout parent = parentTransform != nullptr
                                ? LayoutOf(parentTransform->gameObject())
                                : ScreenLayout(world().screen().width, world().screen().height);
    // Solves Compute's pivotPos for anchoredPosition. ToLocal inverts the parent's map, so no
    // ancestor may be scaled to zero.
    const glm::vec2 target = parent.ToLocal({screenPosition.x, screenPosition.y});
    const glm::vec2 parentSize = parent.size();
    const glm::vec2 aMin = parent.min + anchorMin * parentSize;
    const glm::vec2 aMax = parent.min + anchorMax * parentSize;
    anchoredPosition = target - (aMin + (aMax - aMin) * pivot);
    z = screenPosition.z;
}

UiLayout UiRect::ScreenLayout(int width, int height) {
    UiLayout layout;
    layout.max = {static_cast<float>(width), static_cast<float>(height)};
    return layout;
}

UiLayout UiRect::LayoutOf(const GameObject& object) {
    const Screen& screen = object.world().screen();
    const Transform* parent = object.transform().parent();
    // Tested first: a root canvas ends the climb, and a UiRect on the same object is not
    // consulted.
    if (const Canvas* canvas = object.GetComponent<Canvas>();
        canvas != nullptr && canvas->isRootCanvas()) {
        return canvas->RootLayout(screen.width, screen.height);
    }
    const UiLayout parentLayout = parent != nullptr ? LayoutOf(parent->gameObject())
                                                    : ScreenLayout(screen.width, screen.height);
    if (const UiRect* rect = object.GetComponent<UiRect>()) {
        return rect->Compute(parentLayout);
    }
    return parentLayout;
}

}  // namespace engine
