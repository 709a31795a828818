#pragma once

#include "platform/core/Ray.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/LayerMask.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Camera;
class Rigidbody;
}  // namespace engine

class SimpleTurret;

namespace Halvard::Gearwork {

class Bullet_Generator_CS;
class Cannon_Vertical_CS;
class Gun_Camera_CS;

/// On the turret base of a vehicle-physics tank: owns the gun's aiming point. It turns a
/// screen position into a world target (a locked vehicle, a surface point or a far point on
/// the view ray), keeps a locked target's point current, turns the turret about its local
/// vertical axis toward it at an acceleration-limited rate, and tells the gun elevation
/// when to track. On the player's tank it reads the keyboard and the mouse: Z switches
/// between home and free aiming, G locks on what lies under the pointer, the space bar
/// shows the gun view and fine-tunes the aim with the mouse while held.
class Turret_Horizontal_CS : public engine::Component {
  public:
    /// Traverse is confined to [Max_Left, Max_Right].
    bool Limit_Flag = false;
    /// Degrees right of the initial yaw the turret may turn; the absolute upper limit after
    /// start-up.
    float Max_Right = 170.0f;
    /// Degrees left of the initial yaw; the absolute lower limit after start-up.
    float Max_Left = 170.0f;
    /// Traverse speed in degrees per second at rate 1.
    float Speed_Mag = 10.0f;
    /// Seconds for the rate to change by 1 while the error exceeds the braking angle.
    float Acceleration_Time = 0.5f;
    /// Seconds for the rate to change by 1 while braking; also scales the braking angle.
    float Deceleration_Time = 0.5f;
    /// Largest remaining traverse error, degrees, at which firing is allowed.
    float OpenFire_Angle = 180.0f;
    /// Degrees of fine adjustment per unit of pointer movement.
    float Aiming_Sensibility = 0.2f;
    /// World aiming point.
    glm::vec3 Target_Pos{0.0f};
    /// Fine adjustment in degrees: x adds to the traverse error, y to the elevation error.
    glm::vec3 Adjust_Ang{0.0f};
    /// Traverse rate in [-1, 1] as a fraction of Speed_Mag; positive turns right.
    float Current_Rate = 0.0f;
    /// The remaining traverse error is at most the open-fire threshold.
    bool OpenFire_Flag = true;
    /// The traverse step runs every physics step.
    bool Is_Moving = false;
    /// True: turn toward Target_Pos; false: turn back to yaw 0.
    bool isTracking = false;
    /// Current local yaw in degrees (not wrapped).
    float angY = 0.0f;
    /// The locked target's object; empty when aiming at a fixed point.
    engine::Ref<engine::GameObject> targetTransform;
    /// The locked target's rigid body, source of its velocity for the lead.
    engine::Ref<engine::Rigidbody> targetRigidbody;
    /// Aim point on the locked target along its own right, up and forward axes.
    glm::vec3 targetOffset{0.0f};
    /// The turret's parent: headings are measured in its frame.
    engine::Ref<engine::GameObject> parentTransform;
    /// The own tank's root; the own tank is never a target.
    engine::Ref<engine::GameObject> rootTransform;
    /// The gun elevation below the turret.
    engine::Ref<Cannon_Vertical_CS> cannonScript;
    /// The gun camera below the turret (found at start-up when the template leaves it).
    engine::Ref<Gun_Camera_CS> gunCamScript;
    /// The shell generator below the turret.
    engine::Ref<Bullet_Generator_CS> generatorScript;
    /// The generator's object: the muzzle point.
    engine::Ref<engine::GameObject> generatorTransform;
    /// The camera of the gun camera.
    engine::Ref<engine::Camera> gunCamera;
    /// 0 home, 1 free aiming, 2 lock.
    int mode = 0;
    /// Layers the designation rays hit: all but 2, 9 and 10.
    engine::LayerMask layerMask{-1541};
    /// Add the lead correction while tracking a locked target.
    bool autoLead = false;
    /// The open-fire threshold in use.
    float currentOpenFireAngle = 0.0f;
    /// Copied from the tank's Tank_ID_Control_CS.
    bool isPlayer = false;
    /// The camera the last designation ray went through.
    engine::Ref<engine::Camera> currentCam;
    /// Radius of the sphere swept along the designation ray to catch vehicles near it.
    float spherecastRadius = 1.0f;
    /// The last designation ray.
    engine::Ray ray;
    /// The rate computed in the last step, before any limit clamp.
    float previousRate = 0.0f;

    static void DeclareFields(engine::FieldList<Turret_Horizontal_CS>& f);

    /// Applies `mode`: home, free aiming or lock (other values do nothing).
    void Switch_Mode();
    /// G key: designates what lies under the screen point p (pixels from the bottom-left):
    /// the own tank sends the turret home, a body locks it, anything else locks the point.
    void Cast_Ray_Lock(const glm::vec2& p);
    /// Free aiming: follows a vehicle near the ray through p, or the point the ray meets.
    void Cast_Ray_Sphere_Free(const glm::vec2& p);
    /// A designation by G followed by its one-step check, as the key does.
    void Designate(const glm::vec2& p);

  protected:
    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override;

  private:
    void GameInput();
    void Cast_Ray_Sphere_Lock();
    void Cast_Ray_Free();
    void Auto_Turn();
    void Calculate_Lead();
    engine::Routine Send_Target_Pos();
    // Chooses the camera under p and casts the designation ray through it; false without one.
    bool AimRay(const glm::vec2& p);
    // The first sweep hit that is a body of another tank or object, not a shell; null if none.
    const engine::RaycastHit* FirstSweepBody();
    glm::vec3 FarPoint(const glm::vec2& p) const;
    bool IsOwnTank(const engine::GameObject& object) const;
    // The combat turret aims at the screen centre until this turret is first given a
    // target; from then on the traverse and the elevation are this turret's.
    void TakeOverFromCombatTurret();

    std::vector<engine::RaycastHit> hits_;  // sweep results, kept to reuse their memory
    glm::vec2 lastPointer_{0.0f};
    engine::Ref<SimpleTurret> combatTurret_;
};

}  // namespace Halvard::Gearwork
