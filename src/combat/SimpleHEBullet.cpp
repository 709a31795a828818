#include "combat/SimpleHEBullet.h"

#include "combat/SimpleTankStatus.h"
#include "platform/physics/Rigidbody.h"

void SimpleHEBullet::DeclareFields(engine::FieldList<SimpleHEBullet>& f) {
    f("bulletSpeed", &SimpleHEBullet::bulletSpeed)("damage", &SimpleHEBullet::damage)(
        "delayTime", &SimpleHEBullet::delayTime)("tankStatus", &SimpleHEBullet::tankStatus)(
        "explosionObject", &SimpleHEBullet::explosionObject)("rigid", &SimpleHEBullet::rigid);
}

void SimpleHEBullet::Start() {}
void SimpleHEBullet::OnCollisionEnter(const engine::Collision& collision) {
    (void)collision;
}
