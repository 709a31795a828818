#pragma once

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

#include <vector>

namespace Halvard::Gearwork {

/// Every enabled component of type T on an active object of the world, roots in order and
/// depth-first: what "all instances in the scene" means to the option components. Walks the
/// tree, so it also sees components made in the scene load under way.
template <class T>
std::vector<T*> FindAllInScene(const engine::World& world) {
    std::vector<T*> found;
    for (engine::Transform* root : world.RootTransforms()) {
        root->gameObject().GetComponentsInChildren<T>(found);
    }
    std::erase_if(found, [](const T* c) { return !c->enabled() || c->destroyRequested(); });
    return found;
}

}  // namespace Halvard::Gearwork
