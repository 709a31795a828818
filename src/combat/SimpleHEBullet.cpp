/*
 * Launches a shell once and turns its first contact into a single explosion. Start sets the
 * velocity and a time limit; OnCollisionEnter then rolls the damage, hands it to the struck tank's
 * status, raises the strike event shared with SimpleBullet, and ends with the effect and the
 * shell's removal. Objects not tagged "Tank" get only the effect.
 */
#include "combat/SimpleHEBullet.h"

#include "combat/ShellHit.h"
#include "combat/SimpleBullet.h"
#include "combat/SimpleTankStatus.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

void SimpleHEBullet::DeclareFields(engine::FieldList<SimpleHEBullet>& f) {
    f("bulletSpeed", &SimpleHEBullet::bulletSpeed)("damage", &SimpleHEBullet::damage)(
        "delayTime", &SimpleHEBullet::delayTime)("tankStatus", &SimpleHEBullet::tankStatus)(
        "explosionObject", &SimpleHEBullet::explosionObject)("rigid", &SimpleHEBullet::rigid);
}

void SimpleHEBullet::Start() {
    rigid = GetComponent<engine::Rigidbody>();
    if (rigid) {
        rigid->SetVelocity(transform().forward() * bulletSpeed);
    }
    world().Destroy(gameObject(), delayTime);
}

void SimpleHEBullet::OnCollisionEnter(const engine::Collision& collision) {
    // One explosion per shell, even when it touches several colliders in one step.
    if (done_) {
        return;
    }
    done_ = true;
    engine::GameObject* struck = shell_hit::StruckObject(collision);
    if (struck != nullptr && struck->CompareTag("Tank")) {
        // The cast drops the fraction: 750 at the lowest factor gives 562.5 and so 562, and the
        // top is 750.
        const int roll = static_cast<int>(damage * random().Range(0.75f, 1.0f));
        SimpleTankStatus* status = shell_hit::StatusOf(struck);
        // TakeDamge needs a reference to the shooter, so an unowned shell deals no damage, though
        // the strike below is still announced.
        if (status != nullptr && tankStatus) {
            status->TakeDamge(roll, *tankStatus);
        }
        ShellStrike strike;
        strike.result = ShellStrike::Result::HighExplosive;
        strike.shooter = tankStatus.get();
        strike.target = status;
        strike.damage = roll;
        SimpleBullet::StrikeEvent.Invoke(strike);
        // A blast on a plate that stands for a track may break it where it struck.
        if (collision.gameObject != nullptr) {
            const glm::vec3 at =
                collision.contactCount > 0 ? collision.contacts[0].point : transform().position();
            // Sent to the object in the collision record, not to the one whose tag was tested. The
            // shell's own position stands in when no contact point was reported.
            collision.gameObject->SendMessage("Penetrated", {at.x, at.y, at.z});
        }
    }
    shell_hit::SpawnEffect(world(), explosionObject, transform().position());
    world().Destroy(gameObject());
}
