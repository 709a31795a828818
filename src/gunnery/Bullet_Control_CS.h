#pragma once

#include "platform/core/Ray.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/LayerMask.h"

#include <glm/glm.hpp>

namespace engine {
class Rigidbody;
}

namespace Halvard::Gearwork {

/// On a vehicle-physics shell: keeps it pointing along its flight, looks one physics step
/// ahead with a ray so that a fast shell cannot pass through thin geometry between two
/// steps, places it exactly on the surface it is about to hit, and on contact replaces it
/// with an explosion. The shell itself carries no damage.
class Bullet_Control_CS : public engine::Component {
  public:
    /// Shell kind set on the template; nothing reads it.
    int Type = 0;
    /// Template values of the radial push, which nothing invokes.
    float Explosion_Force = 0.0f;
    float Explosion_Radius = 0.0f;
    /// Template values nothing reads.
    engine::TemplateRef Impact_Object;
    engine::TemplateRef Ricochet_Object;
    /// Effect spawned where the shell hits.
    engine::TemplateRef Explosion_Object;
    /// The shell's rigid body.
    engine::Ref<engine::Rigidbody> thisRigidbody;
    /// The look-ahead ray is still searching for a surface.
    bool isDetecting = true;
    /// Layers the look-ahead ray hits: all but 2 and 10.
    engine::LayerMask layerMask{-1029};
    /// The surface point the shell is about to hit.
    glm::vec3 nextPos{0.0f};
    /// The last look-ahead ray.
    engine::Ray ray;
    /// The combat model's shell riding inside this one; may be empty.
    engine::Ref<engine::GameObject> rider;

    static void DeclareFields(engine::FieldList<Bullet_Control_CS>& f);

    /// Takes a just-fired combat shell along: hidden and untouchable, it goes where this
    /// shell goes; when this shell finds the surface it is about to hit, the combat shell is
    /// released on that point, heading along this shell's flight, to strike and judge the
    /// hit itself (touching something unseen first, it is released where this step began);
    /// this shell then ends without its explosion (the combat shell shows its own effect).
    /// A rider not released ends with this shell. With `straight` this shell flies without
    /// gravity, as the combat shells do.
    void Carry(engine::GameObject& combatShell, bool straight);

  protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroy() override;

  private:
    // Puts the rider at `at`, heading along this shell's flight, back in play, and ends this
    // shell.
    void Release(const glm::vec3& at);
    // Shows or hides the rider's look and turns its collider on or off.
    void ShowRider(bool shown);

    bool done_ = false;          // exploded; later contacts of the same step are ignored
    glm::vec3 stepStart_{0.0f};  // where the body was when this step began
};

}  // namespace Halvard::Gearwork
