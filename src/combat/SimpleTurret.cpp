/*
 * Each Update while isAming is set first refreshes the target, then yaws the turret, pitches the
 * gun and, on the player's tank, moves the front sight. The player's target is normally a free-aim
 * object placed by a ray through the screen centre; LockEnemy swaps in an enemy tank, and a second
 * press or EnemyTankDie puts startTarget back. Start has to come first: it creates that object,
 * flips the gun limits and hooks up the button and the event. TankDie ends the aiming and hands
 * the turret to physics, and SinkTurret later removes it.
 */
#include "combat/SimpleTurret.h"

#include "battle/GameManager.h"
#include "combat/SimpleTankStatus.h"
#include "core/Layers.h"
#include "core/SoundManager.h"
#include "input/MobileInput.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "vehicle/Tank_ID_Control_CS.h"

#include <cmath>

namespace {
// Shared by the aim ray, the lock sweep and the muzzle ray, so all three reach equally far.
constexpr float kAimRange = 1500.0f;
constexpr float kLockRadius = 5.0f;
constexpr float kTurretMass = 100.0f;

// Moves a whole object tree to one layer.
void SetLayerOfTree(engine::Transform& root, int layer) {
    root.gameObject().SetLayer(layer);
    for (engine::Transform* child : root.children()) {
        SetLayerOfTree(*child, layer);
    }
}
}  // namespace

void SimpleTurret::DeclareFields(engine::FieldList<SimpleTurret>& f) {
    f("lockLayer", &SimpleTurret::lockLayer)("target", &SimpleTurret::target)(
        "startTarget", &SimpleTurret::startTarget)("turretBase", &SimpleTurret::turretBase)(
        "cannonBase", &SimpleTurret::cannonBase)("bulletGenerator", &SimpleTurret::bulletGenerator)(
        "mainCamera", &SimpleTurret::mainCamera)("center", &SimpleTurret::center)(
        "frontSight", &SimpleTurret::frontSight)("centerPoint", &SimpleTurret::centerPoint)(
        "isLimit", &SimpleTurret::isLimit)("isAming", &SimpleTurret::isAming)(
        "isLock", &SimpleTurret::isLock)("turretSpeed", &SimpleTurret::turretSpeed)(
        "cannonSpeed", &SimpleTurret::cannonSpeed)("minTurretAngle", &SimpleTurret::minTurretAngle)(
        "maxTurretAngle", &SimpleTurret::maxTurretAngle)("minCannonAngle",
                                                         &SimpleTurret::minCannonAngle)(
        "maxCannonAngle", &SimpleTurret::maxCannonAngle)("turretTargetPos",
                                                         &SimpleTurret::turretTargetPos)(
        "turretLocalTarget", &SimpleTurret::turretLocalTarget)("turretTargetAngle",
                                                               &SimpleTurret::turretTargetAngle)(
        "turretAngle", &SimpleTurret::turretAngle)("cannonDirection",
                                                   &SimpleTurret::cannonDirection)(
        "cannonAngle", &SimpleTurret::cannonAngle)("isPlayer", &SimpleTurret::isPlayer);
    f.Op("StopAim", &SimpleTurret::StopAim)
        .Op("TankDie", &SimpleTurret::TankDie)
        .Op("LockEnemy", &SimpleTurret::LockEnemy)
        .Op("EnemyTankDie", &SimpleTurret::EnemyTankDie);
}

