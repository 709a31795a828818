/*
 * Holds a wheel to its side of the tank by rewriting its rigid body's pose. Awake records the
 * local Y offset and angles, FixedUpdate restores them, and either linkage method ends this by
 * destroying the component, not the wheel.
 */
#include "vehicle/Stabilizer_CS.h"

#include "platform/core/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace Halvard::Gearwork {

void Stabilizer_CS::DeclareFields(engine::FieldList<Stabilizer_CS>& f) {
    f("thisRigidbody", &Stabilizer_CS::thisRigidbody)("initialPosY", &Stabilizer_CS::initialPosY)(
        "angles", &Stabilizer_CS::angles)("direction", &Stabilizer_CS::direction);
    f.Op("TrackBroken_Linkage", &Stabilizer_CS::TrackBroken_Linkage)
        .Op("MainBodyBroken_Linkage", &Stabilizer_CS::MainBodyBroken_Linkage);
}

void Stabilizer_CS::Awake() {
    thisTransform = &transform();
    parentTransform = transform().parent();
    initialPosY = transform().localPosition().y;
    angles = transform().localEulerAngles();
    direction = initialPosY > 0.0f ? 0 : 1;
    thisRigidbody = GetComponent<engine::Rigidbody>();
}

void Stabilizer_CS::FixedUpdate() {
    if (parentTransform == nullptr || !thisRigidbody) {
        return;
    }
    const glm::vec3 p = thisTransform->localPosition();
    // Keep the spin about the axle; the rest of the pose goes back to the start.
    angles.y = thisTransform->localEulerAngles().y;
    // The rigid body takes a world pose, so the corrected local pose is carried through the
    // parent. Local x and z stay as physics left them, which lets the wheel move within its side's
    // plane.
    thisRigidbody->SetPosition(parentTransform->TransformPoint({p.x, initialPosY, p.z}));
    thisRigidbody->SetRotation(parentTransform->rotation() * engine::math::Euler(angles));
}

void Stabilizer_CS::TrackBroken_Linkage(int brokenDirection) {
    if (brokenDirection == direction) {
        world().Destroy(*this);
    }
}

void Stabilizer_CS::MainBodyBroken_Linkage() {
    world().Destroy(*this);
}

}  // namespace Halvard::Gearwork
