/*
 * Turns the frames and input of a run into a replay byte stream, held in memory until it is saved.
 * OnInput and OnFrame append records to a chunked body, while frames that repeat the previous one
 * are only counted in a pending run. That run has to be flushed before any other record, or
 * playback order would change. After whole records are in place, Publish exposes a snapshot.
 * Finish builds the file from the live members, and WriteCutShort streams the same layout from the
 * snapshot without allocating.
 */
#include "platform/replay/ReplayRecorder.h"

#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplayBytes.h"
#include "platform/replay/ReplayEvents.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// The end record and checksum of a file cut short or complete.
size_t EndRecord(uint64_t frames, const std::optional<uint64_t>& hash, uint8_t* out) {
    // Without a hash the flag byte is 0 and nothing follows it, which marks the recording as cut
    // short. With one, the flag is 1 and eight hash bytes follow, lowest first.
    size_t n = 0;
    out[n++] = ReplayEvents::kEnd;
    n += ReplayBytes::PutVarint(frames, out + n);
    out[n++] = hash ? 1 : 0;
    if (hash) {
        for (int i = 0; i < 8; ++i) {
            out[n++] = static_cast<uint8_t>(*hash >> (8 * i));
        }
    }
    return n;
}

size_t RunRecord(uint64_t run, uint8_t* out) {
    out[0] = ReplayEvents::kRepeat;
    return 1 + ReplayBytes::PutVarint(run, out + 1);
}

