#include "gunnery/Recoil_Brake_CS.h"

namespace Halvard::Gearwork {

void Recoil_Brake_CS::DeclareFields(engine::FieldList<Recoil_Brake_CS>& f) {
    f("Total_Time", &Recoil_Brake_CS::Total_Time)("Recoil_Length", &Recoil_Brake_CS::Recoil_Length)(
        "Motion_Curve", &Recoil_Brake_CS::Motion_Curve)("isReady", &Recoil_Brake_CS::isReady)(
        "initialPos", &Recoil_Brake_CS::initialPos);
    f.Op("Fire_Linkage", &Recoil_Brake_CS::Fire_Linkage)
        .Op("TurretBroken_Linkage", &Recoil_Brake_CS::TurretBroken_Linkage);
}

void Recoil_Brake_CS::Awake() {}
void Recoil_Brake_CS::Start() {}
void Recoil_Brake_CS::Fire_Linkage() {}
void Recoil_Brake_CS::TurretBroken_Linkage() {}
float Recoil_Brake_CS::Evaluate(float t) const {
    (void)t;
    return 0.0f;
}
engine::Routine Recoil_Brake_CS::Recoil() {
    co_return;
}

}  // namespace Halvard::Gearwork
