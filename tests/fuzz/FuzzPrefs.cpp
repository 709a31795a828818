// libFuzzer harness: the preference store opening a file of any content. A file it accepts
// saves and reopens to the same values; any other file is moved aside, never half-read.

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path Folder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tb-fuzz-prefs-" + std::to_string(::getpid()));
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = Folder() / "prefs.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::PreferenceStore store(file);
    const engine::PreferenceStore::ValueMap loaded = store.Values();
    if (std::filesystem::exists(file)) {
        // Accepted: a save and a reopen give the same values.
        if (!store.Save() || engine::PreferenceStore(file).Values() != loaded) {
            std::abort();
        }
    } else if (!loaded.empty()) {
        std::abort();  // moved aside, yet values were taken from it
    }
    // Backups of refused files would pile up.
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        std::filesystem::remove(entry.path());
    }
    return 0;
}
