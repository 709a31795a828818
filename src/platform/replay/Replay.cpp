/*
 * Turns the bytes of a replay into a checked object, then plays its body back one frame at a time.
 * Load reads the file and passes its bytes to Parse, which tests size, magic, format, checksum and
 * header in that order and ends with CheckBody, a walk over the records of the body. CheckBody
 * sets the frame count, the offset of the end record and the final hash. Cursor depends on that
 * walk: it decodes the same records again without testing the results. A Cursor holds a reference
 * to its Replay, so the Replay must outlive it.
 */
#include "platform/replay/Replay.h"

#include "platform/core/FileIo.h"
#include "platform/replay/ReplayBytes.h"
#include "platform/replay/ReplayEvents.h"

#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Copies the bit pattern instead of converting the number, so 0x3F800000 gives 1.0f.
float FromBits(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool ReadScreen(ReplayBytes::Reader& r, ReplayScreen& screen) {
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t refresh = 0;
    uint8_t full = 0;
    // The dpi range is tested in negated form so that a NaN, which fails both comparisons, is
    // refused too. F32 writes straight into `screen`, so a refused record can leave a new dpi
    // beside the old size.
    if (!r.Varint(width) || !r.Varint(height) || !r.Varint(refresh) || !r.F32(screen.dpi) ||
        !r.U8(full) || width < 1 || width > 16384 || height < 1 || height > 16384 ||
        refresh > 1000 || full > 1 || !(screen.dpi > 0.0f && screen.dpi < 10000.0f)) {
        return false;
    }
    screen.width = static_cast<int>(width);
    screen.height = static_cast<int>(height);
    screen.refreshRate = static_cast<int>(refresh);
    screen.fullScreen = full == 1;
    return true;
}

}  // namespace

std::unique_ptr<Replay> Replay::Load(const std::filesystem::path& file,
                                     std::string_view gameVersion, std::string& error) {
    std::string text;
    // Only the too-large case gets its wording here; any other failure returns with `error` as the
    // read left it.
    switch (FileIo::Read(file, kMaxFileBytes, text, error)) {
        case FileIo::ReadStatus::Ok:
            break;
        case FileIo::ReadStatus::TooLarge:
            error = "too large to be a replay";
            return nullptr;
        default:
            return nullptr;
    }
    return Parse(std::vector<uint8_t>(text.begin(), text.end()), gameVersion, error);
}

