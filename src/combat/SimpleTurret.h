#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include "platform/physics/PhysicsTypes.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Camera;
class UiRect;
}  // namespace engine

/// Turns a tank's turret and gun towards a target point. On the player's tank it aims at
/// the spot under the screen centre, locks onto enemy tanks with the lock button and
/// places the front sight where the gun would hit. Blows the turret off when the tank dies.
class SimpleTurret : public engine::Component {
  public:
    /// Layers the lock test can hit.
    int lockLayer = -1;
    /// The point the turret and gun aim at.
    engine::Ref<engine::GameObject> target;
    /// Player only: the free-aim point "PlayerTarget", restored when a lock ends.
    engine::Ref<engine::GameObject> startTarget;
    /// The part that traverses about its local vertical axis.
    engine::Ref<engine::GameObject> turretBase;
    /// The part that elevates about its local horizontal axis (optional).
    engine::Ref<engine::GameObject> cannonBase;
    /// The muzzle point: cannonBase's child "Barrel_Base/BulletGenerator".
    engine::Ref<engine::GameObject> bulletGenerator;
    /// The camera of the screen-centre ray and the front sight.
    engine::Ref<engine::Camera> mainCamera;
    /// Player only: the hub's centre crosshair; hidden while locked.
    engine::Ref<engine::GameObject> center;
    /// Player only: the hub's front-sight marker.
    engine::Ref<engine::UiRect> frontSight;
    /// Player only: half the screen size, taken at start.
    glm::vec2 centerPoint{0.0f};
    /// Limits the traverse to [minTurretAngle, maxTurretAngle].
    bool isLimit = false;
    /// Aiming is active.
    bool isAming = false;
    /// Player only: locked onto a tank.
    bool isLock = false;
    /// Traverse speed, degrees per second.
    float turretSpeed = 20.0f;
    /// Elevation step rate.
    float cannonSpeed = 10.0f;
    /// Traverse limits, degrees.
    float minTurretAngle = -30.0f;
    float maxTurretAngle = 30.0f;
    /// Gun limits, degrees (negative below the horizontal); negated at start.
    float minCannonAngle = -10.0f;
    float maxCannonAngle = 25.0f;
    /// Last target position.
    glm::vec3 turretTargetPos{0.0f};
    /// The target in turretBase's local frame.
    glm::vec3 turretLocalTarget{0.0f};
    /// Yaw the turret is turning to, degrees.
    float turretTargetAngle = 0.0f;
    /// Yaw applied this frame, degrees.
    float turretAngle = 0.0f;
    /// From cannonBase to the target, not normalised.
    glm::vec3 cannonDirection{0.0f};
    /// Pitch applied this frame (positive is barrel down).
    float cannonAngle = 0.0f;
    /// True on the player's tank.
    bool isPlayer = false;

    static void DeclareFields(engine::FieldList<SimpleTurret>& f);

    /// Aims at `target` from now on.
    void StartAim(engine::GameObject& aimTarget);
    /// Stops aiming.
    void StopAim();
    /// Blows the turret off: it flies, sinks into the ground and is removed.
    void TankDie();
    /// Lock button: locks onto the tank under the crosshair, or releases a lock.
    void LockEnemy();
    /// Enemy death: releases a lock on a tank that is no longer alive.
    void EnemyTankDie();
    /// Locks onto a tank's body as the lock button does when it finds one.
    void LockOn(engine::GameObject& tankBody);

  protected:
    void Start() override;
    void Update() override;

  private:
    void TurretTurn();
    void CannonTurn();
    void PlaceFrontSight();
    engine::Routine SinkTurret();

    std::vector<engine::RaycastHit> lockHits_;  // the lock sweep's hits, nearest first
    std::vector<engine::RaycastHit> aimHits_;   // the aim ray's hits, nearest first
};
