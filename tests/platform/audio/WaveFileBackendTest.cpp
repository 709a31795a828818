/*
 * Checks the backend that writes the mix to a wave file as frames pass, and the writer that saves
 * a single clip. Files go to the temporary folder, are read back by a small parser of their own
 * and then removed. The last test shows that a path which cannot be opened leaves the audio system
 * on the null backend.
 */
#include "AudioTestUtil.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WaveFileWriter.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// Stays at zero channels and no samples when the file is too short or is not RIFF, so the checks
// on it fail plainly.
struct Wave {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;
};

Wave ReadWave(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    Wave w;
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0) {
        return w;
    }
    // Wave files are little-endian whatever the host: bytes 0x80 0x3E give 0x3E80 = 16000.
    auto u16 = [&](size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | (u16(at + 2) << 16)); };
    // The RIFF size leaves out its own 8 bytes of tag and length; the data size below leaves out
    // the whole 44-byte header.
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(u32(40), bytes.size() - 44);
    w.channels = u16(22);
    w.rate = static_cast<int>(u32(24));
    for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
        w.samples.push_back(static_cast<int16_t>(u16(at)));
    }
    return w;
}

std::filesystem::path TempWave(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

TEST(WaveFileBackend, WritesTheMixAsGameTimeAdvances) {
    const auto path = TempWave("tb_audio_backend_test.wav");
    {
        World world;
        auto& audio = world.AddSystem(
            std::make_unique<AudioSystem>(AudioOptions{AudioBackend::WaveFile, "", 16000, path}));
        ASSERT_EQ(audio.backend(), AudioBackend::WaveFile);
        auto* source = world.CreateObject("s").AddComponent<AudioSource>();
        source->clip = audiotest::Tone(440.0f, 0.25f, 16000);
        world.Frame(0.25f);  // silence
        source->Play();
        for (int i = 0; i < 3; ++i) {
            world.Frame(0.25f);  // tone, then silence after it ends
        }
    }
    // The block above has destroyed the world and its audio system, so the file is no longer being
    // written.
    const Wave w = ReadWave(path);
    std::filesystem::remove(path);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, 16000);
    // Four frames of 0.25 s at 16000 Hz make 16000 stereo frames, so a quarter is 8000 values.
    // This must hold before the lambda indexes them.
    ASSERT_EQ(w.samples.size(), 16000u * 2);  // one second of stereo
    auto peakOfQuarter = [&](int quarter) {
        int peak = 0;
        for (size_t i = quarter * 8000u; i < (quarter + 1) * 8000u; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(w.samples[i])));
        }
        return peak;
    };
    EXPECT_EQ(peakOfQuarter(0), 0);
    EXPECT_GT(peakOfQuarter(1), 3000);
    EXPECT_EQ(peakOfQuarter(3), 0);
}

TEST(WaveFileWriter, WritesAClipAsMono) {
    const auto path = TempWave("tb_audio_clip_test.wav");
    const auto clip = audiotest::Tone(440.0f, 0.1f, 8000, 1.0f);
    ASSERT_TRUE(WaveFileWriter::WriteClip(*clip, path));
    const Wave w = ReadWave(path);
    std::filesystem::remove(path);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 8000);
    ASSERT_EQ(w.samples.size(), clip->frameCount());
    // One step of slack allows for either rounding or truncation to 16 bits.
    EXPECT_NEAR(w.samples[20], clip->samples()[20] * 32767.0f, 1.0f);
}

TEST(WaveFileBackend, UnwritablePathFallsBackToSilence) {
    AudioSystem audio(AudioOptions{AudioBackend::WaveFile, "", 16000, "/no/such/dir/x.wav"});
    EXPECT_EQ(audio.backend(), AudioBackend::Null);
}

}  // namespace
}  // namespace engine
