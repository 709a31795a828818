// libFuzzer harness: the scene and template reader, with every type the game's data can
// name. Whatever the text, it is refused with a reason or builds a tree that a world can
// instantiate, run for a frame and destroy.

#include "game/GameTypes.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/scene/Template.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"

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
    if (!value) {
        return 0;
    }
    // The real assets, so that inputs can embed the game's templates.
    engine::World world(engine::WorldOptions{.seed = 1, .assetsRoot = TB_FUZZ_ASSETS});
    std::vector<std::shared_ptr<const engine::Template>> built;
    if (value->Find("objects") != nullptr) {
        auto scene = world.templates().ParseScene("Fuzz", *value, error);
        if (!scene) {
            return 0;
        }
        for (const engine::TemplateNode& root : scene->roots) {
            built.push_back(std::make_shared<const engine::Template>("FuzzRoot", root));
        }
    } else if (auto templ = world.templates().ParseTemplate("Fuzz", *value, error)) {
        built.push_back(templ);
    }
    for (const auto& templ : built) {
        if (templ->height() > engine::Template::kMaxDepth ||
            templ->objectCount() > engine::Template::kMaxObjects) {
            std::abort();
        }
        world.Instantiate(*templ);
    }
    world.Frame(1.0f / 60.0f);
    return 0;
}
