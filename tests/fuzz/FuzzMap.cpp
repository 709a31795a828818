// libFuzzer harness: the battle map's data, a template with a BattlefieldMap (the game's
// Battlefield template is the seed). Whatever its parameters, walls and spawn points, it
// is refused with a reason or builds a map of finite ground in bounded time and memory.

#include "content/BattlefieldMap.h"
#include "game/GameTypes.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    RegisterGameTypes(engine::TypeRegistry::Global());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto value = engine::Json::Parse(text, error);
    if (!value || !value->isObject()) {
        return 0;
    }
    engine::World world(engine::WorldOptions{.seed = 1, .assetsRoot = TB_FUZZ_ASSETS});
    auto templ = world.templates().ParseTemplate("FuzzMap", *value, error);
    if (!templ) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    engine::GameObject* root = world.Instantiate(*templ);
    BattlefieldMap* map =
        root != nullptr ? root->GetComponentInChildren<BattlefieldMap>() : nullptr;
    if (map == nullptr) {
        return 0;
    }
    world.Frame(1.0f / 60.0f);
    // The ground is finite everywhere, inside the map and beyond its edge.
    const float half = map->size * 0.5f;
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const float x = -1.25f * half + 2.5f * half * static_cast<float>(i) / 8.0f;
            const float z = -1.25f * half + 2.5f * half * static_cast<float>(j) / 8.0f;
            if (!std::isfinite(map->HeightAt(x, z))) {
                std::abort();
            }
        }
    }
    if (engine::Transform* points = map->transform().Find("SpawnPoints")) {
        for (engine::Transform* point : points->children()) {
            const glm::vec3 p = point->position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                std::abort();
            }
        }
    }
    return 0;
}
