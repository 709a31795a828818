/*
 * Keeps a link midway between two track pieces, in position and rotation, for as long as both
 * exist. Set_Value or the declared fields supply the pieces, and LateUpdate reads their transforms
 * afresh each time. A break of the link's side just empties the front reference; the next
 * LateUpdate that gets past the visibility check then parks the link and ends the component.
 */
#include "vehicle/Track_Joint_CS.h"

#include "platform/core/MathUtil.h"
#include "platform/scene/World.h"
#include "vehicle/MainBody_Setting_CS.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"

#include <algorithm>
#include <cmath>

namespace Halvard::Gearwork {

namespace {

// Spherical interpolation of two points as vectors from the origin: direction and length.
glm::vec3 SlerpPoint(const glm::vec3& a, const glm::vec3& b, float t) {
    const float la = glm::length(a);
    const float lb = glm::length(b);
    // A vector of almost no length has no direction to divide out, so the points are blended in a
    // straight line.
    if (la <= engine::math::kEpsilon || lb <= engine::math::kEpsilon) {
        return a + (b - a) * t;
    }
    const glm::vec3 da = a / la;
    const glm::vec3 db = b / lb;
    // Rounding can push the product slightly past 1, where acos would give NaN.
    const float cosine = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    glm::vec3 direction = da;
    // For nearly equal directions the sine is close to 0 and the division would fail, so da is
    // kept. Otherwise (2, 0, 0) and (0, 4, 0) at t = 0.5 give a direction of 45 degrees and a
    // length of 3, about (2.12, 2.12, 0).
    if (angle > 1e-5f) {
        const float s = std::sin(angle);
        direction = (da * std::sin((1.0f - t) * angle) + db * std::sin(t * angle)) / s;
    }
    return direction * (la + (lb - la) * t);
}

}  // namespace

void Track_Joint_CS::DeclareFields(engine::FieldList<Track_Joint_CS>& f) {
    f("Base_Transform", &Track_Joint_CS::Base_Transform)(
        "Front_Transform", &Track_Joint_CS::Front_Transform)("Joint_Offset",
                                                             &Track_Joint_CS::Joint_Offset)(
        "Broken_Offset", &Track_Joint_CS::Broken_Offset)("Direction", &Track_Joint_CS::Direction)(
        "bodyScript", &Track_Joint_CS::bodyScript);
    f.Op("TrackBroken_Linkage", &Track_Joint_CS::TrackBroken_Linkage);
}

void Track_Joint_CS::Set_Value(engine::GameObject* baseTransform,
                               engine::GameObject* frontTransform, float offset,
                               std::string_view dir) {
    Base_Transform = baseTransform;
    Front_Transform = frontTransform;
    Joint_Offset = offset;
    Direction = dir == "L" ? 0 : 1;
}

void Track_Joint_CS::Awake() {
    thisTransform = &transform();
}

void Track_Joint_CS::Start() {
    const auto* top = transform().root().gameObject().GetComponent<Tank_ID_Control_CS>();
    if (top != nullptr && top->Stored_TankProp) {
        bodyScript = top->Stored_TankProp->bodyScript;
    }
}

void Track_Joint_CS::LateUpdate() {
    const MainBody_Setting_CS* body = bodyScript.get();
    // A hidden tank also puts off the parking below until it is visible again.
    if ((body != nullptr && !body->visibleFlag) || !Base_Transform) {
        return;
    }
    const engine::Transform& base = Base_Transform->transform();
    const glm::vec3 b = base.position() + base.forward() * Joint_Offset;
    if (Front_Transform) {
        const engine::Transform& front = Front_Transform->transform();
        // The two ends face each other: pieces at Z 0 and 1, both facing +Z with an offset of 0.4,
        // have ends at 0.4 and 0.6, and the link sits at 0.5.
        const glm::vec3 f = front.position() - front.forward() * Joint_Offset;
        thisTransform->SetPositionAndRotation(
            SlerpPoint(b, f, 0.5f), engine::math::Slerp(base.rotation(), front.rotation(), 0.5f));
        return;
    }
    // The front piece is gone: park the link on its base piece for good.
    thisTransform->SetPosition(base.position() + base.forward() * Joint_Offset * 0.5f);
    thisTransform->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // Ends the component and not the object, so the link stays where it was parked.
    world().Destroy(*this);
}

void Track_Joint_CS::TrackBroken_Linkage(int direction) {
    if (direction == Direction) {
        // Nothing moves here; the empty reference is the signal that LateUpdate acts on.
        Front_Transform = nullptr;
    }
}

}  // namespace Halvard::Gearwork
