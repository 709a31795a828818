#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace engine {

class AudioClip;

/// Writes 16-bit PCM to a .wav file as samples arrive; the header is completed on Close().
class WaveFileWriter {
  public:
    WaveFileWriter() = default;
    ~WaveFileWriter();
    WaveFileWriter(const WaveFileWriter&) = delete;
    WaveFileWriter& operator=(const WaveFileWriter&) = delete;

    /// Creates the file; false (logged) when it cannot be written.
    bool Open(const std::filesystem::path& path, int sampleRate, int channels);
    /// Appends interleaved float frames, clamped to [-1, 1].
    void Write(const float* samples, size_t frames);
    /// Completes the header and closes the file.
    void Close();
    /// True between a successful Open() and Close().
    bool isOpen() const { return file_ != nullptr; }
    /// Frames written so far.
    uint64_t framesWritten() const { return frames_; }

    /// Writes a whole clip as a mono .wav file; false (logged) on failure.
    static bool WriteClip(const AudioClip& clip, const std::filesystem::path& path);

  private:
    void WriteHeader(uint32_t dataBytes);

    std::FILE* file_ = nullptr;
    int sampleRate_ = 0;
    int channels_ = 0;
    uint64_t frames_ = 0;
    std::vector<int16_t> buffer_;
};

}  // namespace engine
