// libFuzzer harness: the tank catalogue as the selection screen reads it. Whatever the file
// holds, the list is refused with an error line or filled within its limits, and browsing
// and buying over it stay in bounds.

#include "frontend/MenuTankList.h"
#include "frontend/TankSelect.h"
#include "game/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path File() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fuzz-catalogue-" + std::to_string(::getpid()));
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    RegisterGameTypes(engine::TypeRegistry::Global());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The real assets, so that the catalogue's menu models are found.
    engine::World world(engine::WorldOptions{.seed = 1, .assetsRoot = TB_FUZZ_ASSETS});
    engine::GameObject& object = world.CreateObject("TankSelect");
    object.SetActive(false);
    auto* select = object.AddComponent<TankSelect>();
    auto* list = object.AddComponent<MenuTankList>();
    list->tankSelect = select;
    list->catalogue = File().string();
    object.SetActive(true);
    const size_t count = select->tankTemplates.size();
    if (select->tankNames.size() != count || select->tankCosts.size() != count ||
        select->tankProperties.size() != count || list->loaded != static_cast<int>(count)) {
        std::abort();
    }
    for (const int cost : select->tankCosts) {
        if (cost < 0) {
            std::abort();
        }
    }
    world.Frame(1.0f / 60.0f);
    select->StartButtonClicked();
    select->NextTank();
    select->BuyTank();
    select->NextTank();
    select->PreTank();
    select->BuyTank();
    world.Frame(1.0f / 60.0f);
    return 0;
}
