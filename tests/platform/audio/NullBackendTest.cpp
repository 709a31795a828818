/*
 * Checks playback state, which advances with game time even when nothing is heard, using the null
 * backend. The fixture's 1 s clip and 0.25 s frames make the expected times exact: the frame after
 * Play starts the sound at time 0, and later frames add 0.25 s times the pitch. Further tests
 * cover the choice of listener, the fallback from a missing device, and setting clips and source
 * fields by name. Those last ones add to the global clip library, which outlives a test, so their
 * clip names must stay distinct.
 */
#include "AudioTestUtil.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class NullBackend : public ::testing::Test {
  protected:
    NullBackend()
        : audio(world.AddSystem(
              std::make_unique<AudioSystem>(AudioOptions{AudioBackend::Null, "", 48000, {}}))),
          source(*world.CreateObject("speaker").AddComponent<AudioSource>()) {
        source.clip = audiotest::Tone(440.0f, 1.0f, 8000);
    }

    /// Frames of 0.25 s each.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Frame(0.25f);
        }
    }

    World world;
    AudioSystem& audio;
    AudioSource& source;
};

TEST_F(NullBackend, ClipLengthComesFromSamplesAndRate) {
    EXPECT_FLOAT_EQ(source.clip->length(), 1.0f);
    // 4000 samples at 8000 per second last 0.5 s.
    const int16_t half[4000] = {};
    EXPECT_FLOAT_EQ(AudioClip::FromInt16("s", 8000, half)->length(), 0.5f);
}

TEST_F(NullBackend, OneShotPlaysForItsLengthScaledByPitch) {
    struct Case {
        float pitch;
        int framesStillPlaying;  // 0.25 s frames after the one it started in
    };
    // At pitch 1 the 1 s clip fills 4 frames, so it still plays after 3; at pitch 2 it fills 2,
    // and at 0.5 it fills 8. One more frame than the count given must end it.
    for (const Case c : {Case{1.0f, 3}, Case{2.0f, 1}, Case{0.5f, 7}}) {
        SCOPED_TRACE(c.pitch);
        source.pitch = c.pitch;
        source.Play();
        Run(1);  // the frame it starts in
        EXPECT_TRUE(source.isPlaying());
        // The starting frame does not advance the clip, although 0.25 s of game time went by.
        EXPECT_FLOAT_EQ(source.time(), 0.0f);
        Run(c.framesStillPlaying);
        EXPECT_TRUE(source.isPlaying());
        // The time is a position in the clip, not time elapsed: at pitch 0.5, 7 frames give 0.25 *
        // 0.5 * 7 = 0.875.
        EXPECT_NEAR(source.time(), 0.25f * c.pitch * c.framesStillPlaying, 1e-4);
        Run(1);
        EXPECT_FALSE(source.isPlaying());
    }
}

TEST_F(NullBackend, LoopWrapsAndKeepsPlaying) {
    source.loop = true;
    source.Play();
    // One starting frame, then 5 * 0.25 = 1.25 s, which wraps round the 1 s clip to 0.25.
    Run(1 + 5);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.25f, 1e-4);
}

