/*
 * Helpers that turn a contact into the object and tank status it concerns, and spawn the effect of
 * a hit.
 */
#include "combat/ShellHit.h"

#include "combat/SimpleTankStatus.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"

namespace shell_hit {

engine::GameObject* StruckObject(const engine::Collision& collision) {
    // The body comes first because the struck collider may sit on a child object with a different
    // tag.
    if (collision.rigidbody != nullptr) {
        return &collision.rigidbody->gameObject();
    }
    return collision.gameObject;
}

SimpleTankStatus* StatusOf(engine::GameObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    return object->transform().root().gameObject().GetComponent<SimpleTankStatus>();
}

void SpawnEffect(engine::World& world, const engine::TemplateRef& effect,
                 const glm::vec3& position) {
    if (effect) {
        // glm::quat takes w first, so this is the identity rotation.
        world.Instantiate(*effect, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

}  // namespace shell_hit
