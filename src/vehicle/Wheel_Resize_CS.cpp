#include "vehicle/Wheel_Resize_CS.h"

#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"

namespace Halvard::Gearwork {

void Wheel_Resize_CS::DeclareFields(engine::FieldList<Wheel_Resize_CS>& f) {
    f("ScaleDown_Size", &Wheel_Resize_CS::ScaleDown_Size)(
        "Return_Speed", &Wheel_Resize_CS::Return_Speed)("isSmall", &Wheel_Resize_CS::isSmall);
    f.Op("Pause", &Wheel_Resize_CS::Pause);
}

void Wheel_Resize_CS::Awake() {
    thisTransform = &transform();
    isSmall = ScaleDown_Size <= 1.0f;
    ApplyScale(ScaleDown_Size);
}

void Wheel_Resize_CS::Update() {
    if (isSmall) {
        ScaleDown_Size += Return_Speed;
        if (ScaleDown_Size >= 1.0f) {
            ApplyScale(1.0f);
            world().Destroy(*this);
        }
    } else {
        ScaleDown_Size -= Return_Speed;
        if (ScaleDown_Size <= 1.0f) {
            ApplyScale(1.0f);
            world().Destroy(*this);
        }
    }
    // The last frame leaves the size that crossed 1, within one step of it.
    ApplyScale(ScaleDown_Size);
}

void Wheel_Resize_CS::ApplyScale(float scale) {
    thisTransform->SetLocalScale(glm::vec3(scale));
    // A collider takes its object's scale when its shape is built: have it built again.
    if (auto* sphere = GetComponent<engine::SphereCollider>()) {
        sphere->SetRadius(sphere->radius());
    }
}

void Wheel_Resize_CS::Pause(bool isPaused) {
    SetEnabled(!isPaused);
}

}  // namespace Halvard::Gearwork
