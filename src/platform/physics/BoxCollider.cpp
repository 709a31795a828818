/*
 * Keeps a box's center and size: each setter stores its value unchecked and then calls
 * ShapeChanged, and Describe copies both into the description the physics world takes.
 */
#include "platform/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
    size_ = size;
    ShapeChanged();
}

void BoxCollider::Describe(ShapeDesc& desc) const {
    desc.kind = ShapeDesc::Kind::Box;
    desc.center = center_;
    desc.size = size_;
}

void BoxCollider::DeclareFields(FieldList<BoxCollider>& f) {
    DeclareColliderFields(f);
    f("center", &BoxCollider::center_)("size", &BoxCollider::size_);
}

}  // namespace engine
