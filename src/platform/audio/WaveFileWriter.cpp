/*
 * Streams float samples to disk as a 16-bit RIFF/WAVE file. The total length is unknown at the
 * start, so Open writes a header with a data size of zero, Write converts and appends while
 * counting frames, and Close goes back to rewrite the header from that count. The file handle
 * doubles as the open flag: without it Write and Close do nothing.
 */
#include "platform/audio/WaveFileWriter.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
void Put32(std::FILE* f, uint32_t v) {
    // Shifting puts the lowest byte first on any host, as the format requires: 44100 (0xAC44)
    // becomes 44 AC 00 00.
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void Put16(std::FILE* f, uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
}  // namespace

WaveFileWriter::~WaveFileWriter() {
    Close();
}

bool WaveFileWriter::Open(const std::filesystem::path& path, int sampleRate, int channels) {
    // Finishes a file still open from an earlier call before its handle is replaced.
    Close();
    file_ = std::fopen(path.string().c_str(), "wb");
    if (file_ == nullptr) {
        Log::Error("cannot write the wave file \"{}\"", path.string());
        return false;
    }
    sampleRate_ = sampleRate;
    channels_ = std::max(channels, 1);
    frames_ = 0;
    WriteHeader(0);
    return true;
}

// Writes 44 bytes at the current position. The length must not depend on dataBytes, because Close
// writes it again over the first one.
void WaveFileWriter::WriteHeader(uint32_t dataBytes) {
    const uint16_t blockAlign = static_cast<uint16_t>(channels_ * 2);
    std::fwrite("RIFF", 1, 4, file_);
    // The RIFF size leaves out its own 8 bytes of tag and size, hence 44 - 8 = 36.
    Put32(file_, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file_);
    Put32(file_, 16);
    Put16(file_, 1);  // PCM
    Put16(file_, static_cast<uint16_t>(channels_));
    Put32(file_, static_cast<uint32_t>(sampleRate_));
    // Bytes per second: 48000 Hz in stereo gives 48000 * 4 = 192000.
    Put32(file_, static_cast<uint32_t>(sampleRate_) * blockAlign);
    Put16(file_, blockAlign);
    Put16(file_, 16);
    std::fwrite("data", 1, 4, file_);
    Put32(file_, dataBytes);
}

void WaveFileWriter::Write(const float* samples, size_t frames) {
    if (file_ == nullptr || frames == 0) {
        return;
    }
    const size_t count = frames * static_cast<size_t>(channels_);
    // The buffer only grows, so repeated blocks of similar size stop allocating.
    if (buffer_.size() < count) {
        buffer_.resize(count);
    }
    for (size_t i = 0; i < count; ++i) {
        // NaN would pass through clamp and has no meaningful integer value, so non-finite samples
        // become silence.
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps both signs symmetric: 1.0 gives 32767 and -1.0 gives -32767.
        const int16_t v = static_cast<int16_t>(std::lround(s * 32767.0f));
        // Little-endian on disk whatever the host.
        unsigned char* b = reinterpret_cast<unsigned char*>(&buffer_[i]);
        b[0] = static_cast<unsigned char>(static_cast<uint16_t>(v));
        b[1] = static_cast<unsigned char>(static_cast<uint16_t>(v) >> 8);
    }
    std::fwrite(buffer_.data(), sizeof(int16_t), count, file_);
    frames_ += frames;
}

void WaveFileWriter::Close() {
    if (file_ == nullptr) {
        return;
    }
    const uint64_t bytes = frames_ * static_cast<uint64_t>(channels_) * 2;
    std::fseek(file_, 0, SEEK_SET);
    WriteHeader(static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFF0u)));
    std::fclose(file_);
    // Makes a second Close, such as the destructor's, do nothing. The frame count stays readable
    // until the next Open.
    file_ = nullptr;
}

bool WaveFileWriter::WriteClip(const AudioClip& clip, const std::filesystem::path& path) {
    WaveFileWriter writer;
    if (!writer.Open(path, clip.sampleRate(), 1)) {
        return false;
    }
    // With one channel, the frame count is also the number of floats read.
    writer.Write(clip.samples().data(), clip.frameCount());
    writer.Close();
    return true;
}

}  // namespace engine
