#pragma once

#include "ai/AIState.h"
#include "platform/navigation/NavMeshPath.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Collider;
class World;
class NavMeshAgent;
}  // namespace engine

class AIGunner;
class SimpleTank;
class SimpleTankController;
class SimpleTankStatus;
class SimpleTurret;

/// The enemy tank's brain, on a child object of its hull that also carries the navigation
/// agent. It wanders between random points and, now and then, towards the player; it chases
/// the tanks it discovers or that hit it, with the turret aimed and the gun firing every
/// second; close to its target it circles slowly ("mad") while it keeps firing; it backs out
/// when the tank has stood still for a moment, and stops when its tank dies. The agent only
/// plans the path: the AI steers the tank towards the path's next corner itself.
class AI : public engine::Component {
  public:
    /// Layers searched for other tanks (a bit mask).
    int discoveryLayer = 0;
    /// Discovery radius around the tank body.
    float searchRadius = 100.0f;
    /// This tank's own discoverable collider object; deactivated at death.
    engine::Ref<engine::GameObject> discoveryCollider;
    /// Where the AI drives and shoots: the wander point, or the chased tank's body.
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
    /// Seconds of near standstill before backing out, and seconds of backing out.
    float stuckTime = 1.5f;
    /// Time accumulated towards stuckTime.
    float stuckTimer = 0.0f;
    /// The drive on mainBody.
    engine::Ref<SimpleTank> simpleTank;
    /// The navigation agent on the AI's own object.
    engine::Ref<engine::NavMeshAgent> agent;
    /// The agent's current path, refreshed every frame while driving along it.
    engine::NavMeshPath agentPath;
    /// The path's second corner: the next point to drive to.
    glm::vec3 cornerPos{0.0f};
    /// cornerPos at the height of the AI's own object.
    glm::vec3 targetPos{0.0f};
    /// targetPos in the AI object's local frame.
    glm::vec3 targetLocalPos{0.0f};
    /// Signed bearing of targetPos in degrees, -180 to 180, positive to the right.
    float targetAngle = 0.0f;
    /// Absolute value of targetAngle.
    float targetAngleAbs = 0.0f;
    /// Current state; None until start.
    AIState aiState = AIState::None;
    /// This tank's status, on its root.
    engine::Ref<SimpleTankStatus> tankStatus;
    /// The tank last handled by the discovery scan.
    engine::Ref<SimpleTankStatus> enemyStatus;
    /// The tank being chased; empty when none.
    engine::Ref<SimpleTankStatus> currentEnemyStatus;
    /// Steering value while mad: 0.15 or -0.15.
    float madDirection = 0.15f;
    /// Seconds spent wandering since the last move towards the player.
    float wanderTimer = 0.0f;
    /// Wander seconds before the next wander step heads for the player: drawn from
    /// [15, 60] at start, 10 after the first such step.
    float moveToPlayerTime = 15.0f;
    /// Wait of the alive check, seconds.
    float checkEnemyAliveWaitTime = 1.0f;
    /// Wait after a wander step, drawn anew from [5, 10] for each step.
    float randomTargetWaitTime = 5.0f;
    /// Wait of the discovery scan.
    float checkEnemyWaitTime = 2.0f;
    /// Wait between chase destinations.
    float setChaseTargetWaitTime = 1.0f;
    /// Wait between fire requests while chasing.
    float fireChaseWaitTime = 1.0f;
    /// Wait between distance checks while chasing.
    float checkChaseDistanceWaitTime = 0.5f;
    /// Wait between fire requests while mad.
    float fireMadFireWaitTime = 1.0f;
    /// Wait between distance checks while mad.
    float checkMadFireDistanceWaitTime = 1.0f;
    /// The human limits of the chosen difficulty; empty at Normal, which has none.
    engine::Ref<AIGunner> gunner;

    /// Within this distance of the target a chase turns mad.
    static constexpr float kMadDistance = 40.0f;
    /// Beyond this distance of the target madness ends in a chase.
    static constexpr float kChaseDistance = 80.0f;
    /// How far a wander step moves the wander point sideways (kept 40 units inside the
    /// walkable area's box).
    static constexpr float kWanderStep = 100.0f;

    /// Template-facing fields; the operations "StartChase", "StartMad", "StartWander" and
    /// "StartDie".
    static void DeclareFields(engine::FieldList<AI>& f);

    /// Chases `enemyTank`: its body becomes the target. Tanks that cannot be chased (this
    /// tank itself, a tank without a body) are ignored.
    void SetTarget(SimpleTankStatus& enemyTank);
    /// Aims the turret at the target, enters Chase and starts the three chase routines.
    void StartChase();
    /// Enters Mad with a random circling side and starts the two mad routines.
    void StartMad();
    /// Enters Wander and starts the wander-step and discovery routines.
    void StartWander();
    /// Enters Dead: the turret is blown off and the discoverable collider goes.
    void StartDie();
    /// Writes the wreck `body` (its solid colliders as they stand now) into the navigation
    /// mesh of `world`, so that agents plan round it. False without a mesh or colliders.
    static bool MarkWreckOnMesh(engine::World& world, engine::GameObject& body);
    /// One frame of driving for `deltaTime` seconds: the stuck check and the steering of
    /// the current state (Update calls it with the frame time).
    void Drive(float deltaTime);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    // Adds the gunner of the chosen difficulty, unless it is plain.
    void AddGunner();
    void StuckCheck(float deltaTime);
    void PathDrive();
    void MadDrive();
    // Moves the wander point: towards the player now and then, else 100 units sideways.
    void MoveWanderPoint();
    // `point` moved into the walkable area's box, a margin inside its edge (unchanged
    // without a mesh).
    glm::vec3 InsideWalkableArea(glm::vec3 point);
    void Scan();
    // Distance from the AI's object to the target; negative without a target.
    float TargetDistance() const;
    void SetDestinationToTarget();
    void Fire();

    engine::Routine AliveCheck();
    engine::Routine WanderStep();
    engine::Routine Discovery();
    engine::Routine ChaseDestination();
    engine::Routine ChaseFire();
    engine::Routine ChaseDistance();
    engine::Routine MadFire();
    engine::Routine MadDistance();
    // Once the wreck stands still, the navigation mesh learns of it.
    engine::Routine MarkWreck();

    // Where the last backing out began, and how many backing outs in a row began on that
    // spot: a tank that is still there backs out again, longer, with the other lock.
    glm::vec3 backingFrom_{0.0f};
    int backingTries_ = 0;

    // The discovery scan's colliders; its capacity is kept between scans.
    std::vector<engine::Collider*> found_;
    // A tank is being chased (set by SetTarget, cleared on the way back to wandering), so a
    // chased tank whose object is gone is noticed like a dead one.
    bool chasingTank_ = false;
};
