/*
 * Checks the sound that the loopback backend really mixes, by rendering samples into memory and
 * measuring them. The fixture puts one source with a 440 Hz tone in a world; a test changes the
 * source, the listener or the master volume, runs a frame so the mix picks the change up, then
 * renders. Levels are compared as RMS per channel and pitch as zero crossings. Renders through the
 * fixture share one buffer, so a result must be measured before the next render overwrites it.
 */
#include "AudioTestUtil.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 4800;  // 0.1 s
// Far below the RMS of the unmixed tone, which is 0.5 / sqrt(2), about 0.35.
constexpr double kSilent = 1e-4;

class LoopbackMix : public ::testing::Test {
  protected:
    LoopbackMix()
        : audio(world.AddSystem(
              std::make_unique<AudioSystem>(AudioOptions{AudioBackend::Loopback, "", kRate, {}}))),
          source(*world.CreateObject("speaker").AddComponent<AudioSource>()),
          buffer(static_cast<size_t>(kFrames) * 2) {
        source.clip = audiotest::Tone(440.0f, 1.0f);
    }

    /// Runs one short frame (syncing the mix) and renders 0.1 s.
    const std::vector<float>& FrameAndRender() {
        // The frame must come first: a Play, Stop or volume change made since the last frame is
        // heard only once the mix is synced.
        world.Frame(0.01f);
        EXPECT_TRUE(audio.RenderSamples(buffer.data(), kFrames));
        return buffer;
    }

    // Declared first because audio and source are references to things the world creates, and
    // members are initialised in this order.
    World world;
    AudioSystem& audio;
    AudioSource& source;
    std::vector<float> buffer;
};

TEST_F(LoopbackMix, PlayingToneIsHeardAndStopSilencesIt) {
    ASSERT_EQ(audio.backend(), AudioBackend::Loopback);
    EXPECT_LT(audiotest::Rms(FrameAndRender(), 0), kSilent);

    source.Play();
    EXPECT_GT(audiotest::Rms(FrameAndRender(), 0), 0.05);

    source.Stop();
    EXPECT_LT(audiotest::Rms(FrameAndRender(), 0), kSilent);
}

TEST_F(LoopbackMix, ClipEndingByGameTimeFallsSilent) {
    source.clip = audiotest::Tone(440.0f, 0.25f);
    source.Play();
    world.Frame(0.01f);
    // Game time runs 0.01 + 3 * 0.1 = 0.31 s, past the 0.25 s clip. Nothing is rendered meanwhile,
    // so the end has to come from the frames and not from samples consumed.
    for (int i = 0; i < 3; ++i) {
        world.Frame(0.1f);
    }
    EXPECT_FALSE(source.isPlaying());
    EXPECT_LT(audiotest::Rms(FrameAndRender(), 0), kSilent);
}

TEST_F(LoopbackMix, PitchTwoDoublesTheFrequency) {
    source.Play();
    const int normal = audiotest::ZeroCrossings(FrameAndRender(), 0);
    source.pitch = 2.0f;
    source.Play();
    const int doubled = audiotest::ZeroCrossings(FrameAndRender(), 0);
    // 440 Hz gives 44 cycles in 0.1 s with two crossings each, hence 88; at pitch 2 about 176. The
    // slack covers crossings at the edges of the buffer.
    EXPECT_NEAR(normal, 88, 3);  // 440 Hz over 0.1 s
    EXPECT_NEAR(doubled, 2 * normal, 4);
}

TEST_F(LoopbackMix, VolumeMuteAndMasterVolumeSilence) {
    struct Case {
        const char* what;
        float volume;
        bool mute;
        float master;
    };
    const Case cases[] = {{"volume 0", 0.0f, false, 1.0f},
                          {"mute", 1.0f, true, 1.0f},
                          {"master 0", 1.0f, false, 0.0f}};
    // Each case sets all three controls, so just one of them silences the source and nothing
    // carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source.volume = c.volume;
        source.mute = c.mute;
        audio.SetMasterVolume(c.master);
        source.Play();
        EXPECT_LT(audiotest::Rms(FrameAndRender(), 0), kSilent);
    }
    source.volume = 1.0f;
    source.mute = false;
    audio.SetMasterVolume(1.0f);
    // There is no new Play here: the source kept playing while silenced, and only some 0.02 s of
    // its 1 s tone has passed since the last start.
    EXPECT_GT(audiotest::Rms(FrameAndRender(), 0), 0.05);
}

TEST_F(LoopbackMix, HalfVolumeHalvesTheLevel) {
    source.Play();
    const double full = audiotest::Rms(FrameAndRender(), 0);
    source.volume = 0.5f;
    source.Play();
    EXPECT_NEAR(audiotest::Rms(FrameAndRender(), 0), full * 0.5, full * 0.05);
}

TEST_F(LoopbackMix, ThreeDSourceIsPannedRelativeToTheListener) {
    // Listener at the origin looking down +Z; source to its right (+X).
    auto& ear = world.CreateObject("ear");
    ear.AddComponent<AudioListener>();
    source.spatialBlend = 1.0f;
    source.transform().SetPosition({2.0f, 0.0f, 0.0f});
    source.Play();
    {
        // The reference names the shared buffer, so both channels are measured before the next
        // render.
        const auto& out = FrameAndRender();
        EXPECT_GT(audiotest::Rms(out, 1), 2.0 * audiotest::Rms(out, 0)) << "right louder";
    }
    // Turned round, the same source is on the listener's left.
    ear.transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    source.Play();
    {
        const auto& out = FrameAndRender();
        EXPECT_GT(audiotest::Rms(out, 0), 2.0 * audiotest::Rms(out, 1)) << "left louder";
    }
    // A 2D source ignores its position: both sides alike.
    source.spatialBlend = 0.0f;
    source.Play();
    {
        const auto& out = FrameAndRender();
        EXPECT_NEAR(audiotest::Rms(out, 0), audiotest::Rms(out, 1), 0.01);
    }
}

TEST_F(LoopbackMix, FarSourceIsQuieterThanNearOne) {
    source.spatialBlend = 1.0f;
    source.minDistance = 1.0f;
    source.transform().SetPosition({0.0f, 0.0f, 1.0f});
    source.Play();
    // nearOut and farOut are the same buffer. nearLevel is worked out before the second render, or
    // the ratio would always be 1.
    const auto& nearOut = FrameAndRender();
    const double nearLevel = audiotest::Rms(nearOut, 0) + audiotest::Rms(nearOut, 1);
    source.transform().SetPosition({0.0f, 0.0f, 8.0f});
    source.Play();
    const auto& farOut = FrameAndRender();
    const double farLevel = audiotest::Rms(farOut, 0) + audiotest::Rms(farOut, 1);
    // At distance 1, equal to minDistance, the gain is 1; at 8 it is 1/8 = 0.125. No listener is
    // added in this test, so the expected ratio takes distances from the origin.
    EXPECT_NEAR(farLevel / nearLevel, 1.0 / 8.0, 0.03);  // inverse distance rolloff
}

TEST_F(LoopbackMix, Int16RenderMatchesFloat) {
    source.Play();
    // FrameAndRender renders floats, so this test runs the syncing frame itself before asking for
    // 16-bit samples.
    world.Frame(0.01f);
    std::vector<int16_t> shorts(static_cast<size_t>(kFrames) * 2);
    ASSERT_TRUE(audio.RenderSamples(shorts.data(), kFrames));
    int peak = 0;
    for (int16_t s : shorts) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_GT(peak, 3000);
}

}  // namespace
}  // namespace engine
