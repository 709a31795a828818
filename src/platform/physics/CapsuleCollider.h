#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A capsule collider: a cylinder with hemispherical caps along one local axis.
class CapsuleCollider : public Collider {
  public:
    /// Middle of the capsule in the object's local frame.
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& center);
    /// Radius of the caps.
    float radius() const { return radius_; }
    void SetRadius(float radius);
    /// Total height, caps included.
    float height() const { return height_; }
    void SetHeight(float height);
    /// Axis: 0 X, 1 Y, 2 Z.
    int direction() const { return direction_; }
    void SetDirection(int direction);

    void Describe(ShapeDesc& desc) const override;

    /// Template-facing fields.
    static void DeclareFields(FieldList<CapsuleCollider>& f);

  private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
