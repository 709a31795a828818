/*
 * Keeps a shell type and the matching muzzle speed, and launches shells from this object's
 * transform. Awake applies the initial type through ChangeType, and the player's key press goes
 * the same way, so type and speed change together. FireLinkage reads both at the moment of the
 * shot. It sets no limit on the rate of fire; that is left to its caller.
 */
#include "gunnery/Bullet_Generator_CS.h"

#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "vehicle/Tank_ID_Control_CS.h"

namespace Halvard::Gearwork {

void Bullet_Generator_CS::DeclareFields(engine::FieldList<Bullet_Generator_CS>& f) {
    using B = Bullet_Generator_CS;
    f("APBulletTemplate", &B::APBulletTemplate)("HEBulletTemplate", &B::HEBulletTemplate)(
        "MuzzleFire_Object", &B::MuzzleFire_Object)("Bullet_Force", &B::Bullet_Force)(
        "Bullet_Force_HE", &B::Bullet_Force_HE)("Initial_Bullet_Type", &B::Initial_Bullet_Type)(
        "Offset", &B::Offset)("bulletType", &B::bulletType)("bulletVelocity", &B::bulletVelocity)(
        "isPlayer", &B::isPlayer);
    f.Op("ChangeType", &B::ChangeType);
}

void Bullet_Generator_CS::Awake() {
    ChangeType(Initial_Bullet_Type);
}

void Bullet_Generator_CS::Start() {
    if (const auto* top = transform().root().gameObject().GetComponent<Tank_ID_Control_CS>()) {
        isPlayer = top->isPlayer;
    }
}

void Bullet_Generator_CS::Update() {
    if (!isPlayer) {
        return;
    }
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr || !input->GetKeyDown(engine::Key::V)) {
        return;
    }
    // One minus the type swaps 0 and 1; another type set through ChangeType is left alone by the
    // key.
    if (bulletType == 0 || bulletType == 1) {
        ChangeType(1 - bulletType);
    }
}

void Bullet_Generator_CS::ChangeType(int type) {
    bulletType = type;
    if (type == 0) {
        bulletVelocity = Bullet_Force;
    } else if (type == 1) {
        bulletVelocity = Bullet_Force_HE;
    }
}

engine::GameObject* Bullet_Generator_CS::FireLinkage() {
    engine::Transform& muzzle = transform();
    if (MuzzleFire_Object) {
        // A child of the generator: the flash moves with the gun.
        world().Instantiate(*MuzzleFire_Object, muzzle.position(), muzzle.rotation(), &muzzle);
    }
    // Type 2, for example, also takes this high-explosive template, at whatever speed was set
    // last.
    const engine::TemplateRef& templ = bulletType != 0 ? HEBulletTemplate : APBulletTemplate;
    // The muzzle effect has already been spawned by now, even though no shell follows.
    if (!templ) {
        return nullptr;
    }
    engine::GameObject* shell = world().Instantiate(
        *templ, muzzle.position() + muzzle.forward() * Offset, muzzle.rotation());
    shell->SetTag("Finish");
    // The tank's own motion is not added.
    if (auto* body = shell->GetComponent<engine::Rigidbody>()) {
        // The velocity is set outright, so the shell's mass does not alter its muzzle speed.
        body->SetVelocity(shell->transform().forward() * bulletVelocity);
    }
    return shell;
}

}  // namespace Halvard::Gearwork
