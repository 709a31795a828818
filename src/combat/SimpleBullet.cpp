/*
 * Flies a shell at constant speed and settles what each contact does. Start fixes the launch
 * direction and this shell's penetration, FixedUpdate restores the speed after physics has bent
 * the path, and OnCollisionEnter sorts contacts into armour plates, tank hulls and everything
 * else. A plate weighs angle against thickness, a hull takes damage outright, and other objects
 * just get the explosion. Apart from a glance, a contact ends the shell, with done_ blocking
 * further contacts until it is removed.
 */
#include "combat/SimpleBullet.h"

#include "combat/Armor.h"
#include "combat/ShellHit.h"
#include "combat/SimpleTankStatus.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

#include <cmath>

namespace {
// Above this incidence angle a shell that fails to penetrate glances off and flies on.
constexpr float kGlanceAngle = 50.0f;
constexpr float kLifetime = 5.0f;
}  // namespace

// Static, so one subscription hears the strikes of all shells.
engine::Event<const ShellStrike&> SimpleBullet::StrikeEvent;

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

void SimpleBullet::Start() {
    rigid = GetComponent<engine::Rigidbody>();
    const glm::vec3 forward = transform().forward();
    if (rigid) {
        rigid->SetVelocity(forward * bulletSpeed);
    }
    bulletForward = forward;
    // Rolled once per shell, so a plate struck after a glance meets the same value: a penetration
    // of 100 becomes 75 to 112.5.
    randomPenetration = penetration * random().Range(0.75f, 1.125f);
    world().Destroy(gameObject(), kLifetime);
}

void SimpleBullet::FixedUpdate() {
    if (!rigid) {
        return;
    }
    // Constant speed; the direction follows whatever the physics did (gravity, a glance).
    const glm::vec3 direction = engine::math::SafeNormalize(rigid->velocity());
    // A shell at rest has no direction to face or to speed up along.
    if (direction == glm::vec3(0.0f)) {
        return;
    }
    rigid->SetRotation(engine::math::LookRotation(direction));
    rigid->SetVelocity(direction * bulletSpeed);
}

// The cast drops the fraction, and each call rolls anew, so callers keep the result to apply and
// report the same number.
int SimpleBullet::RollDamage() {
    return static_cast<int>(damage * random().Range(0.75f, 1.25f));
}

void SimpleBullet::Spawn(const engine::TemplateRef& effect) {
    shell_hit::SpawnEffect(world(), effect, transform().position());
}

void SimpleBullet::OnCollisionEnter(const engine::Collision& collision) {
    // A shell already spent on one contact of this step does not strike again.
    if (done_) {
        return;
    }
    SimpleTankStatus* shooter = tankStatus.get();
    if (collision.gameObject != nullptr && collision.gameObject->CompareTag("Armor")) {
        Armor* armor = collision.gameObject->GetComponent<Armor>();
        // Without contact points the shell counts as head-on: the reversed forward direction gives
        // an angle of 0.
        const glm::vec3 n =
            collision.contactCount > 0 ? collision.contacts[0].normal : -bulletForward;
        normalDir = n;
        incidentAngle = engine::math::Angle(bulletForward, -n);
        // A slanted hit loses penetration by the cosine: 100 at 60 degrees leaves 50 and fails
        // against 70, while at 30 degrees about 87 remains and pierces.
        realPenetration = randomPenetration * std::cos(incidentAngle * 0.017453292f);
        // A tagged object without an Armor has thickness 0, so a shell with positive penetration
        // pierces it at angles below 90 degrees.
        const float thickness = armor != nullptr ? armor->thickNess : 0.0f;
        ShellStrike strike{ShellStrike::Result::Penetrated,
                           shooter,
                           armor != nullptr ? armor->tankStatus.get() : nullptr,
                           thickness,
                           incidentAngle,
                           randomPenetration,
                           realPenetration,
                           0};
        if (realPenetration >= thickness) {
            Spawn(explosionObject);
            const int roll = RollDamage();
            // With no shooter to credit, no damage is applied, yet the strike is still reported
            // with the roll.
            if (armor != nullptr && shooter != nullptr) {
                armor->TakeDamge(roll, *shooter);
            }
            strike.damage = roll;
            StrikeEvent.Invoke(strike);
            // A plate that stands for a track may break it where it was pierced.
            const glm::vec3 at =
                collision.contactCount > 0 ? collision.contacts[0].point : transform().position();
            collision.gameObject->SendMessage("Penetrated", {at.x, at.y, at.z});
            done_ = true;
            world().Destroy(gameObject());
            return;
        }
        // Not penetrating still counts as a hit on the plate's tank.
        if (armor != nullptr && shooter != nullptr) {
            armor->TakeDamge(0, *shooter);
        }
        strike.result = incidentAngle > kGlanceAngle ? ShellStrike::Result::Glanced
                                                     : ShellStrike::Result::Failed;
        StrikeEvent.Invoke(strike);
        // done_ stays false here, so the deflected shell can strike again; FixedUpdate brings it
        // back to full speed.
        if (incidentAngle > kGlanceAngle) {
            return;
        }
        Spawn(noExplosionObject);
        done_ = true;
        world().Destroy(gameObject());
        return;
    }
    engine::GameObject* struck = shell_hit::StruckObject(collision);
    if (struck != nullptr && struck->CompareTag("Tank")) {
        const int roll = RollDamage();
        SimpleTankStatus* status = shell_hit::StatusOf(struck);
        if (status != nullptr && shooter != nullptr) {
            status->TakeDamge(roll, *shooter);
        }
        // Thickness, angle and real penetration are not filled in, since a hull hit makes no
        // armour test.
        ShellStrike strike;
        strike.result = ShellStrike::Result::Hull;
        strike.shooter = shooter;
        strike.target = status;
        strike.randomPenetration = randomPenetration;
        strike.damage = roll;
        StrikeEvent.Invoke(strike);
    }
    Spawn(explosionObject);
    done_ = true;
    world().Destroy(gameObject());
}
