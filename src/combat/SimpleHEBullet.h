#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class Rigidbody;
}

class SimpleTankStatus;

/// The high-explosive shell: launched once, then ballistic; explodes on any contact and
/// damages a tank it strikes directly, whatever the armour (so it pierces a track's plate).
class SimpleHEBullet : public engine::Component {
  public:
    /// Launch speed in units per second.
    float bulletSpeed = 100.0f;
    /// Nominal damage.
    float damage = 750.0f;
    /// Lifetime in seconds if nothing is struck.
    float delayTime = 10.0f;
    /// The tank that fired the shell.
    engine::Ref<SimpleTankStatus> tankStatus;
    /// Effect spawned on any impact.
    engine::TemplateRef explosionObject;
    /// The shell's own rigid body.
    engine::Ref<engine::Rigidbody> rigid;

    static void DeclareFields(engine::FieldList<SimpleHEBullet>& f);

  protected:
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    bool done_ = false;  // exploded; later contacts of the step are ignored
};
