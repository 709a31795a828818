// libFuzzer harness: the scenario reader, with every type the game's data can name. Any text
// gives a scenario within its limits or a placed reason.

#include "Scenario.h"
#include "game/GameTypes.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    // Runs once per process, before the first input, so every input is read against the same set
    // of registered types.
    RegisterGameTypes(engine::TypeRegistry::Global());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto value = engine::Json::Parse(text, error);
    // Text that is not JSON ends here without a look at the error; only a refusal by the scenario
    // reader must give a reason.
    if (!value) {
        return 0;
    }
    auto scenario = Scenario::FromValue(*value, error);
    if (!scenario) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    // Written as a negated comparison so that NaN, which fails every comparison, aborts too.
    if (!(scenario->duration > 0.0) || scenario->duration > Scenario::kMaxDuration) {
        std::abort();
    }
    for (const Scenario::Probe& probe : scenario->probes) {
        // The slack of 1e-9 accepts a time that rounding has put just past the end.
        if (!(probe.at >= 0.0) || probe.at > scenario->duration + 1e-9) {
            std::abort();
        }
    }
    for (const Scenario::InputEvent& event : scenario->input) {
        if (!(event.at >= 0.0) || event.at > scenario->duration + 1e-9) {
            std::abort();
        }
    }
    return 0;
}
