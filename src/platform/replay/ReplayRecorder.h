#pragma once

#include "platform/input/Input.h"
#include "platform/replay/ReplayHeader.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Records a run as a replay (see Replay for the layout): the frame times the loop gives the
/// world, the input events queued from outside between frames, and screen changes. The
/// body grows in fixed chunks that never move, and what is published of it is always whole
/// records, so a signal handler can write the replay as it stands (WriteCutShort).
class ReplayRecorder {
  public:
    /// Size of one chunk of the body, and the most chunks (the longest recording).
    static constexpr size_t kChunkBytes = size_t{64} << 10;
    static constexpr size_t kMaxChunks = 4096;

    explicit ReplayRecorder(const ReplayHeader& header);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    const ReplayHeader& header() const { return header_; }

    /// An event queued from outside the world; it takes effect in the next frame.
    void OnInput(const Input::QueuedEvent& event);
    /// The loop is about to run a frame of `deltaTime` seconds on `screen`.
    void OnFrame(float deltaTime, const ReplayScreen& screen);
    /// Frames recorded.
    uint64_t frames() const;
    /// True once the recording outgrew its room (or one frame's events their limit) and
    /// stopped; what it holds is then cut short.
    bool overflowed() const { return overflowed_; }

    /// The whole file: with `finalHash`, a run that ended normally; without, one cut short.
    std::vector<uint8_t> Finish(std::optional<uint64_t> finalHash) const;
    /// Writes Finish() to a file atomically; false with a reason.
    bool Save(const std::filesystem::path& file, std::optional<uint64_t> finalHash,
              std::string& error) const;
    /// Writes the replay as it stands, ended as cut short, to an open file. Only calls
    /// that are safe in a signal handler: it may interrupt this recorder at any point.
    bool WriteCutShort(int fd) const noexcept;

  private:
    // What a signal handler may read: the body bytes that hold whole records, the frames
    // they hold, and a run of equal frames not yet written out.
    struct Published {
        size_t bytes = 0;
        uint64_t frames = 0;
        uint64_t run = 0;
    };
    // False (and nothing written) once the recording has no room left.
    bool Append(const uint8_t* data, size_t size);
    void FlushRun();
    void Publish();
    const Published& Current() const {
        return published_[current_.load(std::memory_order_acquire)];
    }

    ReplayHeader header_;
    std::vector<uint8_t> head_;  // preamble and header
    std::array<uint8_t*, kMaxChunks> chunks_{};
    size_t size_ = 0;      // body bytes written
    uint64_t frames_ = 0;  // frames in written records
    uint64_t run_ = 0;     // frames of the run not yet written
    uint32_t lastBits_ = 0;
    bool haveFrame_ = false;
    bool wroteSinceFrame_ = false;  // a record other than a frame since the last frame
    ReplayScreen screen_;
    size_t eventsThisFrame_ = 0;
    bool overflowed_ = false;
    Published published_[2];
    std::atomic<int> current_{0};
};

}  // namespace engine
