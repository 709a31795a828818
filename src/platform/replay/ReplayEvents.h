#pragma once

#include "platform/input/Input.h"
#include "platform/replay/ReplayBytes.h"

#include <cstddef>
#include <cstdint>

namespace engine {

/// The records of a replay's body: frames, runs of equal frames, input events, screen
/// changes and the end. Each record is a tag byte and its values.
class ReplayEvents {
  public:
    enum Tag : uint8_t {
        kFrame = 0x01,       ///< The float bits of the frame's time, as a zig-zag varint
                             ///< difference from the previous frame's.
        kRepeat = 0x02,      ///< Varint n: n more frames with the previous frame's time.
        kKeyDown = 0x03,     ///< Varint key.
        kKeyUp = 0x04,       ///< Varint key.
        kButtonDown = 0x05,  ///< Mouse button byte.
        kButtonUp = 0x06,    ///< Mouse button byte.
        kMouseMove = 0x07,   ///< x, y floats.
        kScroll = 0x08,      ///< x, y floats.
        kTouch = 0x09,       ///< Zig-zag varint finger id, phase byte, x, y floats.
        kScreen = 0x0A,      ///< Width, height, refresh rate varints, dpi float, full screen.
        kEnd = 0x0B,         ///< Varint frame count, complete byte, then (complete) the hash.
        kPad = 0x0C,         ///< Game controller: code byte, down byte, value float.
    };
    /// Longest encoded event.
    static constexpr size_t kMaxEventBytes = 24;
    /// Touch ids a replay may name.
    static constexpr int kMaxFingerId = 1024;

    /// Encodes an event (tag and values) into `out`; returns the bytes written.
    static size_t Encode(const Input::QueuedEvent& event, uint8_t* out);
    /// Appends an encoded event.
    static void Write(const Input::QueuedEvent& event, ReplayBytes::Writer& out);
    /// Reads the values of an event whose tag was read; false for a tag that is not an
    /// event, or values no input makes (unknown keys, buttons or phases, non-finite points).
    static bool Read(uint8_t tag, ReplayBytes::Reader& in, Input::QueuedEvent& out);
};

}  // namespace engine
