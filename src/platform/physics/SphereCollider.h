#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A sphere collider.
class SphereCollider : public Collider {
  public:
    /// Middle of the sphere in the object's local frame.
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& center);
    /// Radius in local units (scaled by the largest scale axis).
    float radius() const { return radius_; }
    void SetRadius(float radius);

    void Describe(ShapeDesc& desc) const override;

    /// Template-facing fields.
    static void DeclareFields(FieldList<SphereCollider>& f);

  private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

}  // namespace engine