TEST_F(NullBackend, PlayRestartsStopAndPauseHold) {
    source.Play();
    Run(3);
    EXPECT_NEAR(source.time(), 0.5f, 1e-4);
    source.Play();
    // Play on a playing source rewinds at once, without waiting for a frame.
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    EXPECT_TRUE(source.isPlaying());

    Run(2);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    // Four frames are a whole clip length, so the sound would have ended if paused time counted.
    Run(4);
    EXPECT_NEAR(source.time(), 0.25f, 1e-4);
    source.UnPause();
    // Resuming has no starting frame: this one counts in full and moves the time from 0.25 to 0.5.
    Run(1);
    EXPECT_NEAR(source.time(), 0.5f, 1e-4);

    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    Run(1);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(NullBackend, PlayNeedsAClipAndAnEnabledSource) {
    source.clip = nullptr;
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    source.clip = audiotest::Tone(440.0f, 1.0f, 8000);
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    // Disabling has already stopped the sound, and Play on a disabled source must not start it
    // again.
    source.Play();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(NullBackend, PlayOnAwakeStartsWhenEnabled) {
    auto& object = world.CreateObject("music");
    // The object is inactive while the component is added, so the clip and loop are in place
    // before the source is first enabled. playOnAwake is left at its default, which must therefore
    // be on.
    object.SetActive(false);
    auto* music = object.AddComponent<AudioSource>();
    music->clip = source.clip;
    music->loop = true;
    object.SetActive(true);
    EXPECT_TRUE(music->isPlaying());

    // The music was playing until now. With playOnAwake off, enabling the source again must not
    // bring the sound back.
    music->playOnAwake = false;
    music->SetEnabled(false);
    music->SetEnabled(true);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(NullBackend, MostRecentlyEnabledListenerIsHeard) {
    EXPECT_EQ(audio.activeListener(), nullptr);
    auto* first = world.CreateObject("a").AddComponent<AudioListener>();
    auto* second = world.CreateObject("b").AddComponent<AudioListener>();
    EXPECT_EQ(audio.activeListener(), second);
    // Off and on again makes the first listener the latest one enabled, ahead of the second.
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_EQ(audio.activeListener(), first);
    first->SetEnabled(false);
    // Losing the active listener falls back to the other enabled one, not to none.
    EXPECT_EQ(audio.activeListener(), second);
}

TEST_F(NullBackend, MasterVolumeIsClamped) {
    audio.SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.masterVolume(), 0.25f);
    audio.SetMasterVolume(3.0f);
    EXPECT_FLOAT_EQ(audio.masterVolume(), 1.0f);
    audio.SetMasterVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio.masterVolume(), 0.0f);
}

// Asks for a device that does not exist and expects the null backend, where sounds still end on
// time but there are no samples to render. The inner block destroys the world before the listener
// is removed, so a warning given on shutdown would be counted too.
TEST(AudioDevice, MissingDeviceWarnsOnceAndFallsBackToSilence) {
    int warnings = 0;
    const int id = Log::AddListener(
        [&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning ? 1 : 0; });
    {
        World world;
        auto& audio = world.AddSystem(std::make_unique<AudioSystem>(
            AudioOptions{AudioBackend::Device, "no such sound device", 48000, {}}));
        EXPECT_EQ(audio.backend(), AudioBackend::Null);
        auto* source = world.CreateObject("s").AddComponent<AudioSource>();
        source->clip = audiotest::Tone(440.0f, 0.1f, 8000);
        source->Play();
        // Ten frames make 0.2 s, twice the length of the clip, which leaves room for the starting
        // frame.
        for (int i = 0; i < 10; ++i) {
            world.Frame(0.02f);
        }
        EXPECT_FALSE(source->isPlaying());
        std::vector<float> out(200);
        EXPECT_FALSE(audio.RenderSamples(out.data(), 100));
    }
    // The listener holds a reference to the local counter, so it must go before this function
    // returns.
    Log::RemoveListener(id);
    EXPECT_EQ(warnings, 1);
}

// The least context a field read needs: it finds no objects or templates and reports that it is
// not validating. Clip fields still resolve, since their names are looked up in the global
// library.
class NoValidation : public FieldReadContext {
  public:
    GameObject* FindObject(std::string_view) override { return nullptr; }
    std::shared_ptr<const Template> FindTemplate(std::string_view) override { return nullptr; }
    bool validating() const override { return false; }
};

TEST(AudioClipField, ReadsClipsByNameFromTheGlobalLibrary) {
    auto clip = AudioClip::FromFloat("field_test_clip", 8000, std::vector<float>(80));
    ClipLibrary::Global().Add(clip);
    NoValidation context;
    AudioClipRef out;
    std::string error;
    ASSERT_TRUE(FieldTraits<AudioClipRef>::Read(Value("field_test_clip"), out, context, error));
    EXPECT_EQ(out, clip);
    EXPECT_EQ(FieldTraits<AudioClipRef>::Write(out).asString(), "field_test_clip");
    // An unknown name is an error that quotes the name, whereas null below is a valid value that
    // clears the field.
    EXPECT_FALSE(FieldTraits<AudioClipRef>::Read(Value("nope"), out, context, error));
    EXPECT_NE(error.find("nope"), std::string::npos);
    EXPECT_TRUE(FieldTraits<AudioClipRef>::Read(Value(nullptr), out, context, error));
    EXPECT_EQ(out, nullptr);
}

TEST(AudioTypes, SourceFieldsAreSetByName) {
    TypeRegistry registry;
    RegisterAudioTypes(registry);
    ASSERT_NE(registry.Find("AudioListener"), nullptr);
    const ComponentType* type = registry.Find("AudioSource");
    ASSERT_NE(type, nullptr);
    ClipLibrary::Global().Add(AudioClip::FromFloat("types_test_clip", 8000, {0.1f, 0.2f}));

    World world;
    auto* source = world.CreateObject("s").AddComponent<AudioSource>();
    NoValidation context;
    std::string error;
    const std::pair<const char*, Value> values[] = {{"clip", Value("types_test_clip")},
                                                    {"volume", Value(0.5f)},
                                                    {"pitch", Value(1.5f)},
                                                    {"loop", Value(true)},
                                                    {"playOnAwake", Value(false)},
                                                    {"spatialBlend", Value(1.0f)},
                                                    {"minDistance", Value(2.0f)},
                                                    {"maxDistance", Value(50.0f)},
                                                    {"mute", Value(true)}};
    for (const auto& [name, value] : values) {
        const FieldInfo* field = type->FindField(name);
        // Stops the test on an unknown name, as the next line dereferences the field.
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->read(*source, value, context, error)) << name << ": " << error;
    }
    EXPECT_EQ(source->clip->name(), "types_test_clip");
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_FLOAT_EQ(source->pitch, 1.5f);
    EXPECT_TRUE(source->loop);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(source->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(source->maxDistance, 50.0f);
    EXPECT_TRUE(source->mute);
}

}  // namespace
}  // namespace engine
