#include "gunnery/Cannon_Fire_CS.h"

#include "combat/SimpleBullet.h"
#include "combat/SimpleCannon.h"
#include "combat/SimpleHEBullet.h"
#include "combat/SimpleTurret.h"
#include "gunnery/Bullet_Control_CS.h"
#include "gunnery/Bullet_Generator_CS.h"
#include "gunnery/Recoil_Brake_CS.h"
#include "gunnery/Turret_Horizontal_CS.h"
#include "input/MobileInput.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/Game_Controller_CS.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"

namespace Halvard::Gearwork {

namespace {

engine::Image* ColdImageOf(engine::Button* button) {
    if (button == nullptr) {
        return nullptr;
    }
    engine::Transform* child = button->transform().Find("ColdImage");
    return child != nullptr ? child->gameObject().GetComponent<engine::Image>() : nullptr;
}

}  // namespace

void Cannon_Fire_CS::DeclareFields(engine::FieldList<Cannon_Fire_CS>& f) {
    using C = Cannon_Fire_CS;
    f("Reload_Time", &C::Reload_Time)("Recoil_Force", &C::Recoil_Force)(
        "bodyRigidbody", &C::bodyRigidbody)("isReloaded", &C::isReloaded)(
        "turretScript", &C::turretScript)("generatorScript", &C::generatorScript)(
        "recoilScript", &C::recoilScript)("isPlayer", &C::isPlayer)(
        "fireButtonLeft", &C::fireButtonLeft)("coldImageLeft", &C::coldImageLeft)(
        "fireButtonRight", &C::fireButtonRight)("coldImageRight", &C::coldImageRight)(
        "combatCannon", &C::combatCannon);
    f.Op("MobileFire", &C::MobileFire).Op("TurretBroken_Linkage", &C::TurretBroken_Linkage);
}

void Cannon_Fire_CS::OnEnable() {
    MobileInput* hub = MobileInput::instance;
    if (hub == nullptr) {
        return;
    }
    fireButtonLeft = hub->fireButtonLeft;
    fireButtonRight = hub->fireButtonRight;
    coldImageLeft = ColdImageOf(fireButtonLeft.get());
    coldImageRight = ColdImageOf(fireButtonRight.get());
    for (engine::Button* button : {fireButtonLeft.get(), fireButtonRight.get()}) {
        if (button != nullptr) {
            button->onClick.Subscribe(*this, [this] { MobileFire(); });
        }
    }
}

void Cannon_Fire_CS::Start() {
    if (engine::Transform* parent = transform().parent()) {
        turretScript = parent->gameObject().GetComponent<Turret_Horizontal_CS>();
        recoilScript = parent->gameObject().GetComponentInChildren<Recoil_Brake_CS>();
    }
    generatorScript = GetComponentInChildren<Bullet_Generator_CS>();
    engine::GameObject& root = transform().root().gameObject();
    if (const auto* top = root.GetComponent<Tank_ID_Control_CS>()) {
        isPlayer = top->isPlayer;
        if (top->Stored_TankProp) {
            bodyRigidbody = top->Stored_TankProp->bodyRigidbody;
        }
    }
    if (!combatCannon) {
        combatCannon = GetComponent<SimpleCannon>();
    }
    combatTurret_ = root.GetComponentInChildren<SimpleTurret>();
}

void Cannon_Fire_CS::Update() {
    if (!isPlayer) {
        return;
    }
    const Game_Controller_CS* controller = Game_Controller_CS::instance;
    if (controller != nullptr && controller->isMobileInput) {
        return;
    }
    if (!isReloaded || (turretScript && !turretScript->OpenFire_Flag)) {
        return;
    }
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr || !input->GetMouseButton(0)) {
        return;
    }
    // A press on the interface (a button, the battle menu) is not a shot.
    const auto* ui = world().GetSystem<engine::UiSystem>();
    if (ui != nullptr && ui->IsPointerOverUi(input->mousePosition())) {
        return;
    }
    RequestFire();
}

