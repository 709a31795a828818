#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

class Bullet_Generator_CS;
class Turret_Horizontal_CS;

/// On the gun-elevation object (the cannon base) below the turret base: pitches the gun
/// toward the turret's aiming point, along the straight line of sight or at the ballistic
/// launch angle for the current muzzle speed, with an acceleration-limited rate. A positive
/// local pitch lowers the muzzle; the aiming angles are positive upward.
class Cannon_Vertical_CS : public engine::Component {
  public:
    /// Degrees the gun may rise above its initial pitch; the smallest allowed pitch after
    /// start-up.
    float Max_Elevation = 13.0f;
    /// Degrees the gun may drop below its initial pitch; the largest allowed pitch after
    /// start-up.
    float Max_Depression = 7.0f;
    /// Elevation speed in degrees per second at rate 1.
    float Speed_Mag = 5.0f;
    /// Seconds for the rate to change by 1 while the error exceeds the braking angle.
    float Acceleration_Time = 0.1f;
    /// Seconds for the rate to change by 1 while braking; also scales the braking angle.
    float Deceleration_Time = 0.1f;
    /// The gun may use the ballistic angle when the turret locks a target.
    bool Auto_Angle_Flag = true;
    /// The high-angle ballistic solution instead of the low one.
    bool Upper_Course = false;
    /// Largest remaining elevation error, degrees, reported as ready to fire.
    float OpenFire_Angle = 180.0f;
    /// Pitch rate in [-1, 1] as a fraction of Speed_Mag; positive lowers the muzzle.
    float Current_Rate = 0.0f;
    /// The remaining elevation error is at most the open-fire threshold.
    bool OpenFire_Flag = false;
    /// The elevation step runs every physics step.
    bool Is_Moving = false;
    /// True: follow the aiming point; false: return to pitch 0.
    bool isTracking = false;
    /// Use the ballistic angle (true) or the line of sight (false).
    bool isAutoAngle = false;
    /// Current local pitch in degrees (not wrapped).
    float angX = 0.0f;
    /// Vertical gravity (negative downward), read at start-up.
    float grabity = -9.81f;
    /// The gun's parent, the turret base.
    engine::Ref<engine::GameObject> turretBaseTransform;
    /// The turret on the parent.
    engine::Ref<Turret_Horizontal_CS> turretScript;
    /// The shell generator in the gun's subtree.
    engine::Ref<Bullet_Generator_CS> generatorScript;
    /// The open-fire threshold in use.
    float currentOpenFireAngle = 0.0f;
    /// The rate computed in the last step.
    float previousRate = 0.0f;

    static void DeclareFields(engine::FieldList<Cannon_Vertical_CS>& f);

    /// Starts following the aiming point: ballistically when `flag` and Auto_Angle_Flag.
    void Start_Tracking(bool flag);
    /// Returns the gun to pitch 0; it stops there.
    void Stop_Tracking();
    /// Takes the gun's present pitch as its own (after another aiming component moved it),
    /// the reading nearest the middle of its bounds.
    void Take_Current_Pitch();
    /// Linkage message: the turret is gone; the gun drops to full depression and this
    /// component removes itself.
    void TurretBroken_Linkage();
    /// The ballistic elevation toward the aiming point, degrees above the turret base.
    float Auto_Angle() const;
    /// The line-of-sight elevation toward the aiming point, degrees above the turret base.
    float Manual_Angle() const;

  protected:
    void Start() override;
    void FixedUpdate() override;

  private:
    void Elevate();
};

}  // namespace Halvard::Gearwork
