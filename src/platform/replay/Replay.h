#pragma once

#include "platform/replay/ReplayHeader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Input;

/// A replay file, read and checked in full before anything of it is used: its format
/// version, its checksum, its header and every record. The file is a preamble (the magic
/// "TBREPLAY", the format version, the header's length), the header, the body (frames,
/// runs of equal frames, the input events and screen changes that came before each frame)
/// and an end record (the frame count and, for a run that ended normally, the hash of the
/// final state), then a CRC-32 of everything before it.
class Replay {
  public:
    /// Version of the layout; a file of another one is refused.
    static constexpr uint16_t kFormatVersion = 1;
    /// Preamble: magic, format version, header length.
    static constexpr size_t kPreambleBytes = 8 + 2 + 4;
    /// Largest file read.
    static constexpr size_t kMaxFileBytes = size_t{320} << 20;
    /// Most frames and most input events before one frame.
    static constexpr uint64_t kMaxFrames = 100'000'000;
    static constexpr size_t kMaxEventsPerFrame = 65536;
    /// Longest frame time stored, in seconds.
    static constexpr float kMaxFrameSeconds = 10000.0f;
    /// The magic at the start of every replay file.
    static constexpr char kMagic[8] = {'T', 'B', 'R', 'E', 'P', 'L', 'A', 'Y'};

    /// Reads a file. With `gameVersion` given, a replay recorded by another version is
    /// refused. Null with a one-line reason on failure.
    static std::unique_ptr<Replay> Load(const std::filesystem::path& file,
                                        std::string_view gameVersion, std::string& error);
    /// The same, from bytes in memory.
    static std::unique_ptr<Replay> Parse(std::vector<uint8_t> bytes, std::string_view gameVersion,
                                         std::string& error);

    const ReplayHeader& header() const { return header_; }
    /// Frames the replay holds.
    uint64_t frameCount() const { return frames_; }
    /// True when the recorded run ended normally (not cut short by a crash).
    bool complete() const { return finalHash_.has_value(); }
    /// Hash of the state the recorded run ended in, when it ended normally.
    std::optional<uint64_t> finalHash() const { return finalHash_; }

    /// Plays the body frame by frame.
    class Cursor {
      public:
        explicit Cursor(const Replay& replay);
        /// Queues the input events recorded before the next frame, updates `screen` with a
        /// recorded change, and gives the frame's time; false when no frame is left.
        bool Next(Input* input, ReplayScreen& screen, float& deltaTime);
        /// Frames given so far.
        uint64_t frame() const { return frame_; }

      private:
        const Replay& replay_;
        size_t at_;
        uint64_t frame_ = 0;
        uint64_t repeat_ = 0;
        uint32_t bits_ = 0;
    };

  private:
    Replay() = default;
    bool CheckBody(std::string& error);

    std::vector<uint8_t> bytes_;
    ReplayHeader header_;
    size_t bodyStart_ = 0;
    size_t bodyEnd_ = 0;  // the end record
    uint64_t frames_ = 0;
    std::optional<uint64_t> finalHash_;
};

}  // namespace engine