void SimpleTurret::Start() {
    aimHits_.reserve(64);  // a ray across the map meets a few dozen colliders at most
    // The data gives the limits below and above the horizontal; the pitch angle they bound
    // is positive with the barrel down.
    minCannonAngle = -minCannonAngle;
    // The defaults -10 and 25 become 10 and -25, so minCannonAngle is now the larger pitch and
    // CannonTurn clamps between maxCannonAngle and minCannonAngle. A second negation would undo
    // this.
    maxCannonAngle = -maxCannonAngle;
    engine::GameObject& root = transform().root().gameObject();
    if (auto* top = root.GetComponent<Halvard::Gearwork::Tank_ID_Control_CS>()) {
        // Without the control component on the root, isPlayer keeps the value it already had.
        isPlayer = top->isPlayer;
    }
    if (isPlayer) {
        MobileInput* hub = MobileInput::instance;
        if (hub != nullptr) {
            center = hub->center;
            frontSight = hub->frontSight;
        }
        engine::GameObject& aim = world().CreateObject("PlayerTarget");
        // Start the free-aim point ahead of the tank, so that a first ray into the sky does
        // not swing the gun towards the middle of the map.
        const engine::Transform& base = turretBase ? turretBase->transform() : transform();
        aim.transform().SetPosition(base.position() + base.forward() * 100.0f);
        // Both refer to one object: Update moves it through target, and startTarget remembers it
        // while a lock points target elsewhere.
        target = &aim;
        startTarget = &aim;
        const engine::Screen& screen = world().screen();
        centerPoint = {static_cast<float>(screen.width) * 0.5f,
                       static_cast<float>(screen.height) * 0.5f};
        if (hub != nullptr && hub->lockButton) {
            hub->lockButton->onClick.Subscribe(*this, [this] { LockEnemy(); });
        }
        if (GameManager::instance != nullptr) {
            // The event passes no tank, so EnemyTankDie has to find out for itself whether the
            // locked one is dead.
            GameManager::instance->TankDieEvent.Subscribe(*this, [this] { EnemyTankDie(); });
        }
    }
    if (cannonBase) {
        if (engine::Transform* muzzle =
                cannonBase->transform().Find("Barrel_Base/BulletGenerator")) {
            bulletGenerator = &muzzle->gameObject();
        }
    }
}

void SimpleTurret::Update() {
    if (!isAming) {
        return;
    }
    engine::PhysicsWorld* physics = world().GetSystem<engine::PhysicsWorld>();
    // The object in target is what gets moved, so an unlocked player turret must hold its free-aim
    // point there and not a tank. With a lock on, the ray is skipped.
    if (isPlayer && !isLock && mainCamera && target && physics != nullptr) {
        // The camera looks over the player's own tank, and a low or steep view sees it under
        // the centre: its own parts are passed over, as by the lock sweep.
        const engine::Ray ray = mainCamera->ScreenPointToRay(centerPoint);
        const engine::Transform& ownRoot = transform().root();
        physics->RaycastAll(ray.origin, ray.direction, aimHits_, kAimRange);
        for (const engine::RaycastHit& hit : aimHits_) {
            // Hits come nearest first, so the first one outside the own tank is the spot in view.
            // If there is none, as with open sky, the last aim point stays in use.
            if (hit.collider == nullptr || &hit.collider->transform().root() != &ownRoot) {
                target->transform().SetPosition(hit.point);
                break;
            }
        }
    }
    if (!target) {
        return;
    }
    TurretTurn();
    CannonTurn();
    if (isPlayer && frontSight) {
        PlaceFrontSight();
    }
}

// Yaws by at most turretSpeed * deltaTime degrees a frame: 20 degrees a second over 0.02 s gives
// 0.4.
void SimpleTurret::TurretTurn() {
    if (!turretBase) {
        return;
    }
    engine::Transform& base = turretBase->transform();
    turretTargetPos = target->transform().position();
    turretLocalTarget = base.InverseTransformPoint(turretTargetPos);
    // Measured from the present heading, as the target is in the turret's own frame: x = 5, z = 0
    // gives 90, to the right. The result lies within -180 to 180, so adding it to the current yaw
    // goes the shorter way round: from 350 a target 20 to the right gives 370, not a long swing
    // back to 10.
    const float relative = std::atan2(turretLocalTarget.x, turretLocalTarget.z) * 57.29578f;
    const float current = base.localEulerAngles().y;
    turretTargetAngle = current + relative;
    turretAngle =
        engine::math::MoveTowards(current, turretTargetAngle, turretSpeed * time().deltaTime());
    if (isLimit) {
        // The limits are signed, so a yaw of 350 has to become -10 before it is compared with
        // them.
        if (turretAngle > 180.0f) {
            turretAngle -= 360.0f;
        }
        if (turretAngle > maxTurretAngle) {
            turretAngle = maxTurretAngle;
        }
        if (turretAngle < minTurretAngle) {
            turretAngle = minTurretAngle;
        }
    }
    base.SetLocalRotation(engine::math::Euler({0.0f, turretAngle, 0.0f}));
}