// write(2) until done; false on an error other than an interruption.
bool WriteAll(int fd, const uint8_t* data, size_t size, uint32_t& crc) {
    // The checksum takes in the whole block before the loop, so partial or retried writes can't
    // count a byte twice.
    crc = ReplayBytes::Crc32(data, size, crc);
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

ReplayRecorder::ReplayRecorder(const ReplayHeader& header) : header_(header) {
    // The header is serialized on its own first because its length goes in front of it. The
    // finished head_ is kept for the recorder's lifetime, so WriteCutShort can write it without
    // building anything.
    std::vector<uint8_t> body;
    header_.Write(body);
    ReplayBytes::Writer w;
    w.bytes.assign(Replay::kMagic, Replay::kMagic + sizeof(Replay::kMagic));
    w.U16(Replay::kFormatVersion);
    w.U32(static_cast<uint32_t>(body.size()));
    head_ = std::move(w.bytes);
    head_.insert(head_.end(), body.begin(), body.end());
    // Starting from the header's screen means the first frame adds a screen record only if the
    // display has changed since.
    screen_ = header.screen;
}

ReplayRecorder::~ReplayRecorder() {
    for (uint8_t* chunk : chunks_) {
        delete[] chunk;
    }
}

bool ReplayRecorder::Append(const uint8_t* data, size_t size) {
    if (overflowed_) {
        return false;
    }
    // The room is checked for the whole record before a byte is copied, so the body never ends in
    // half a record. The limit is 64 KiB times 4096, or 256 MiB, and once it is hit every later
    // append is refused.
    if (size_ + size > kChunkBytes * kMaxChunks) {
        overflowed_ = true;
        Log::Warning("Replay recording stopped after {} frames: it outgrew {} MiB", frames(),
                     (kChunkBytes * kMaxChunks) >> 20);
        return false;
    }
    while (size > 0) {
        const size_t chunk = size_ / kChunkBytes;
        const size_t offset = size_ % kChunkBytes;
        if (chunks_[chunk] == nullptr) {
            chunks_[chunk] = new uint8_t[kChunkBytes];
        }
        // A record may straddle chunks. With size_ at 65530, a 10-byte record puts 6 bytes at the
        // end of chunk 0 and 4 at the start of chunk 1.
        const size_t n = std::min(size, kChunkBytes - offset);
        std::memcpy(chunks_[chunk] + offset, data, n);
        data += n;
        size -= n;
        size_ += n;
    }
    wroteSinceFrame_ = true;
    return true;
}

void ReplayRecorder::Publish() {
    // The slot not in use is written, then made current: a handler that interrupts this
    // reads one consistent slot or the other.
    const int next = 1 - current_.load(std::memory_order_relaxed);
    // Call this only between whole records, since the three values must describe the same point in
    // the stream.
    published_[next] = Published{size_, frames_, run_};
    current_.store(next, std::memory_order_release);
}

void ReplayRecorder::FlushRun() {
    if (run_ == 0) {
        return;
    }
    uint8_t record[11];
    // Frames move from run_ to frames_, so the total is unchanged: 1 written plus 4 pending is 5
    // before and after. If the append is refused, they leave the count, which then matches what
    // the body holds.
    if (Append(record, RunRecord(run_, record))) {
        frames_ += run_;
    }
    run_ = 0;
}

void ReplayRecorder::OnInput(const Input::QueuedEvent& event) {
    if (overflowed_) {
        return;
    }
    if (++eventsThisFrame_ > Replay::kMaxEventsPerFrame) {
        overflowed_ = true;
        Log::Warning("Replay recording stopped: more than {} input events before one frame",
                     Replay::kMaxEventsPerFrame);
        return;
    }
    // The pending frames came before this event, so their record must precede it. Appending the
    // event also sets wroteSinceFrame_, which keeps the next frame out of a run.
    FlushRun();
    uint8_t record[ReplayEvents::kMaxEventBytes];
    Append(record, ReplayEvents::Encode(event, record));
    Publish();
}

void ReplayRecorder::OnFrame(float deltaTime, const ReplayScreen& screen) {
    if (overflowed_) {
        return;
    }
    eventsThisFrame_ = 0;
    if (screen != screen_) {
        // Nothing is published between here and the frame record, so an interrupting handler still
        // sees the previous snapshot.
        FlushRun();
        ReplayBytes::Writer w;
        w.U8(ReplayEvents::kScreen);
        w.Varint(static_cast<uint64_t>(screen.width));
        w.Varint(static_cast<uint64_t>(screen.height));
        w.Varint(static_cast<uint64_t>(screen.refreshRate));
        w.F32(screen.dpi);
        w.U8(screen.fullScreen ? 1 : 0);
        Append(w.bytes.data(), w.bytes.size());
        screen_ = screen;
    }
    uint32_t bits = 0;
    // Comparing and storing the bit pattern keeps the time exact, with no rounding.
    std::memcpy(&bits, &deltaTime, sizeof(bits));
    // haveFrame_ is needed because lastBits_ starts at 0, which would match a first frame of zero
    // time. Three equal frames in a row give one frame record and a run_ of 2.
    if (haveFrame_ && bits == lastBits_ && !wroteSinceFrame_) {
        // Nothing since the last frame, and the same time: one more frame of the run.
        ++run_;
        Publish();
        return;
    }
    FlushRun();
    uint8_t record[12];
    record[0] = ReplayEvents::kFrame;
    // Times are stored as the signed difference of their bit patterns, widened to 64 bits so the
    // subtraction can't overflow. Going from 0.5 (0x3F000000) to 1.0 (0x3F800000) gives 8388608.
    // lastBits_ moves only when the record is stored, so each difference refers to a frame in the
    // body.
    const int64_t diff = static_cast<int64_t>(bits) - static_cast<int64_t>(lastBits_);
    const size_t n = 1 + ReplayBytes::PutVarint(ReplayBytes::ZigZag(diff), record + 1);
    if (Append(record, n)) {
        ++frames_;
        lastBits_ = bits;
        haveFrame_ = true;
    }
    // Cleared after the append, which sets it for frame records too; otherwise no run could ever
    // begin.
    wroteSinceFrame_ = false;
    Publish();
}

uint64_t ReplayRecorder::frames() const {
    return frames_ + run_;
}

std::vector<uint8_t> ReplayRecorder::Finish(std::optional<uint64_t> finalHash) const {
    std::vector<uint8_t> file = head_;
    file.reserve(head_.size() + size_ + 32);
    for (size_t done = 0; done < size_;) {
        const size_t n = std::min(kChunkBytes, size_ - done);
        const uint8_t* chunk = chunks_[done / kChunkBytes];
        file.insert(file.end(), chunk, chunk + n);
        done += n;
    }
    uint8_t tail[40];
    size_t n = 0;
    // The pending run goes into the tail, not the body, so Finish leaves the recorder unchanged
    // and recording can go on afterwards.
    if (run_ > 0) {
        n += RunRecord(run_, tail);
    }
    // A recording that overflowed holds less than the run: it is never complete.
    n += EndRecord(frames(), overflowed_ ? std::nullopt : finalHash, tail + n);
    file.insert(file.end(), tail, tail + n);
    const uint32_t crc = ReplayBytes::Crc32(file.data(), file.size());
    ReplayBytes::Writer w;
    w.U32(crc);
    file.insert(file.end(), w.bytes.begin(), w.bytes.end());
    return file;
}

bool ReplayRecorder::Save(const std::filesystem::path& file, std::optional<uint64_t> finalHash,
                          std::string& error) const {
    const std::vector<uint8_t> bytes = Finish(finalHash);
    return FileIo::WriteAtomically(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

bool ReplayRecorder::WriteCutShort(int fd) const noexcept {
    // Only the snapshot's sizes are used, because size_, frames_ and run_ may be halfway through
    // an update when a signal arrives. The chunks below p.bytes are already filled and stay where
    // they are.
    const Published& p = Current();
    uint32_t crc = 0;
    if (!WriteAll(fd, head_.data(), head_.size(), crc)) {
        return false;
    }
    for (size_t done = 0; done < p.bytes;) {
        const size_t n = std::min(kChunkBytes, p.bytes - done);
        if (!WriteAll(fd, chunks_[done / kChunkBytes], n, crc)) {
            return false;
        }
        done += n;
    }
    uint8_t tail[40];
    size_t n = 0;
    if (p.run > 0) {
        n += RunRecord(p.run, tail);
    }
    n += EndRecord(p.frames + p.run, std::nullopt, tail + n);
    if (!WriteAll(fd, tail, n, crc)) {
        return false;
    }
    uint8_t sum[4];
    for (int i = 0; i < 4; ++i) {
        sum[i] = static_cast<uint8_t>(crc >> (8 * i));
    }
    // The checksum bytes get a throwaway accumulator, as the stored sum covers everything before
    // it but not itself.
    uint32_t ignored = 0;
    return WriteAll(fd, sum, sizeof(sum), ignored);
}

}  // namespace engine
