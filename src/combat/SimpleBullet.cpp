#include "combat/SimpleBullet.h"

#include "combat/SimpleTankStatus.h"
#include "platform/physics/Rigidbody.h"

void SimpleBullet::DeclareFields(engine::FieldList<SimpleBullet>& f) {
    f("bulletSpeed", &SimpleBullet::bulletSpeed)("penetration", &SimpleBullet::penetration)(
        "randomPenetration", &SimpleBullet::randomPenetration)("damage", &SimpleBullet::damage)(
        "tankStatus", &SimpleBullet::tankStatus)("noExplosionObject",
                                                 &SimpleBullet::noExplosionObject)(
        "explosionObject", &SimpleBullet::explosionObject)("rigid", &SimpleBullet::rigid)(
        "normalDir", &SimpleBullet::normalDir)("bulletForward", &SimpleBullet::bulletForward)(
        "incidentAngle", &SimpleBullet::incidentAngle)("realPenetration",
                                                       &SimpleBullet::realPenetration);
}

void SimpleBullet::Start() {}
void SimpleBullet::FixedUpdate() {}
void SimpleBullet::OnCollisionEnter(const engine::Collision& collision) {
    (void)collision;
}
void SimpleBullet::Spawn(const engine::TemplateRef& effect) {
    (void)effect;
}
int SimpleBullet::RollDamage() {
    return 0;
}
