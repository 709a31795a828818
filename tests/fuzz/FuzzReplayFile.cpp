// libFuzzer harness: the replay reader. Any bytes are refused with a reason or give a replay
// whose every frame plays through an input system. Inputs that start like a replay are also
// tried with their checksum made right, so that mutations reach the records behind it.

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplayBytes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Frames played from one replay: a short run of equal frames can stand for millions.
constexpr uint64_t kMaxFramesPlayed = 20000;

void Check(std::vector<uint8_t> bytes) {
    std::string error;
    auto replay = engine::Replay::Parse(std::move(bytes), "", error);
    if (!replay) {
        if (error.empty() || error.find('\n') != std::string::npos) {
            std::abort();
        }
        return;
    }
    engine::Input input;
    engine::ReplayScreen screen = replay->header().screen;
    engine::Replay::Cursor cursor(*replay);
    float deltaTime = 0.0f;
    while (cursor.frame() < kMaxFramesPlayed && cursor.Next(&input, screen, deltaTime)) {
        if (!std::isfinite(deltaTime) || deltaTime < 0.0f ||
            deltaTime > engine::Replay::kMaxFrameSeconds) {
            std::abort();
        }
        input.Poll(deltaTime);
    }
    if (cursor.frame() > replay->frameCount()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    Check(bytes);
    if (size >= engine::Replay::kPreambleBytes + 5 &&
        std::memcmp(data, engine::Replay::kMagic, sizeof(engine::Replay::kMagic)) == 0) {
        const uint32_t crc = engine::ReplayBytes::Crc32(bytes.data(), size - 4);
        for (int i = 0; i < 4; ++i) {
            bytes[size - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
        }
        Check(std::move(bytes));
    }
    return 0;
}
