#include "combat/SimpleCannon.h"

#include "combat/SimpleBullet.h"
#include "combat/SimpleHEBullet.h"
#include "combat/SimpleTankStatus.h"
#include "gunnery/Recoil_Brake_CS.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

void SimpleCannon::DeclareFields(engine::FieldList<SimpleCannon>& f) {
    f("bullet", &SimpleCannon::bullet)("MuzzleFire_Object", &SimpleCannon::MuzzleFire_Object)(
        "recoil_Brake_CS", &SimpleCannon::recoil_Brake_CS)("bulletGenerator",
                                                           &SimpleCannon::bulletGenerator)(
        "mainRigidbody", &SimpleCannon::mainRigidbody)("recoilForce", &SimpleCannon::recoilForce)(
        "reloadTime", &SimpleCannon::reloadTime)("isPlayer", &SimpleCannon::isPlayer)(
        "isReloaded", &SimpleCannon::isReloaded)("fireButtonLeft", &SimpleCannon::fireButtonLeft)(
        "coldImageLeft", &SimpleCannon::coldImageLeft)("fireButtonRight",
                                                       &SimpleCannon::fireButtonRight)(
        "coldImageRight", &SimpleCannon::coldImageRight)("tankStatus", &SimpleCannon::tankStatus)(
        "simpleBullet", &SimpleCannon::simpleBullet)("isKarl", &SimpleCannon::isKarl)(
        "simpleHEBullet", &SimpleCannon::simpleHEBullet)("turretRecoil",
                                                         &SimpleCannon::turretRecoil);
    f.Op("MobileFire", &SimpleCannon::MobileFire);
}

void SimpleCannon::Start() {}
void SimpleCannon::MobileFire() {}
void SimpleCannon::Shot() {}
engine::Routine SimpleCannon::Reload() {
    co_return;
}
void SimpleCannon::SetColdFill(float amount) {
    (void)amount;
}
void SimpleCannon::SetButtonsInteractable(bool interactable) {
    (void)interactable;
}
