#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SoundBankSynth.h"
#include "platform/audio/WaveFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

// The bank is built once for all tests here.
const ClipLibrary& Bank() {
    static const ClipLibrary bank = [] {
        ClipLibrary library;
        SoundBankSynth::BuildAll(library);
        return library;
    }();
    return bank;
}

bool IsLoop(std::string_view name) {
    const auto& loops = SoundBankSynth::LoopNames();
    return std::find(loops.begin(), loops.end(), name) != loops.end();
}

class BankClip : public ::testing::TestWithParam<std::string_view> {};

TEST_P(BankClip, IsNamedAudibleAndInRange) {
    const AudioClipRef clip = Bank().Find(GetParam());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), GetParam());
    EXPECT_GT(clip->length(), 0.02f);
    EXPECT_LT(clip->length(), 20.0f);
    float peak = 0.0f;
    int clipped = 0;
    for (float s : clip->samples()) {
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::abs(s));
        clipped += std::abs(s) >= 0.999f ? 1 : 0;
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.3f) << "too quiet";
    EXPECT_EQ(clipped, 0);
}

TEST_P(BankClip, EndsSmoothly) {
    const AudioClipRef clip = Bank().Find(GetParam());
    ASSERT_TRUE(clip);
    const auto& s = clip->samples();
    if (IsLoop(GetParam())) {
        // The jump across the loop point is no bigger than an ordinary step inside the clip.
        std::vector<float> steps(s.size() - 1);
        for (size_t i = 1; i < s.size(); ++i) {
            steps[i - 1] = std::abs(s[i] - s[i - 1]);
        }
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const float typical = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(s.front() - s.back()), std::max(typical, 1e-3f));
    } else {
        // One-shots start and end at rest, so they do not click.
        EXPECT_LT(std::abs(s.front()), 0.02f);
        EXPECT_LT(std::abs(s.back()), 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(All, BankClip, ::testing::ValuesIn(SoundBankSynth::Names()),
                         [](const auto& info) { return std::string(info.param); });

TEST(SoundBank, HoldsExactlyTheNamedClipsAndIsDeterministic) {
    EXPECT_EQ(Bank().size(), SoundBankSynth::Names().size());
    // Made side by side on several threads, the bank holds what one thread alone makes.
    for (std::string_view name : {"coin", "engine", "track_clatter", "cannon_far", "ricochet"}) {
        EXPECT_EQ(SoundBankSynth::Build(name)->samples(), Bank().Find(name)->samples()) << name;
    }
    EXPECT_EQ(SoundBankSynth::Build("no such sound"), nullptr);
    for (std::string_view loop : SoundBankSynth::LoopNames()) {
        EXPECT_GE(Bank().Find(loop)->length(), 0.5f) << loop;
    }
    const float music = Bank().Find("music")->length();
    EXPECT_GE(music, 8.0f);
    EXPECT_LE(music, 16.0f);
}

// Built in the background at start-up, the bank is the same, and only the worker that built
// it yields: the thread that started it keeps its priority.
TEST(SoundBank, BuiltInTheBackgroundIsTheSameAndLeavesOtherThreadsAlone) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    const int before = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
#endif
    ClipLibrary library;
    std::thread worker([&library] { SoundBankSynth::BuildAllInBackground(library); });
    worker.join();
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), before);
#endif
    ASSERT_EQ(library.size(), Bank().size());
    for (const auto& [name, clip] : Bank().clips()) {
        const AudioClipRef made = library.Find(name);
        ASSERT_TRUE(made) << name;
        EXPECT_EQ(made->samples(), clip->samples()) << name;
    }
}

// Writes every bank clip as .wav into $TB_AUDIO_DUMP for listening (tools/audio_check.sh).
TEST(SoundBank, DumpsWaveFilesWhenAsked) {
    const char* dir = std::getenv("TB_AUDIO_DUMP");
    if (dir == nullptr) {
        GTEST_SKIP() << "set TB_AUDIO_DUMP to a folder to write the bank as .wav files";
    }
    std::filesystem::create_directories(dir);
    for (const auto& [name, clip] : Bank().clips()) {
        EXPECT_TRUE(WaveFileWriter::WriteClip(*clip, std::filesystem::path(dir) / (name + ".wav")));
    }
}

}  // namespace
}  // namespace engine
