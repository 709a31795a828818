// Game-controller events in a replay's body: what is written reads back the same, and
// bytes no pad makes are refused.

#include "platform/replay/ReplayEvents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using engine::Input;
using engine::ReplayBytes;
using engine::ReplayEvents;

// A pad event carries its single number in value.x, whether it is an axis position or unused; y
// stays 0.
Input::QueuedEvent Pad(int code, bool down, float value) {
    return {Input::EventType::Pad, code, down, engine::TouchPhase::Began, {value, 0.0f}};
}

TEST(ReplayPadEventTest, PadEventsRoundTrip) {
    // One code from each range: an axis with a negative value, a trigger at full deflection, a
    // button, whose code is offset by kPadButtonCode, and the connection event.
    const Input::QueuedEvent events[] = {
        Pad(static_cast<int>(engine::PadAxis::LeftX), false, -0.625f),
        Pad(static_cast<int>(engine::PadAxis::RightTrigger), false, 1.0f),
        Pad(Input::kPadButtonCode + static_cast<int>(engine::PadButton::RightShoulder), true, 0),
        Pad(Input::kPadConnectCode, false, 0.0f)};
    for (const auto& event : events) {
        SCOPED_TRACE(event.code);
        ReplayBytes::Writer w;
        ReplayEvents::Write(event, w);
        ASSERT_LE(w.bytes.size(), ReplayEvents::kMaxEventBytes);
        // The first byte names the kind of record and is handed to Read separately, so the reader
        // starts at the second.
        ReplayBytes::Reader r(w.bytes.data() + 1, w.bytes.size() - 1);
        Input::QueuedEvent back{};
        ASSERT_TRUE(ReplayEvents::Read(w.bytes[0], r, back));
        EXPECT_EQ(back.type, Input::EventType::Pad);
        EXPECT_EQ(back.code, event.code);
        EXPECT_EQ(back.down, event.down);
        EXPECT_EQ(back.value.x, event.value.x);
    }
}

TEST(ReplayPadEventTest, BytesNoPadMakesAreRefused) {
    struct Bad {
        const char* what;
        uint8_t code;
        uint8_t down;
        float value;
    };
    // Each case breaks one rule and keeps the others, so a refusal can be traced to the rule it
    // names.
    const Bad cases[] = {{"unknown code", 40, 0, 0.0f},
                         {"down byte not 0 or 1", 0, 2, 0.0f},
                         {"axis beyond full deflection", 0, 0, 1.5f},
                         {"not a number", 1, 0, std::numeric_limits<float>::quiet_NaN()}};
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        // The layout after the kind byte: code, down, then the four bytes of the float, copied in
        // below.
        std::vector<uint8_t> bytes = {c.code, c.down, 0, 0, 0, 0};
        std::memcpy(bytes.data() + 2, &c.value, 4);
        ReplayBytes::Reader r(bytes.data(), bytes.size());
        Input::QueuedEvent out{};
        EXPECT_FALSE(ReplayEvents::Read(ReplayEvents::kPad, r, out));
    }
    // Cut short.
    const uint8_t shortBytes[] = {0, 0, 0};
    // Code and down are present but only one of the four value bytes, so Read has to fail rather
    // than run past the end.
    ReplayBytes::Reader r(shortBytes, sizeof(shortBytes));
    Input::QueuedEvent out{};
    EXPECT_FALSE(ReplayEvents::Read(ReplayEvents::kPad, r, out));
}

}  // namespace