// Turns the gun towards the target in world space first, then keeps just the clamped pitch of the
// result.
void SimpleTurret::CannonTurn() {
    if (!cannonBase) {
        return;
    }
    engine::Transform& gun = cannonBase->transform();
    cannonDirection = target->transform().position() - gun.position();
    // One step per frame, measured in physics steps, as the gun's drive was tuned.
    const glm::vec3 forward = engine::math::MoveTowards(gun.forward(), cannonDirection,
                                                        cannonSpeed * time().fixedDeltaTime());
    // The step is a length, not an angle: 10 * 0.02 shifts the unit vector by 0.2, about 11
    // degrees for a far target at right angles and less as the gun lines up. A zero vector has no
    // direction to look along, so the rotation is then left alone.
    if (forward != glm::vec3(0.0f)) {
        gun.SetRotation(engine::math::LookRotation(forward));
    }
    cannonAngle = gun.localEulerAngles().x;
    // A pitch of 345 becomes -15, which the default limits of -25 to 10 let through.
    if (cannonAngle > 180.0f) {
        cannonAngle -= 360.0f;
    }
    if (cannonAngle > minCannonAngle) {
        cannonAngle = minCannonAngle;
    }
    if (cannonAngle < maxCannonAngle) {
        cannonAngle = maxCannonAngle;
    }
    // Zero for Y and Z drops the yaw and roll the look rotation may have brought in.
    gun.SetLocalRotation(engine::math::Euler({cannonAngle, 0.0f, 0.0f}));
}

// The ray starts at the muzzle, not the camera, so the marker shows where the gun points while it
// still lags behind the aim point.
void SimpleTurret::PlaceFrontSight() {
    engine::PhysicsWorld* physics = world().GetSystem<engine::PhysicsWorld>();
    if (!bulletGenerator || !mainCamera || physics == nullptr) {
        return;
    }
    const engine::Transform& muzzle = bulletGenerator->transform();
    engine::RaycastHit hit;
    // With nothing in range the marker keeps its last place and visibility.
    if (!physics->Raycast(muzzle.position(), muzzle.forward(), hit, kAimRange)) {
        return;
    }
    const glm::vec3 screen = mainCamera->WorldToScreenPoint(hit.point);
    frontSight->SetPosition(screen);
    frontSight->z = screen.z;
    // A negative depth means the point is behind the camera, so the marker is hidden.
    frontSight->gameObject().SetActive(screen.z >= 0.0f);
}

void SimpleTurret::StartAim(engine::GameObject& aimTarget) {
    target = &aimTarget;
    isAming = true;
}

void SimpleTurret::StopAim() {
    isAming = false;
}

