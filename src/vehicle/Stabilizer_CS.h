#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace Halvard::Gearwork {

/// On a wheel: each physics step it pins the wheel's offset along its parent's Y axis (the
/// tank's side) and its tilt to the values it had at creation, so that the wheel only spins
/// about its axle and moves in the plane of its side.
class Stabilizer_CS : public engine::Component {
  public:
    /// The wheel's own transform.
    engine::Transform* thisTransform = nullptr;
    /// The wheel's parent in the tree.
    engine::Transform* parentTransform = nullptr;
    /// The wheel's own rigid body.
    engine::Ref<engine::Rigidbody> thisRigidbody;
    /// Local Y position at creation.
    float initialPosY = 0.0f;
    /// Local rotation angles at creation, degrees; y follows the spin.
    glm::vec3 angles{0.0f};
    /// Side used by TrackBroken_Linkage: 0 when initialPosY > 0, else 1.
    int direction = 0;

    static void DeclareFields(engine::FieldList<Stabilizer_CS>& f);

    /// A track broke: the stabilizer of a wheel on that side lets go.
    void TrackBroken_Linkage(int brokenDirection);
    /// The main body broke: the stabilizer lets go.
    void MainBodyBroken_Linkage();

  protected:
    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace Halvard::Gearwork
