#pragma once

#include "ai/AIState.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

class SimpleTank;
class SimpleTankController;
class SimpleTankStatus;
class SimpleTurret;

/// The enemy tank's brain, on a child object of its hull. It marks the tank's controller
/// as AI-driven, wanders until it discovers or is hit by another tank, then chases that
/// tank with its turret aimed and the gun firing every second; at its tank's death it stops
/// and blows the turret off. Driving along a navigation path comes with the full AI.
class AI : public engine::Component {
  public:
    /// Layers searched for other tanks.
    int discoveryLayer = 0;
    /// Discovery radius around the tank body.
    float searchRadius = 100.0f;
    /// This tank's own discoverable collider object; deactivated at death.
    engine::Ref<engine::GameObject> discoveryCollider;
    /// Where the AI drives and shoots: the wander point or the chased tank's body.
    engine::Ref<engine::GameObject> target;
    /// The wander point "EnemyRandomTarget" created at start.
    engine::Ref<engine::GameObject> startTarget;
    /// The tank's input record.
    engine::Ref<SimpleTankController> tankController;
    /// The tank's turret.
    engine::Ref<SimpleTurret> simpleTurret;
    /// The tank body: the object that carries tankController.
    engine::Ref<engine::GameObject> mainBody;
    /// The tank is backing out of a stuck position.
    bool isStuck = false;
    /// Seconds of near standstill before backing out, and of backing out.
    float stuckTime = 1.5f;
    /// Time accumulated towards stuckTime.
    float stuckTimer = 0.0f;
    /// The drive on mainBody.
    engine::Ref<SimpleTank> simpleTank;
    /// The next path corner, its point at the AI's height, and that point locally.
    glm::vec3 cornerPos{0.0f};
    glm::vec3 targetPos{0.0f};
    glm::vec3 targetLocalPos{0.0f};
    /// Signed bearing of targetPos in degrees, and its absolute value.
    float targetAngle = 0.0f;
    float targetAngleAbs = 0.0f;
    /// Current state; None until start.
    AIState aiState = AIState::None;
    /// This tank's status.
    engine::Ref<SimpleTankStatus> tankStatus;
    /// The tank last handled by the discovery scan.
    engine::Ref<SimpleTankStatus> enemyStatus;
    /// The tank being chased; empty when none.
    engine::Ref<SimpleTankStatus> currentEnemyStatus;
    /// Steering value while mad: 0.15 or -0.15.
    float madDirection = 0.15f;
    /// Seconds spent wandering since the last move towards the player.
    float wanderTimer = 0.0f;
    /// Wander seconds before the next wander step heads for the player.
    float moveToPlayerTime = 15.0f;
    /// Routine waits, in seconds.
    float checkEnemyAliveWaitTime = 1.0f;
    float randomTargetWaitTime = 5.0f;
    float checkEnemyWaitTime = 2.0f;
    float setChaseTargetWaitTime = 1.0f;
    float fireChaseWaitTime = 1.0f;
    float checkChaseDistanceWaitTime = 0.5f;
    float fireMadFireWaitTime = 1.0f;
    float checkMadFireDistanceWaitTime = 1.0f;

    static void DeclareFields(engine::FieldList<AI>& f);

    /// Chases `enemyTank`: its body becomes the target.
    void SetTarget(SimpleTankStatus& enemyTank);
    /// Aims the turret at the target and starts the chase routines.
    void StartChase();
    /// Enters Wander and starts the discovery scan.
    void StartWander();
    /// Enters Dead: the turret is blown off and the discoverable collider goes.
    void StartDie();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    engine::Routine AliveCheck();
    engine::Routine Discovery();
    engine::Routine ChaseFire();
};
