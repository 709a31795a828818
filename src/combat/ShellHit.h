#pragma once

#include "platform/physics/Collision.h"
#include "platform/scene/FieldTraits.h"

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class World;
}  // namespace engine

class SimpleTankStatus;

/// What a shell's contact struck, as both shell kinds judge it.
namespace shell_hit {

/// The struck object: the struck rigid body's object, or the collider's own without one.
engine::GameObject* StruckObject(const engine::Collision& collision);
/// The status on the root of an object's hierarchy, or null.
SimpleTankStatus* StatusOf(engine::GameObject* object);
/// Spawns an effect template at a position with no rotation; nothing for an empty template.
void SpawnEffect(engine::World& world, const engine::TemplateRef& effect,
                 const glm::vec3& position);

}  // namespace shell_hit
