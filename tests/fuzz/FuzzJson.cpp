// libFuzzer harness: the engine's JSON reader and writer. Whatever the bytes, parsing ends
// with a value or a located error, and a parsed value survives writing and reading back.

#include "platform/core/Json.h"
#include "platform/core/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto value = engine::Json::Parse(text, error);
    if (!value) {
        // Errors are placed and printable.
        if (error.rfind("line ", 0) != 0 || !engine::Utf8::IsValid(error)) {
            std::abort();
        }
        std::string duplicate;
        engine::Json::Parse(text, error, &duplicate);
        return 0;
    }
    const std::string written = engine::Json::Write(*value);
    auto again = engine::Json::Parse(written, error);
    if (!again || !(*again == *value) || engine::Json::Write(*again) != written) {
        std::abort();
    }
    return 0;
}
