#include "platform/ads/AdsService.h"

#include "platform/scene/World.h"

namespace engine::ads {

AdsService* AdsService::Find(const World& world) {
    // A service is added to the world as a system that also implements this interface.
    return world.GetSystem<AdsService>();
}

}  // namespace engine::ads