std::unique_ptr<Replay> Replay::Parse(std::vector<uint8_t> bytes, std::string_view gameVersion,
                                      std::string& error) {
    if (bytes.size() > kMaxFileBytes) {
        error = "too large to be a replay";
        return nullptr;
    }
    // The size is tested first, so memcmp never reads past a shorter buffer.
    if (bytes.size() < sizeof(kMagic) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
        error = "not a replay file";
        return nullptr;
    }
    ReplayBytes::Reader preamble(bytes.data() + sizeof(kMagic), bytes.size() - sizeof(kMagic));
    uint16_t format = 0;
    uint32_t headerBytes = 0;
    if (!preamble.U16(format) || !preamble.U32(headerBytes)) {
        error = "the replay is damaged (cut short)";
        return nullptr;
    }
    // Compared before the checksum, so that a file of another layout is reported as such and not
    // as damaged.
    if (format != kFormatVersion) {
        error = "a replay of format " + std::to_string(format) + "; this game reads format " +
                std::to_string(kFormatVersion);
        return nullptr;
    }
    // The checksum, before anything else of the file is believed.
    if (bytes.size() < kPreambleBytes + 4 + 1) {
        error = "the replay is damaged (cut short)";
        return nullptr;
    }
    const size_t checked = bytes.size() - 4;
    ReplayBytes::Reader tail(bytes.data() + checked, 4);
    uint32_t stored = 0;
    // This read cannot fail: the reader was given exactly the four bytes it takes.
    tail.U32(stored);
    if (ReplayBytes::Crc32(bytes.data(), checked) != stored) {
        error = "the replay is damaged (checksum mismatch)";
        return nullptr;
    }
    // A header that fills all the space passes here and leaves an empty body, which CheckBody then
    // refuses for having no end record.
    if (headerBytes > checked - kPreambleBytes) {
        error = "the replay is damaged (header length)";
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique, hence the plain new.
    std::unique_ptr<Replay> replay(new Replay());
    if (!replay->header_.Read(bytes.data() + kPreambleBytes, headerBytes, error)) {
        error = "the replay is damaged: " + error;
        return nullptr;
    }
    // An empty `gameVersion` skips this test and accepts a replay of any version.
    if (!gameVersion.empty() && replay->header_.gameVersion != gameVersion) {
        error = "a replay of version " + replay->header_.gameVersion + "; this is version " +
                std::string(gameVersion) + ", which replays only its own";
        return nullptr;
    }
    replay->bodyStart_ = kPreambleBytes + headerBytes;
    // Moved only now, because the header was read from the local buffer; CheckBody and Cursor read
    // from the member.
    replay->bytes_ = std::move(bytes);
    if (!replay->CheckBody(error)) {
        error = "the replay is damaged (" + error + ")";
        return nullptr;
    }
    return replay;
}

// Keeps the same running frame-time bits as Cursor::Next, so each difference is tested against the
// very value it will be added to in playback.
bool Replay::CheckBody(std::string& error) {
    const size_t end = bytes_.size() - 4;
    ReplayBytes::Reader r(bytes_.data() + bodyStart_, end - bodyStart_);
    uint64_t frames = 0;
    size_t events = 0;
    bool screenThisFrame = false;
    bool seenFrame = false;
    uint32_t bits = 0;
    while (true) {
        // Taken before the tag is consumed, so that bodyEnd_ can point at the tag of the end
        // record.
        const size_t at = end - r.remaining();
        uint8_t tag = 0;
        if (!r.U8(tag)) {
            error = "no end record";
            return false;
        }
        switch (tag) {
            case ReplayEvents::kFrame: {
                uint64_t diff = 0;
                if (!r.Varint(diff)) {
                    error = "frame";
                    return false;
                }
                // A change no 32-bit frame time makes is refused before it is added.
                const int64_t change = ReplayBytes::UnZigZag(diff);
                // The bits are subtracted as integers, starting from 0: a first frame of 1.0f is
                // stored as 1065353216, and a following 0.5f as -8388608. A change out of range
                // becomes -1, which the next test refuses.
                const int64_t next = change < -int64_t{UINT32_MAX} || change > int64_t{UINT32_MAX}
                                         ? -1
                                         : static_cast<int64_t>(bits) + change;
                if (next < 0 || next > UINT32_MAX) {
                    error = "frame time";
                    return false;
                }
                bits = static_cast<uint32_t>(next);
                const float delta = FromBits(bits);
                if (!std::isfinite(delta) || delta < 0.0f || delta > kMaxFrameSeconds) {
                    error = "frame time";
                    return false;
                }
                ++frames;
                seenFrame = true;
                // A frame record closes the group of events and the screen change before it, so
                // both per-frame limits start afresh.
                events = 0;
                screenThisFrame = false;
                break;
            }
            case ReplayEvents::kRepeat: {
                uint64_t count = 0;
                // A run needs an earlier frame to repeat, and a count of 0 would make the count -
                // 1 in Cursor::Next wrap. The upper limit keeps the sum below from overflowing.
                if (!r.Varint(count) || count == 0 || !seenFrame || count > kMaxFrames) {
                    error = "run of frames";
                    return false;
                }
                frames += count;
                // Whatever was read before a run belongs to the first frame of that run.
                events = 0;
                screenThisFrame = false;
                break;
            }
            case ReplayEvents::kScreen: {
                ReplayScreen screen;
                if (screenThisFrame || !ReadScreen(r, screen)) {
                    error = "screen";
                    return false;
                }
                screenThisFrame = true;
                break;
            }
            case ReplayEvents::kEnd: {
                uint64_t count = 0;
                uint8_t complete = 0;
                if (!r.Varint(count) || !r.U8(complete) || complete > 1) {
                    error = "end record";
                    return false;
                }
                uint64_t hash = 0;
                if (complete == 1 && !r.U64(hash)) {
                    error = "end record";
                    return false;
                }
                // The stored count must equal the sum over the records: one frame record and a run
                // of 5 need a count of 6.
                if (count != frames || r.remaining() != 0) {
                    error = count != frames ? "frame count" : "bytes after the end";
                    return false;
                }
                frames_ = frames;
                bodyEnd_ = at;
                if (complete == 1) {
                    finalHash_ = hash;
                }
                return true;
            }
            default: {
                Input::QueuedEvent event{};
                // The event is decoded only to prove that it reads. The counter rises after a good
                // read, so the 65537th event of a frame is the first one refused.
                if (!ReplayEvents::Read(tag, r, event) || ++events > kMaxEventsPerFrame) {
                    error = events > kMaxEventsPerFrame ? "too many events in one frame"
                                                        : "input event";
                    return false;
                }
                break;
            }
        }
        // One run adds at most kMaxFrames, so the total never passes twice the limit before it is
        // refused here.
        if (frames > kMaxFrames) {
            error = "too many frames";
            return false;
        }
    }
}

Replay::Cursor::Cursor(const Replay& replay) : replay_(replay), at_(replay.bodyStart_) {}

bool Replay::Cursor::Next(Input* input, ReplayScreen& screen, float& deltaTime) {
    // The frame count ends playback, so the loop below never reaches the end record.
    if (frame_ >= replay_.frames_) {
        return false;
    }
    // Nothing is read inside a run: its later frames repeat the time and leave `input` and
    // `screen` untouched.
    if (repeat_ > 0) {
        --repeat_;
        ++frame_;
        deltaTime = FromBits(bits_);
        return true;
    }
    // Checked in full when the file was read: every record here reads.
    ReplayBytes::Reader r(replay_.bytes_.data() + at_, replay_.bodyEnd_ - at_);
    while (true) {
        uint8_t tag = 0;
        r.U8(tag);
        if (tag == ReplayEvents::kFrame) {
            uint64_t diff = 0;
            r.Varint(diff);
            // CheckBody did the same sum and found that it fits in 32 bits.
            bits_ =
                static_cast<uint32_t>(static_cast<int64_t>(bits_) + ReplayBytes::UnZigZag(diff));
            break;
        }
        if (tag == ReplayEvents::kRepeat) {
            uint64_t count = 0;
            r.Varint(count);
            // This call gives the first frame of the run itself: a count of 3 gives one frame here
            // and two more from `repeat_`.
            repeat_ = count - 1;
            break;
        }
        if (tag == ReplayEvents::kScreen) {
            ReadScreen(r, screen);
            continue;
        }
        Input::QueuedEvent event{};
        ReplayEvents::Read(tag, r, event);
        // Without an input the event is still decoded, because that is what moves the reader past
        // it.
        if (input != nullptr) {
            input->QueueRecorded(event);
        }
    }
    // Kept as an offset into the buffer, so the next call resumes at the record after this frame.
    at_ = static_cast<size_t>(r.position() - replay_.bytes_.data());
    ++frame_;
    deltaTime = FromBits(bits_);
    return true;
}

}  // namespace engine
