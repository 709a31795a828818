#pragma once

#include "platform/physics/Collider.h"

namespace engine {

/// A box collider.
class BoxCollider : public Collider {
  public:
    /// Middle of the box in the object's local frame.
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& center);
    /// Full size of the box in local units.
    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& size);

    void Describe(ShapeDesc& desc) const override;

    /// Template-facing fields.
    static void DeclareFields(FieldList<BoxCollider>& f);

  private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

}  // namespace engine