// Works as a toggle: a press while locked just releases, so changing to another tank takes two.
void SimpleTurret::LockEnemy() {
    if (isLock) {
        target = startTarget;
        if (center) {
            center->SetActive(true);
        }
        isLock = false;
        return;
    }
    engine::PhysicsWorld* physics = world().GetSystem<engine::PhysicsWorld>();
    if (!mainCamera || physics == nullptr) {
        return;
    }
    // The sweep starts behind the player's own tank: its parts are passed over, whatever
    // layers the tank's data gives them.
    const engine::Ray ray = mainCamera->ScreenPointToRay(centerPoint);
    const engine::Transform& ownRoot = transform().root();
    engine::GameObject* struck = nullptr;
    // lockLayer is used as a bit mask; its default of -1 turns into all bits set, which admits
    // every layer.
    physics->SphereCastAll(ray.origin, kLockRadius, ray.direction, kAimRange,
                           static_cast<uint32_t>(lockLayer), lockHits_);
    for (const engine::RaycastHit& hit : lockHits_) {
        // A hit on a child collider is credited to the rigidbody's object, and that is the object
        // whose tag is tested.
        engine::GameObject* object = hit.rigidbody != nullptr  ? &hit.rigidbody->gameObject()
                                     : hit.collider != nullptr ? &hit.collider->gameObject()
                                                               : nullptr;
        if (object != nullptr && &object->transform().root() != &ownRoot) {
            struck = object;
            break;
        }
    }
    // The nearest foreign object decides: a house in front of a tank ends the attempt.
    if (struck == nullptr || !struck->CompareTag("Tank")) {
        return;
    }
    LockOn(*struck);
}

void SimpleTurret::LockOn(engine::GameObject& tankBody) {
    if (SoundManager::instance != nullptr) {
        SoundManager::instance->PlayLockSound();
    }
    target = &tankBody;
    if (center) {
        center->SetActive(false);
    }
    isLock = true;
}

void SimpleTurret::EnemyTankDie() {
    if (!isLock || !target) {
        return;
    }
    // The status is looked for on the parent of the locked body. A target still alive keeps its
    // lock, so the death of another tank changes nothing.
    engine::Transform* parent = target->transform().parent();
    SimpleTankStatus* status =
        parent != nullptr ? parent->gameObject().GetComponent<SimpleTankStatus>() : nullptr;
    if (status != nullptr && !status->isAlive) {
        target = startTarget;
        if (center) {
            center->SetActive(true);
        }
        isLock = false;
    }
}

void SimpleTurret::TankDie() {
    // Update would otherwise go on writing the turret's rotation against the physics.
    isAming = false;
    if (!turretBase) {
        return;
    }
    auto* body = turretBase->AddComponent<engine::Rigidbody>();
    body->SetMass(kTurretMass);
    // An even chance of either way along the world X axis; with up added, the push rises at 45
    // degrees, as in (-0.71, 0.71, 0).
    const glm::vec3 side =
        random().Value() > 0.5f ? glm::vec3(-1.0f, 0.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 direction = glm::normalize(glm::vec3(0.0f, 1.0f, 0.0f) + side);
    // The force acts for one physics step: at 0.02 s and mass 100 it gives a speed of 6 to 12.
    // Applied away from the centre of mass, it also makes the turret tumble.
    body->AddForceAtPosition(direction * random().Range(30000.0f, 60000.0f), transform().position(),
                             engine::ForceMode::Force);
    StartRoutine(SinkTurret());
}

engine::Routine SimpleTurret::SinkTurret() {
    co_await engine::WaitSeconds{3.0f};
    // The turret may be gone after a wait, so the reference is tested again each time.
    if (!turretBase) {
        co_return;
    }
    if (auto* body = turretBase->GetComponent<engine::Rigidbody>()) {
        // A body still driven by gravity and contacts would fight the tween over the position.
        body->SetIsKinematic(true);
    }
    engine::Transform& base = turretBase->transform();
    // Moved by the tween, the turret would press whatever stands under it down through the
    // ground (a tank that drove up beside the wreck): it sinks touching nothing.
    SetLayerOfTree(base, Layers::NoCollision);
    engine::Tweens(world()).MoveLocal(base, base.localPosition() + glm::vec3(0.0f, -5.0f, 0.0f),
                                      3.0f);
    // As long as the tween, so the turret is removed once it has finished sinking.
    co_await engine::WaitSeconds{3.0f};
    if (turretBase) {
        world().Destroy(*turretBase);
    }
}
