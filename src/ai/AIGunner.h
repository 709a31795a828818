#pragma once

#include "ai/AIPreset.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <vector>

class AI;
class Armor;

/// The human limits of an enemy's gunner and commander, on the AI's object beside the AI: it
/// fires only at a target in sight and only once it has been in sight for the reaction time,
/// aims off by an error that shrinks while the tank holds still and grows with its own speed
/// and the target's, turns the turret slower than it could, now and then aims at the
/// plate it meets thinnest, and while reloading under the target's gun drives behind an
/// obstacle that hides it from the target, coming out in time to be in sight when the gun is
/// loaded. The AI adds it at creation when the chosen preset limits anything.
class AIGunner : public engine::Component {
  public:
    /// The limits in force.
    AIPreset preset;
    /// The AI this gunner serves.
    engine::Ref<AI> ai;
    /// The point the turret aims at: the target, a plate of it, plus the aim error.
    engine::Ref<engine::GameObject> aimPoint;
    /// The target is in sight this frame.
    bool targetInSight = false;
    /// Seconds the current target has been in sight without a break.
    float seenTime = 0.0f;
    /// Seconds the tank has held still.
    float stillTime = 0.0f;
    /// The aim error of this frame, degrees.
    float aimError = 0.0f;
    /// The last aim was at a weak plate.
    bool aimingAtPlate = false;
    /// Driving to (or waiting at) a cover point while the gun reloads.
    bool inCover = false;
    /// The cover point in use.
    glm::vec3 coverPoint{0.0f};

    /// Template-facing fields.
    static void DeclareFields(engine::FieldList<AIGunner>& f);

    /// The object the turret should aim at while the AI fights `target` (the aim point,
    /// moved to the target now).
    engine::GameObject& AimAt(engine::GameObject& target);
    /// True when a shot may go now: the target is in sight, has been for the reaction time,
    /// and the tank is not hiding.
    bool MayFire() const;
    /// True when the gun points within `degrees` of the aim point.
    bool LaidOn(float degrees) const;
    /// True when nothing of the map's static colliders lies between `from` and `to`.
    bool Clear(const glm::vec3& from, const glm::vec3& to, const engine::Transform* ignore);
    /// True when one of the map's static colliders lies between `from` and `to` (this tank
    /// and `ignore` passed over); `distance` from `from` to it.
    bool Blocked(const glm::vec3& from, const glm::vec3& to, const engine::Transform* ignore,
                 float& distance);
    /// The nearest point on the ground within the cover radius of the tank that an obstacle
    /// of the map, close to that point, hides from `foe` (the tank `foeRoot`); false when
    /// there is none.
    bool FindCover(const glm::vec3& foe, const engine::Transform* foeRoot, glm::vec3& out);

  protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

  private:
    // A new aim after each shot: the error's direction and share, and which plate.
    void DrawAim(engine::GameObject& target);
    void PlaceAimPoint(engine::GameObject& target);
    // True when the gun of `target`'s tank points at this tank.
    bool UnderFire(engine::GameObject& target) const;
    void TakeCover(const glm::vec3& foe, const engine::Transform* foeRoot);
    void LeaveCover(engine::GameObject& target);

    std::vector<engine::RaycastHit> hits_;  // the sight ray's hits, nearest first
    std::vector<Armor*> plates_;            // the target's plates, looked at each aim
    engine::Ref<engine::GameObject> lastTarget_;
    engine::Ref<engine::GameObject> plate_;  // the plate aimed at, when aimingAtPlate
    glm::vec2 errorDirection_{1.0f, 0.0f};   // on the plane across the line of sight
    float errorShare_ = 1.0f;                // of aimError, from 0.5 to 1
    bool wasReloaded_ = true;
    float shotTime_ = 0.0f;    // seconds since the last shot
    float returnTime_ = 0.0f;  // seconds after the shot when cover is left
};
