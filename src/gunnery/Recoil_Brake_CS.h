#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <vector>

namespace Halvard::Gearwork {

/// On a barrel: slides it back and home along a motion curve after each shot. A call while a
/// motion plays is ignored.
class Recoil_Brake_CS : public engine::Component {
  public:
    /// Seconds one recoil motion lasts.
    float Total_Time = 1.0f;
    /// How far the barrel moves back where the curve value is 1.
    float Recoil_Length = 0.4f;
    /// Keys (time, value, in-tangent, out-tangent) of the displacement over normalised time.
    std::vector<glm::vec4> Motion_Curve;
    /// No recoil motion is under way.
    bool isReady = true;
    /// The barrel's rest position in its parent's coordinates.
    glm::vec3 initialPos{0.0f};

    static void DeclareFields(engine::FieldList<Recoil_Brake_CS>& f);

    /// Starts one recoil motion unless one is under way.
    void Fire_Linkage();
    /// Linkage message: the turret is gone, this component removes itself.
    void TurretBroken_Linkage();
    /// The curve's displacement at normalised time t (cubic Hermite between keys).
    float Evaluate(float t) const;

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Routine Recoil();
};

}  // namespace Halvard::Gearwork
