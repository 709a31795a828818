/*
 * Probes a sphere around the effect once, on waking, and lets that one result choose both the
 * visible child and the clip. Without a physics system the strike counts as ground.
 */
#include "effects/Impact_Surface_CS.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

#include <vector>

namespace Halvard::Gearwork {

namespace {

// Armor and Tank are matched on the object itself but Player on the root of its hierarchy, so an
// untagged child of such a root counts too.
bool IsTankPart(engine::GameObject& object) {
    return object.CompareTag("Armor") || object.CompareTag("Tank") ||
           object.transform().root().gameObject().CompareTag("Player");
}

}  // namespace

void Impact_Surface_CS::Awake() {
    onArmor = false;
    if (auto* physics = world().GetSystem<engine::PhysicsWorld>()) {
        // Kept between strikes so that an impact allocates nothing once warmed up.
        static std::vector<engine::Collider*> found;
        physics->OverlapSphere(transform().position(), Probe_Radius, ~0u, found, false);
        for (engine::Collider* collider : found) {
            if (IsTankPart(collider->gameObject())) {
                onArmor = true;
                break;
            }
        }
        // The vector is static, so the pointers are dropped now instead of being held until the
        // next strike; clear keeps the capacity.
        found.clear();
    }
    if (Armor_Object) {
        Armor_Object->SetActive(onArmor);
    }
    if (Ground_Object) {
        Ground_Object->SetActive(!onArmor);
    }
    if (auto* source = GetComponent<engine::AudioSource>()) {
        const engine::AudioClipRef& clip = onArmor ? Armor_Clip : Ground_Clip;
        if (clip) {
            source->clip = clip;
        }
    }
}

}  // namespace Halvard::Gearwork
