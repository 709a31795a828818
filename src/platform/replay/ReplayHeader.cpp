/*
 * Stores the set-up a recorded run began with and reads it back under strict limits. Write and
 * Read mirror each other field by field, and nothing in the bytes names a field, so a change of
 * order or type must be made on both sides and makes older files unreadable under the same format
 * version. The set-up, settings and screen are present in both kinds of start; the random source,
 * clock, input state and persistent fields follow only for Start::Scene. Read fills the object as
 * it goes, so after a failure it is only partly filled.
 */
#include "platform/replay/ReplayHeader.h"

#include "platform/replay/ReplayBytes.h"
#include "platform/replay/ReplayEvents.h"

#include <cmath>

namespace engine {

namespace {

using Writer = ReplayBytes::Writer;
using Reader = ReplayBytes::Reader;

void WriteVec2(Writer& w, glm::vec2 v) {
    w.F32(v.x);
    w.F32(v.y);
}

bool ReadVec2(Reader& r, glm::vec2& v) {
    return r.F32(v.x) && r.F32(v.y) && std::isfinite(v.x) && std::isfinite(v.y);
}

bool ReadBool(Reader& r, bool& out) {
    uint8_t byte = 0;
    // Only 0 and 1 pass, so each state has a single encoding.
    if (!r.U8(byte) || byte > 1) {
        return false;
    }
    out = byte == 1;
    return true;
}

// A count of items that follow, each taking at least `minBytes`.
bool ReadCount(Reader& r, size_t most, size_t minBytes, size_t& out) {
    uint64_t count = 0;
    // Testing `most` first limits the count before it is multiplied. The product then refuses a
    // count the bytes left cannot hold, before a caller sizes a vector from it: with 20 bytes left
    // and 18 per item, a count of 2 fails.
    if (!r.Varint(count) || count > most || count * minBytes > r.remaining()) {
        return false;
    }
    out = static_cast<size_t>(count);
    return true;
}

void WriteEvents(Writer& w, const std::vector<Input::QueuedEvent>& events) {
    w.Varint(events.size());
    for (const Input::QueuedEvent& event : events) {
        ReplayEvents::Write(event, w);
    }
}

bool ReadEvents(Reader& r, std::vector<Input::QueuedEvent>& events, std::string& error) {
    size_t count = 0;
    // The shortest event is a tag and one byte of value, hence the 2.
    if (!ReadCount(r, ReplayHeader::kMaxQueued, 2, count)) {
        error = "queued input";
        return false;
    }
    events.resize(count);
    for (Input::QueuedEvent& event : events) {
        uint8_t tag = 0;
        // The tag is taken here because ReplayEvents::Read expects it to be consumed already.
        if (!r.U8(tag) || !ReplayEvents::Read(tag, r, event)) {
            error = "queued input event";
            return false;
        }
    }
    return true;
}

// ReadInput takes these fields in the same order, and the two must change together. Each list goes
// out behind its count, which is how the reader knows where the next field starts.
void WriteInput(Writer& w, const Input::State& s) {
    w.Varint(s.keys.size());
    w.bytes.insert(w.bytes.end(), s.keys.begin(), s.keys.end());
    w.Varint(s.mouseButtons.size());
    w.bytes.insert(w.bytes.end(), s.mouseButtons.begin(), s.mouseButtons.end());
    WriteVec2(w, s.mousePosition);
    WriteVec2(w, s.mouseDelta);
    WriteVec2(w, s.scrollDelta);
    w.U8(s.mousePresent ? 1 : 0);
    w.U8(s.mouseEmulatesTouch ? 1 : 0);
    WriteEvents(w, s.queued);
    WriteEvents(w, s.carried);
    w.Varint(s.touches.size());
    for (const Touch& touch : s.touches) {
        w.Varint(ReplayBytes::ZigZag(touch.fingerId));
        WriteVec2(w, touch.position);
        WriteVec2(w, touch.deltaPosition);
        w.U8(static_cast<uint8_t>(touch.phase));
    }
    WriteVec2(w, s.queuedMousePosition);
    w.U8(s.queuedLeftDown ? 1 : 0);
    w.Varint(s.axes.size());
    // Both numbers of an axis are stored, 8 bytes in all, which is the least size ReadInput
    // assumes for one.
    for (const auto& [value, raw] : s.axes) {
        w.F32(value);
        w.F32(raw);
    }
    w.Varint(s.virtualAxes.size());
    for (const auto& [name, value] : s.virtualAxes) {
        w.String(name);
        w.F32(value);
    }
    w.Varint(static_cast<uint64_t>(s.screenWidth));
}

bool ReadButtons(Reader& r, std::vector<uint8_t>& out, size_t most) {
    size_t count = 0;
    if (!ReadCount(r, most, 1, count)) {
        return false;
    }
    out.resize(count);
    for (uint8_t& bits : out) {
        // An entry uses only its low three bits, so a byte above 7 is refused.
        if (!r.U8(bits) || bits > 7) {
            return false;
        }
    }
    return true;
}

bool ReadInput(Reader& r, Input::State& s, std::string& error) {
    // Set in advance so that the plain returns below carry a reason. ReadEvents replaces it with a
    // narrower one, so it is set again afterwards, and success clears it.
    error = "input state";
    if (!ReadButtons(r, s.keys, 1024) || !ReadButtons(r, s.mouseButtons, 64) ||
        !ReadVec2(r, s.mousePosition) || !ReadVec2(r, s.mouseDelta) ||
        !ReadVec2(r, s.scrollDelta) || !ReadBool(r, s.mousePresent) ||
        !ReadBool(r, s.mouseEmulatesTouch)) {
        return false;
    }
    if (!ReadEvents(r, s.queued, error) || !ReadEvents(r, s.carried, error)) {
        return false;
    }
    error = "input state";
    size_t count = 0;
    // A touch takes at least 18 bytes: one for the id, 16 for four floats and one for the phase.
    if (!ReadCount(r, ReplayHeader::kMaxTouches, 18, count)) {
        return false;
    }
    s.touches.resize(count);
    for (Touch& touch : s.touches) {
        uint64_t id = 0;
        uint8_t phase = 0;
        if (!r.Varint(id) || !ReadVec2(r, touch.position) || !ReadVec2(r, touch.deltaPosition) ||
            !r.U8(phase) || phase > static_cast<uint8_t>(TouchPhase::Canceled)) {
            return false;
        }
        const int64_t finger = ReplayBytes::UnZigZag(id);
        // The same limit on finger ids as for touch events in the body.
        if (finger < 0 || finger > ReplayEvents::kMaxFingerId) {
            return false;
        }
        touch.fingerId = static_cast<int>(finger);
        touch.phase = static_cast<TouchPhase>(phase);
    }
    if (!ReadVec2(r, s.queuedMousePosition) || !ReadBool(r, s.queuedLeftDown) ||
        !ReadCount(r, ReplayHeader::kMaxAxes, 8, count)) {
        return false;
    }
    s.axes.resize(count);
    for (auto& [value, raw] : s.axes) {
        if (!r.F32(value) || !r.F32(raw) || !std::isfinite(value) || !std::isfinite(raw)) {
            return false;
        }
    }
    // The least size is 5: one length byte for an empty name and four for the float.
    if (!ReadCount(r, ReplayHeader::kMaxAxes, 5, count)) {
        return false;
    }
    s.virtualAxes.resize(count);
    for (auto& [name, value] : s.virtualAxes) {
        if (!r.String(name, ReplayHeader::kMaxName) || !r.F32(value) || !std::isfinite(value)) {
            return false;
        }
    }
    uint64_t width = 0;
    // A width of 0 passes here, while the screen section of the header needs at least 1.
    if (!r.Varint(width) || width > 1'000'000) {
        return false;
    }
    s.screenWidth = static_cast<int>(width);
    error.clear();
    return true;
}

void WriteClock(Writer& w, const Time::State& c) {
    w.F64(c.time);
    w.F64(c.fixedTime);
    w.F64(c.unscaledTime);
    w.F64(c.fixedAccumulator);
    w.F32(c.deltaTime);
    w.F32(c.unscaledDeltaTime);
    w.F32(c.fixedDeltaTime);
    w.F32(c.timeScale);
    w.F32(c.maximumDeltaTime);
    // Zig-zag because -1 is an accepted rate: it becomes 1 and takes one byte, where a plain cast
    // to unsigned would take ten.
    w.Varint(ReplayBytes::ZigZag(c.targetFrameRate));
    w.Varint(static_cast<uint64_t>(c.frameCount));
    w.Varint(static_cast<uint64_t>(c.fixedStepCount));
}

bool ReadClock(Reader& r, Time::State& c) {
    uint64_t target = 0;
    uint64_t frames = 0;
    uint64_t steps = 0;
    // The values go into `c` before they are tested, so a refused clock has already changed it;
    // ReplayHeader::Read then fails as a whole.
    if (!r.F64(c.time) || !r.F64(c.fixedTime) || !r.F64(c.unscaledTime) ||
        !r.F64(c.fixedAccumulator) || !r.F32(c.deltaTime) || !r.F32(c.unscaledDeltaTime) ||
        !r.F32(c.fixedDeltaTime) || !r.F32(c.timeScale) || !r.F32(c.maximumDeltaTime) ||
        !r.Varint(target) || !r.Varint(frames) || !r.Varint(steps)) {
        return false;
    }
    // What a running clock can hold: finite, not negative, a step of a millisecond to a
    // second, a frame count within a 64-bit signed range.
    const auto plain = [](double v) { return std::isfinite(v) && v >= 0.0 && v <= 1e12; };
    const int64_t rate = ReplayBytes::UnZigZag(target);
    // The fixed step and the maximum delta are tested in negated form so that a NaN fails. A time
    // scale of 0 passes, but a maximum delta of 0 does not.
    if (!plain(c.time) || !plain(c.fixedTime) || !plain(c.unscaledTime) ||
        !plain(c.fixedAccumulator) || !plain(c.deltaTime) || !plain(c.unscaledDeltaTime) ||
        !(c.fixedDeltaTime >= 0.001f && c.fixedDeltaTime <= 1.0f) || !plain(c.timeScale) ||
        c.timeScale > 100.0f || !(c.maximumDeltaTime > 0.0f && c.maximumDeltaTime <= 10.0f) ||
        rate < -1 || rate > 100'000 || frames > (uint64_t{1} << 62) ||
        steps > (uint64_t{1} << 62)) {
        return false;
    }
    // The casts come after the range tests, so each value is known to fit its type.
    c.targetFrameRate = static_cast<int>(rate);
    c.frameCount = static_cast<int64_t>(frames);
    c.fixedStepCount = static_cast<int64_t>(steps);
    return true;
}

}  // namespace

void ReplayHeader::Write(std::vector<uint8_t>& out) const {
    Writer w;
    w.String(gameVersion);
    w.U8(static_cast<uint8_t>(start));
    w.U64(static_cast<uint64_t>(recordedAt));
    w.U64(seed);
    w.String(scene);
    // Zero means no tank, so tank 0 is stored as 1 and tank 4 as 5; Read takes the one off again.
    w.Varint(tank ? static_cast<uint64_t>(*tank) + 1 : 0);
    // Three flags share a byte: `noEnemy` with `viewer` gives 1 | 4 = 5.
    w.U8(static_cast<uint8_t>((noEnemy ? 1 : 0) | (spectate ? 2 : 0) | (viewer ? 4 : 0)));
    w.Varint(ads.size());
    for (const std::string& setting : ads) {
        w.String(setting);
    }
    w.Varint(prefs.size());
    for (const auto& [key, value] : prefs) {
        w.String(key);
        // Zig-zag keeps small negative values short: -1 is stored as 1 and -2 as 3.
        w.Varint(ReplayBytes::ZigZag(value));
    }
    w.Varint(static_cast<uint64_t>(screen.width));
    w.Varint(static_cast<uint64_t>(screen.height));
    w.Varint(static_cast<uint64_t>(screen.refreshRate));
    w.F32(screen.dpi);
    w.U8(screen.fullScreen ? 1 : 0);
    // Read makes the same choice from the start byte, which is why that byte is written ahead of
    // this part.
    if (start == Start::Scene) {
        for (uint32_t word : random) {
            w.U32(word);
        }
        WriteClock(w, clock);
        WriteInput(w, input);
        w.String(persistentFields);
    }
    // Added at the end of `out`, so whatever the caller has put there already stays in front.
    out.insert(out.end(), w.bytes.begin(), w.bytes.end());
}

bool ReplayHeader::Read(const uint8_t* data, size_t size, std::string& error) {
    Reader r(data, size);
    // Gives back false, so each check can report and leave in one statement. The text is copied
    // into `error`, so `what` need not outlive the call.
    const auto fail = [&](const char* what) {
        error = std::string("the header is damaged (") + what + ")";
        return false;
    };
    uint8_t startByte = 0;
    uint64_t stamp = 0;
    // The start byte is tested before its cast, so `start` can only become 0 or 1.
    if (!r.String(gameVersion, kMaxName) || !r.U8(startByte) || startByte > 1 || !r.U64(stamp) ||
        !r.U64(seed) || !r.String(scene, kMaxName)) {
        return fail("set-up");
    }
    start = static_cast<Start>(startByte);
    recordedAt = static_cast<int64_t>(stamp);
    uint64_t tankPlusOne = 0;
    uint8_t flags = 0;
    // The largest value accepted is 2147483648, which becomes INT32_MAX once the one is taken off,
    // so the cast to int cannot overflow.
    if (!r.Varint(tankPlusOne) || tankPlusOne > static_cast<uint64_t>(INT32_MAX) + 1 ||
        !r.U8(flags) || flags > 7) {
        return fail("battle set-up");
    }
    tank = tankPlusOne == 0 ? std::nullopt : std::optional<int>(static_cast<int>(tankPlusOne - 1));
    noEnemy = (flags & 1) != 0;
    spectate = (flags & 2) != 0;
    viewer = (flags & 4) != 0;
    size_t count = 0;
    if (!ReadCount(r, kMaxAds, 1, count)) {
        return fail("ads settings");
    }
    ads.resize(count);
    for (std::string& setting : ads) {
        if (!r.String(setting, kMaxName)) {
            return fail("ads settings");
        }
    }
    // A preference takes at least 2 bytes, one for the length of its key and one for its value.
    if (!ReadCount(r, kMaxPrefs, 2, count)) {
        return fail("preferences");
    }
    // Without this, a key left from an earlier read would make emplace fail and pass for a
    // duplicate.
    prefs.clear();
    for (size_t i = 0; i < count; ++i) {
        std::string key;
        uint64_t value = 0;
        if (!r.String(key, kMaxName) || !r.Varint(value)) {
            return fail("preferences");
        }
        const int64_t number = ReplayBytes::UnZigZag(value);
        // emplace reports false for a key that is already there, so a key given twice is refused
        // and neither value quietly wins.
        if (number < INT32_MIN || number > INT32_MAX || !prefs.emplace(key, number).second) {
            return fail("preferences");
        }
    }
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t refresh = 0;
    // The limits are those ReadScreen applies to a screen change in the body, so the first screen
    // and later ones keep to the same ranges.
    if (!r.Varint(width) || !r.Varint(height) || !r.Varint(refresh) || !r.F32(screen.dpi) ||
        !ReadBool(r, screen.fullScreen) || width < 1 || width > 16384 || height < 1 ||
        height > 16384 || refresh > 1000 || !(screen.dpi > 0.0f && screen.dpi < 10000.0f)) {
        return fail("screen");
    }
    screen.width = static_cast<int>(width);
    screen.height = static_cast<int>(height);
    screen.refreshRate = static_cast<int>(refresh);
    if (start == Start::Scene) {
        // The number of words is not stored: the size of `random` fixes it on both sides, so
        // changing that size changes the layout.
        for (uint32_t& word : random) {
            if (!r.U32(word)) {
                return fail("random source");
            }
        }
        if (!ReadClock(r, clock)) {
            return fail("clock");
        }
        std::string what;
        // `what` receives the narrower reason, such as "queued input event", and it ends up inside
        // the brackets of the message.
        if (!ReadInput(r, input, what)) {
            return fail(what.c_str());
        }
        if (!r.String(persistentFields, kMaxFieldsText)) {
            return fail("persistent objects");
        }
    }
    // The length in the preamble must match the fields exactly. State bytes after a header whose
    // start is not Scene are refused here as well.
    if (r.remaining() != 0) {
        return fail("trailing bytes");
    }
    return true;
}

}  // namespace engine
