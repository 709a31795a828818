/*
 * Converts input events to and from records made of a tag byte and values. Encode fills a buffer
 * of the caller and allocates nothing itself, and Write wraps it to append to a Writer. Read gets
 * a tag the caller has already taken, because events share their tags with the frame, run, screen
 * and end records. The range checks are on the reading side only.
 */
#include "platform/replay/ReplayEvents.h"

#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Lays the bytes out as Writer::F32 does, but into a plain buffer, so Reader::F32 can read them
// back.
size_t PutF32(float value, uint8_t* out) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    return 4;
}

// Both coordinates must be finite and within ten million either way. They are stored before the
// test, so `out` may hold refused values.
bool ReadPoint(ReplayBytes::Reader& in, glm::vec2& out) {
    return in.F32(out.x) && in.F32(out.y) && std::isfinite(out.x) && std::isfinite(out.y) &&
           std::fabs(out.x) <= 1e7f && std::fabs(out.y) <= 1e7f;
}

}  // namespace

// `out` needs room for kMaxEventBytes. The longest record is a touch: even with a ten-byte varint
// it takes 1 + 10 + 1 + 8 = 20 bytes.
size_t ReplayEvents::Encode(const Input::QueuedEvent& event, uint8_t* out) {
    using Type = Input::EventType;
    size_t n = 0;
    switch (event.type) {
        case Type::Key:
            out[n++] = event.down ? kKeyDown : kKeyUp;
            n += ReplayBytes::PutVarint(static_cast<uint64_t>(event.code), out + n);
            break;
        case Type::MouseButton:
            out[n++] = event.down ? kButtonDown : kButtonUp;
            out[n++] = static_cast<uint8_t>(event.code);
            break;
        case Type::MouseMove:
        case Type::Scroll:
            out[n++] = event.type == Type::MouseMove ? kMouseMove : kScroll;
            n += PutF32(event.value.x, out + n);
            n += PutF32(event.value.y, out + n);
            break;
        case Type::Touch:
            out[n++] = kTouch;
            // The id is stored in zig-zag form, so finger 3 is written as 6 and Read turns it
            // back.
            n += ReplayBytes::PutVarint(ReplayBytes::ZigZag(event.code), out + n);
            out[n++] = static_cast<uint8_t>(event.phase);
            n += PutF32(event.value.x, out + n);
            n += PutF32(event.value.y, out + n);
            break;
        case Type::Pad:
            out[n++] = kPad;
            out[n++] = static_cast<uint8_t>(event.code);
            out[n++] = event.down ? 1 : 0;
            // Only x is stored for a pad event; Read sets y to 0.
            n += PutF32(event.value.x, out + n);
            break;
    }
    return n;
}

void ReplayEvents::Write(const Input::QueuedEvent& event, ReplayBytes::Writer& out) {
    uint8_t buffer[kMaxEventBytes];
    const size_t n = Encode(event, buffer);
    out.bytes.insert(out.bytes.end(), buffer, buffer + n);
}

bool ReplayEvents::Read(uint8_t tag, ReplayBytes::Reader& in, Input::QueuedEvent& out) {
    using Type = Input::EventType;
    // Fields a record does not carry get fixed values here, so nothing from the caller's earlier
    // event remains in them.
    out = Input::QueuedEvent{Type::Key, 0, false, TouchPhase::Began, glm::vec2(0.0f)};
    switch (tag) {
        case kKeyDown:
        case kKeyUp: {
            uint64_t key = 0;
            // Key::None and Key::Count mark the two ends and are themselves refused.
            if (!in.Varint(key) || key <= static_cast<uint64_t>(Key::None) ||
                key >= static_cast<uint64_t>(Key::Count)) {
                return false;
            }
            out.type = Type::Key;
            out.code = static_cast<int>(key);
            out.down = tag == kKeyDown;
            return true;
        }
        case kButtonDown:
        case kButtonUp: {
            uint8_t button = 0;
            if (!in.U8(button) || button >= Input::kMouseButtons) {
                return false;
            }
            out.type = Type::MouseButton;
            out.code = button;
            out.down = tag == kButtonDown;
            return true;
        }
        case kMouseMove:
        case kScroll:
            // The type is set before the point is read, so `out` means nothing when false is
            // returned.
            out.type = tag == kMouseMove ? Type::MouseMove : Type::Scroll;
            return ReadPoint(in, out.value);
        case kTouch: {
            uint64_t id = 0;
            uint8_t phase = 0;
            // The phase is tested as a byte before the cast, so the enum never gets a value beyond
            // Canceled.
            if (!in.Varint(id) || !in.U8(phase) ||
                phase > static_cast<uint8_t>(TouchPhase::Canceled) || !ReadPoint(in, out.value)) {
                return false;
            }
            const int64_t finger = ReplayBytes::UnZigZag(id);
            // Tested at 64 bits, before the cast to int could drop the high ones.
            if (finger < 0 || finger > kMaxFingerId) {
                return false;
            }
            out.type = Type::Touch;
            out.code = static_cast<int>(finger);
            out.phase = static_cast<TouchPhase>(phase);
            return true;
        }
        case kPad: {
            uint8_t code = 0;
            uint8_t down = 0;
            float value = 0.0f;
            if (!in.U8(code) || !in.U8(down) || down > 1 || !in.F32(value)) {
                return false;
            }
            // One code byte serves three kinds of event: axes from 0 up, buttons from
            // kPadButtonCode up, and the single connect code.
            const bool isAxis = code < static_cast<uint8_t>(PadAxis::Count);
            const bool isButton = code >= Input::kPadButtonCode &&
                                  code < Input::kPadButtonCode + static_cast<int>(PadButton::Count);
            // The value must lie from -1 to 1 for all three kinds; the negated test also refuses a
            // NaN.
            if ((!isAxis && !isButton && code != Input::kPadConnectCode) ||
                !(std::fabs(value) <= 1.0f)) {
                return false;
            }
            out.type = Type::Pad;
            out.code = code;
            out.down = down == 1;
            out.value = {value, 0.0f};
            return true;
        }
        // The frame, run, screen and end tags land here along with unknown ones, so none of them
        // can pass as queued input in a header.
        default:
            return false;
    }
}

}  // namespace engine
