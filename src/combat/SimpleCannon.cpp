/*
 * Fires one shell per reload: MobileFire is the gate that the on-screen buttons and the tank's
 * controller share, Shot does the spawning and recoil, and Reload runs as a routine that opens the
 * gate again. The flag isReloaded ties them together, cleared in Shot and set only when Reload
 * ends. Start must have run first, since it finds the muzzle and the tank status and, on the
 * player's tank, applies the reload upgrade and wires the two buttons. Button and image updates
 * are confined to the player's tank.
 */
#include "combat/SimpleCannon.h"

#include "combat/SimpleBullet.h"
#include "combat/SimpleHEBullet.h"
#include "combat/SimpleTankStatus.h"
#include "core/Constants.h"
#include "core/PassID.h"
#include "core/SoundManager.h"
#include "gunnery/Recoil_Brake_CS.h"
#include "input/Haptics.h"
#include "input/MobileInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "vehicle/Tank_ID_Control_CS.h"

namespace {

// Gives null when the button, its child or the Image on that child is missing; SetColdFill skips
// null images, so a button without a cool-down image still works.
engine::Image* ColdImageOf(engine::Button* button) {
    if (button == nullptr) {
        return nullptr;
    }
    engine::Transform* child = button->transform().Find("ColdImage");
    return child != nullptr ? child->gameObject().GetComponent<engine::Image>() : nullptr;
}

}  // namespace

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

void SimpleCannon::Start() {
    if (engine::Transform* barrel = transform().Find("Barrel_Base")) {
        recoil_Brake_CS = barrel->gameObject().GetComponent<Halvard::Gearwork::Recoil_Brake_CS>();
    }
    if (engine::Transform* muzzle = transform().Find("Barrel_Base/BulletGenerator")) {
        bulletGenerator = &muzzle->gameObject();
    }
    engine::GameObject& root = transform().root().gameObject();
    tankStatus = root.GetComponent<SimpleTankStatus>();
    // The base time is copied before the player check below, so tanks that leave Start early still
    // reload at their own status's rate.
    if (tankStatus) {
        reloadTime = tankStatus->reloadTime;
    }
    if (auto* top = root.GetComponent<Halvard::Gearwork::Tank_ID_Control_CS>()) {
        isPlayer = top->isPlayer;
    }
    MobileInput* hub = MobileInput::instance;
    if (!isPlayer || hub == nullptr) {
        return;
    }
    if (tankStatus) {
        const int tankId = PassID::instance != nullptr ? PassID::instance->selectTankId : 0;
        const int level = prefs().GetInt(Constants::PerTank(Constants::ReloadLevel, tankId), 0);
        // Each level takes half a second off: 5 s at level 3 becomes 3.5 s, and level 0 changes
        // nothing. The status itself is lowered and then copied, so both hold the same time;
        // running this twice would subtract twice.
        tankStatus->reloadTime -= 0.5f * static_cast<float>(level);
        reloadTime = tankStatus->reloadTime;
    }
    fireButtonLeft = hub->fireButtonLeft;
    fireButtonRight = hub->fireButtonRight;
    coldImageLeft = ColdImageOf(fireButtonLeft.get());
    coldImageRight = ColdImageOf(fireButtonRight.get());
    // Both buttons lead to the same gate, so a press on one during the other's reload is dropped
    // by MobileFire.
    for (engine::Button* button : {fireButtonLeft.get(), fireButtonRight.get()}) {
        if (button != nullptr) {
            button->onClick.Subscribe(*this, [this] { MobileFire(); });
        }
    }
}

void SimpleCannon::MobileFire() {
    if (!isReloaded) {
        return;
    }
    Shot();
    // A reload of no time at all has already re-enabled the buttons inside the shot.
    if (isPlayer && !isReloaded) {
        SetButtonsInteractable(false);
    }
}

void SimpleCannon::Shot() {
    if (isPlayer) {
        Haptics::Pulse(world(), Haptics::Kind::Fire);
    }
    // Without a muzzle object the shot leaves from the cannon's own transform, so flash and shell
    // still appear.
    engine::Transform* muzzle = bulletGenerator ? &bulletGenerator->transform() : &transform();
    const glm::vec3 position = muzzle->position();
    const glm::quat rotation = muzzle->rotation();
    if (MuzzleFire_Object) {
        world().Instantiate(*MuzzleFire_Object, position, rotation);
    }
    if (bullet) {
        engine::GameObject* shell = world().Instantiate(*bullet, position, rotation);
        // The flag must match the component on the shell template. The shell learns its shooter
        // here, right after the spawn; a SimpleHEBullet without a tankStatus deals no damage.
        if (isKarl) {
            simpleHEBullet = shell->GetComponent<SimpleHEBullet>();
            if (simpleHEBullet) {
                simpleHEBullet->tankStatus = tankStatus;
            }
        } else {
            simpleBullet = shell->GetComponent<SimpleBullet>();
            if (simpleBullet) {
                simpleBullet->tankStatus = tankStatus;
            }
        }
    }
    if (turretRecoil) {
        turretRecoil->Fire_Linkage();
    }
    if (recoil_Brake_CS) {
        recoil_Brake_CS->Fire_Linkage();
    }
    if (mainRigidbody) {
        // Pushes against the gun's forward direction. The impulse acts at the cannon's position,
        // so where that lies off the hull's centre of mass it also rocks the hull.
        mainRigidbody->AddForceAtPosition(-transform().forward() * recoilForce,
                                          transform().position(), engine::ForceMode::Impulse);
    }
    // Cleared before the routine starts, because a zero reload time finishes inside that call and
    // sets the flag back to true; the other order would leave the gun locked.
    isReloaded = false;
    StartRoutine(Reload());
}

engine::Routine SimpleCannon::Reload() {
    // Counted in whole physics steps, so that a reload of 5 s at 0.02 s steps takes exactly
    // 250 steps instead of drifting by one with the rounding of a float sum.
    const double step = world().time().fixedDeltaTime();
    for (int steps = 0;; ++steps) {
        const double timer = steps * step;
        // The small tolerance absorbs rounding in the product, so a step that lands a hair below
        // the reload time still counts. With 3.5 s and 0.02 s steps the reload ends at step 175.
        if (timer >= static_cast<double>(reloadTime) - 1e-6) {
            if (isPlayer) {
                if (SoundManager::instance != nullptr) {
                    SoundManager::instance->PlayReloadComplete();
                }
                SetColdFill(0.0f);
                SetButtonsInteractable(true);
            }
            isReloaded = true;
            co_return;
        }
        if (isPlayer) {
            // The fill grows from 0 towards 1, for example 0.5 at 2.5 s of 5 s, and drops to 0 at
            // the end. A reload time of zero or less has already returned above, so the division
            // never sees it.
            SetColdFill(static_cast<float>(timer / static_cast<double>(reloadTime)));
        }
        co_await engine::NextFixedStep{};
    }
}

void SimpleCannon::SetColdFill(float amount) {
    for (engine::Image* image : {coldImageLeft.get(), coldImageRight.get()}) {
        if (image != nullptr) {
            image->SetFillAmount(amount);
        }
    }
}

void SimpleCannon::SetButtonsInteractable(bool interactable) {
    for (engine::Button* button : {fireButtonLeft.get(), fireButtonRight.get()}) {
        if (button != nullptr) {
            button->SetInteractable(interactable);
        }
    }
}
