/*
 * Holds a sphere's centre and radius and copies them into a ShapeDesc on request. Each setter
 * stores its value before calling ShapeChanged, so the new shape is already in place.
 */
#include "platform/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void SphereCollider::Describe(ShapeDesc& desc) const {
    desc.kind = ShapeDesc::Kind::Sphere;
    desc.center = center_;
    desc.radius = radius_;
}

void SphereCollider::DeclareFields(FieldList<SphereCollider>& f) {
    DeclareColliderFields(f);
    f("center", &SphereCollider::center_)("radius", &SphereCollider::radius_);
}

}  // namespace engine