void Cannon_Fire_CS::LateUpdate() {
    if (combatCannon) {
        FollowCombatShot();
    }
}

void Cannon_Fire_CS::MobileFire() {
    if (!isReloaded) {
        return;
    }
    RequestFire();
    // A reload of no time at all has already made the buttons interactable again.
    if (!isReloaded) {
        SetButtonsInteractable(false);
    }
}

void Cannon_Fire_CS::TurretBroken_Linkage() {
    world().Destroy(*this);
}

void Cannon_Fire_CS::RequestFire() {
    if (!isReloaded) {
        return;
    }
    SimpleCannon* combat = combatCannon.get();
    if (combat == nullptr) {
        Fire(true);
        return;
    }
    // Never a shell without the one that decides its damage: fire only with the combat
    // cannon, and only when it is ready too.
    if (combat->isReloaded) {
        combat->MobileFire();
        FollowCombatShot();
    }
}

void Cannon_Fire_CS::FollowCombatShot() {
    SimpleCannon* combat = combatCannon.get();
    engine::GameObject* shell = nullptr;
    if (combat->isKarl) {
        shell = combat->simpleHEBullet ? &combat->simpleHEBullet->gameObject() : nullptr;
    } else {
        shell = combat->simpleBullet ? &combat->simpleBullet->gameObject() : nullptr;
    }
    if (shell == nullptr || shell == lastCombatShell_.get()) {
        return;  // no new combat shot since the last look
    }
    lastCombatShell_ = shell;
    // Not ready (it cannot be while both reload alike): the combat shell flies as it is.
    if (!isReloaded) {
        return;
    }
    Reload_Time = combat->reloadTime;
    // The combat cannon has kicked the hull already: one shot, one kick.
    engine::GameObject* own = Fire(false);
    auto* flight = own != nullptr ? own->GetComponent<Bullet_Control_CS>() : nullptr;
    if (flight != nullptr) {
        // While the combat turret aims the gun, it aims straight: so does the shell.
        const bool straight = combatTurret_ && combatTurret_->isAming;
        flight->Carry(*shell, straight);
    }
}

engine::GameObject* Cannon_Fire_CS::Fire(bool kick) {
    engine::GameObject* shell = generatorScript ? generatorScript->FireLinkage() : nullptr;
    if (recoilScript) {
        recoilScript->Fire_Linkage();
    }
    if (kick && bodyRigidbody) {
        bodyRigidbody->AddForceAtPosition(-transform().forward() * Recoil_Force,
                                          transform().position(), engine::ForceMode::Impulse);
    }
    isReloaded = false;
    StartRoutine(Reload());
    return shell;
}

engine::Routine Cannon_Fire_CS::Reload() {
    // Counted in whole physics steps, so that the gun is ready on the first step at which
    // the reload time is reached, never one later through the rounding of a float sum.
    const double step = world().time().fixedDeltaTime();
    for (int steps = 0;; ++steps) {
        const double timer = steps * step;
        if (timer >= static_cast<double>(Reload_Time) - 1e-6) {
            break;
        }
        SetColdFill(static_cast<float>(timer / static_cast<double>(Reload_Time)));
        co_await engine::NextFixedStep{};
    }
    SetColdFill(0.0f);
    isReloaded = true;
    SetButtonsInteractable(true);
}

void Cannon_Fire_CS::SetColdFill(float amount) {
    for (engine::Image* image : {coldImageLeft.get(), coldImageRight.get()}) {
        if (image != nullptr) {
            image->SetFillAmount(amount);
        }
    }
}

void Cannon_Fire_CS::SetButtonsInteractable(bool interactable) {
    for (engine::Button* button : {fireButtonLeft.get(), fireButtonRight.get()}) {
        if (button != nullptr) {
            button->SetInteractable(interactable);
        }
    }
}

}  // namespace Halvard::Gearwork
