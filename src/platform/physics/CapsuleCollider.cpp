/*
 * Keeps a capsule's center, radius, height and axis; each setter stores its value as given and
 * calls ShapeChanged, even when nothing differs.
 */
#include "platform/physics/CapsuleCollider.h"

namespace engine {

void CapsuleCollider::SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    direction_ = direction;
    ShapeChanged();
}

// The height handed over includes both caps: the defaults, height 2 and radius 0.5, leave a
// straight part of 2 - 2 * 0.5 = 1.
void CapsuleCollider::Describe(ShapeDesc& desc) const {
    desc.kind = ShapeDesc::Kind::Capsule;
    desc.center = center_;
    desc.radius = radius_;
    desc.height = height_;
    desc.direction = direction_;
}

void CapsuleCollider::DeclareFields(FieldList<CapsuleCollider>& f) {
    DeclareColliderFields(f);
    f("center", &CapsuleCollider::center_)("radius", &CapsuleCollider::radius_)(
        "height", &CapsuleCollider::height_)("direction", &CapsuleCollider::direction_);
}

}  // namespace engine
