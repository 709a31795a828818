#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

namespace engine {
class Rigidbody;
}

class SimpleTankStatus;

/// One strike of a shell on a tank as the shell judged it (read by the hit card).
struct ShellStrike {
    /// How the strike ended: through the plate, stopped by it, glanced off it, on a tank
    /// body without a plate, or a high-explosive blast.
    enum class Result { Penetrated, Failed, Glanced, Hull, HighExplosive };
    Result result = Result::Penetrated;
    /// The tank that fired and the tank struck; either may be null.
    const SimpleTankStatus* shooter = nullptr;
    const SimpleTankStatus* target = nullptr;
    /// The plate's thickNess (0 off armour), the incidence angle in degrees, the shell's
    /// randomised penetration and its penetration at that angle.
    float thickNess = 0.0f;
    float incidentAngle = 0.0f;
    float randomPenetration = 0.0f;
    float realPenetration = 0.0f;
    /// Damage handed to the struck tank.
    int damage = 0;
};

/// The armour-piercing shell: flies at a constant speed; on an armour plate it penetrates
/// (randomised damage), breaks up, or glances off at a steep angle and flies on.
class SimpleBullet : public engine::Component {
  public:
    /// Flight speed in units per second.
    float bulletSpeed = 200.0f;
    /// Nominal penetration, in the unit of Armor.thickNess.
    float penetration = 109.0f;
    /// This shell's penetration: penetration × a factor drawn at launch.
    float randomPenetration = 0.0f;
    /// Nominal damage.
    float damage = 175.0f;
    /// The tank that fired the shell.
    engine::Ref<SimpleTankStatus> tankStatus;
    /// Effect spawned when the shell fails to penetrate and breaks up.
    engine::TemplateRef noExplosionObject;
    /// Effect spawned on penetration and on every other impact.
    engine::TemplateRef explosionObject;
    /// The shell's own rigid body.
    engine::Ref<engine::Rigidbody> rigid;
    /// Normal of the first contact at the last armour impact.
    glm::vec3 normalDir{0.0f};
    /// Forward direction at launch; incidence angles are measured against it.
    glm::vec3 bulletForward{0.0f, 0.0f, 1.0f};
    /// Incidence angle of the last armour impact, degrees.
    float incidentAngle = 0.0f;
    /// Effective penetration at that impact.
    float realPenetration = 0.0f;

    static void DeclareFields(engine::FieldList<SimpleBullet>& f);

    /// Raised after every strike on an armour plate or a tank body, by both shell kinds,
    /// once the damage has gone to the struck tank.
    static engine::Event<const ShellStrike&> StrikeEvent;

  protected:
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    void Spawn(const engine::TemplateRef& effect);
    int RollDamage();
    bool done_ = false;  // destroyed by an impact; later contacts of the step are ignored
};
