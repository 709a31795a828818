/*
 * Steps effect components through game time, 0.02 s a frame, and checks when their lights, sounds
 * and particles start, change and go. The first tests build objects by hand, while the later ones
 * spawn the game's own effect templates and check the values those carry. Hand-built effects are
 * mostly assembled on an inactive object, because activation is what wakes the components and they
 * read their neighbours then. After that, Run moves the world on, and an engine::Ref tells whether
 * an object still exists, since it turns false once the object is destroyed. Time windows are a
 * few frames wide, as an event can only be seen at the end of a frame.
 */
#include "EffectsScene.h"

#include "effects/Delete_Timer_CS.h"
#include "effects/Emission_Control_CS.h"
#include "effects/Flare_Control_CS.h"
#include "effects/Impact_Surface_CS.h"
#include "effects/Particle_Control_CS.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace Halvard::Gearwork;

namespace {

// Base of the fixtures here; the burst it adds is finite, so a test can tell when an effect has
// nothing left to show.
class EffectComponentsTest : public EffectsScene {
  protected:
    // A short burst: emits for 0.05 s, each particle lives 0.1 s.
    engine::ParticleSystem* Burst(engine::GameObject& object) {
        auto* particles = object.AddComponent<engine::ParticleSystem>();
        particles->looping = false;
        particles->duration = 0.05f;
        particles->startLifetime = 0.1f;
        // 200 a second for 0.05 s makes about 10 particles, so the cap of 20 does not cut the
        // burst short.
        particles->rateOverTime = 200.0f;
        particles->maxParticles = 20;
        return particles;
    }
};

// The burst is over after about 0.15 s and the clip lasts 0.5 s, so between the two only the sound
// can be keeping the object alive.
TEST_F(EffectComponentsTest, EffectStaysWhileItsSoundPlaysAndGoesWhenItEnds) {
    engine::GameObject& object = world.CreateObject("Shot");
    object.SetActive(false);
    engine::ParticleSystem* particles = Burst(object);
    auto* source = object.AddComponent<engine::AudioSource>();
    source->clip = Clip(0.5f);
    auto* light = object.AddComponent<engine::Light>();
    light->type = engine::LightType::Point;
    object.AddComponent<Particle_Control_CS>();
    object.SetActive(true);
    // The loop below polls this reference, as the plain pointers into the object must not be used
    // once it is destroyed.
    engine::Ref<engine::GameObject> effect = &object;

    EXPECT_FALSE(source->playOnAwake);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(light->enabled());
    Run(5);  // 0.1 s: the flash is over
    EXPECT_FALSE(light->enabled());
    Run(5);
    ASSERT_TRUE(effect);
    EXPECT_TRUE(particles->isStopped());
    EXPECT_TRUE(source->isPlaying());
    // Starts at 10 for the two runs of 5 above, so the count is frames since activation: 0.5 s of
    // clip / 0.02 s = 25. An effect that never goes leaves the loop at 100 and fails the upper
    // bound.
    int frames = 10;
    while (effect && frames < 100) {
        Run(1);
        ++frames;
    }
    // Gone with the frame in which the half-second clip finished.
    EXPECT_GE(frames, 25);
    EXPECT_LE(frames, 28);
}

// 0.05 s + 0.1 s = 0.15 s is 7.5 frames, hence the window of 7 to 10. An effect that is never
// removed leaves removedAt at 0, which fails the lower bound.
TEST_F(EffectComponentsTest, EffectWithParticlesOnlyGoesInTheFirstFrameTheyHaveStopped) {
    engine::GameObject& object = world.CreateObject("Sparks");
    object.SetActive(false);
    engine::ParticleSystem* particles = Burst(object);
    object.AddComponent<Particle_Control_CS>();
    object.SetActive(true);
    engine::Ref<engine::GameObject> effect = &object;
    int removedAt = 0;
    for (int frame = 1; frame < 50 && removedAt == 0; ++frame) {
        Run(1);
        if (!effect) {
            removedAt = frame;
        } else {
            // Reached only while the effect exists, so the pointer is valid here. Finding stopped
            // particles would mean the object had outlived them by a frame.
            EXPECT_FALSE(particles->isStopped()) << "kept after a frame with no particles left";
        }
    }
    // 0.05 s of emission and 0.1 s of life.
    EXPECT_GE(removedAt, 7);
    EXPECT_LE(removedAt, 10);
}

// At 0.02 s a frame, 0.5 s is 25 frames and 0.3 s is 15. Each object must still be there after
// exactly that many and gone two frames later, which leaves room for rounding in the summed time.
// A timer of 0 goes in the first frame.
TEST_F(EffectComponentsTest, DeleteCountAndDeleteTimerRemoveOnTime) {
    struct Case {
        const char* what;
        float count;
        int aliveAfter;  // frames after which the object is still there
        int goneAfter;   // frames after which it is gone
    };
    for (const Case c : {Case{"timer 0", 0.0f, 0, 1}, Case{"timer 0.5", 0.5f, 25, 27},
                         Case{"delete count 0.3", 0.3f, 15, 17}}) {
        engine::GameObject& object = world.CreateObject(c.what);
        engine::Ref<engine::GameObject> ref = &object;
        // The start of the case's name picks the component, so a new timer case must be named
        // "timer ..." or it will test the delete count instead.
        if (std::string(c.what).starts_with("timer")) {
            object.AddComponent<Delete_Timer_CS>()->Count = c.count;
        } else {
            Burst(object)->looping = true;  // would live for ever by itself
            object.AddComponent<Particle_Control_CS>()->Set_Delete_Count(c.count);
        }
        // Zero frames for the timer of 0, which checks that the object is still there before the
        // first frame.
        Run(c.aliveAfter);
        EXPECT_TRUE(ref) << c.what;
        Run(c.goneAfter - c.aliveAfter);
        EXPECT_FALSE(ref) << c.what;
    }
}

// MakeFlare fills the two pointers that RunUntilPlaying and the tests read, so it must be called
// first, and a second flare would replace them.
class FlareTest : public EffectComponentsTest {
  protected:
    Flare_Control_CS* MakeFlare(float intensity, float lifeTime, float interval) {
        engine::GameObject& object = world.CreateObject("Flare");
        object.SetActive(false);
        particles = Burst(object);
        // Off, so that the particles playing means the flare started them, which is what
        // RunUntilPlaying waits for.
        particles->playOnAwake = false;
        particles->startLifetime = lifeTime;
        light = object.AddComponent<engine::Light>();
        light->type = engine::LightType::Point;
        light->intensity = intensity;
        auto* flare = object.AddComponent<Flare_Control_CS>();
        // Equal bounds leave the random pause a single possible value, so the tests can predict
        // its length.
        flare->Min_Interval = interval;
        flare->Max_Interval = interval;
        object.SetActive(true);
        return flare;
    }
    // Runs until the particles start playing; returns the game time then, or -1.
    float RunUntilPlaying(int maxFrames) {
        // Checks after each frame, so the time returned is that of the first frame that ends with
        // the particles playing. Particles already playing at the call give the time of the very
        // next frame.
        for (int i = 0; i < maxFrames; ++i) {
            Run(1);
            if (particles->isPlaying()) {
                return world.time().time();
            }
        }
        return -1.0f;
    }
    engine::ParticleSystem* particles = nullptr;
    engine::Light* light = nullptr;
};

// Follows one cycle by its marks: the particles start (first), the light reaches its target
// (peakAt), and the fade ends (endAt). The light is dark from activation until the swell, and the
// target is the intensity it was built with.
TEST_F(FlareTest, SwellsInHalfASecondFadesOverTheLifetimeAndWaitsExactlyTheInterval) {
    Flare_Control_CS* flare = MakeFlare(2.0f, 1.0f, 1.5f);
    EXPECT_FLOAT_EQ(flare->targetIntensity, 2.0f);
    EXPECT_FLOAT_EQ(flare->lifeTime, 1.0f);
    EXPECT_EQ(light->intensity, 0.0f);
    // The first cycle starts in the first frame and waits 1.5 s.
    const float first = RunUntilPlaying(200);
    // The 0.02 s of the first frame plus the 1.5 s pause, give or take one frame.
    EXPECT_NEAR(first, 1.52f, 0.021f);
    float peakAt = -1.0f;
    float endAt = -1.0f;
    // The swell and the fade take about 1.5 s, or 75 frames; 200 is only a limit for a flare that
    // never finishes.
    for (int i = 0; i < 200 && endAt < 0.0f; ++i) {
        Run(1);
        if (peakAt < 0.0f && light->intensity >= 2.0f) {
            peakAt = world.time().time();
        }
        // isPrepared counts only once the peak has been seen, so that endAt marks the end of the
        // fade and not an earlier state of the flag.
        if (peakAt > 0.0f && flare->isPrepared) {
            endAt = world.time().time();
        }
        EXPECT_LE(light->intensity, 2.0f);
    }
    EXPECT_NEAR(peakAt - first, 0.5f, 0.041f);
    EXPECT_NEAR(endAt - peakAt, 1.0f, 0.061f);
    EXPECT_EQ(light->intensity, 0.0f);
    // The next pause is the same 1.5 s.
    particles->Stop(true);
    // The search returns at the first frame with playing particles, so they had to be stopped
    // before it or leftovers of the first cycle could end it early. The pause is measured from
    // endAt, where the fade finished.
    const float second = RunUntilPlaying(200);
    EXPECT_NEAR(second - endAt, 1.5f, 0.041f);
}

// With a target of 0 there is nothing to swell to or fade from, so the flare is ready again in the
// same frame in which the particles start.
TEST_F(FlareTest, LightOfIntensityZeroNeverSwellsAndTheCycleEndsAtThePlay) {
    Flare_Control_CS* flare = MakeFlare(0.0f, 1.0f, 0.4f);
    const float played = RunUntilPlaying(100);
    ASSERT_GT(played, 0.0f);
    EXPECT_TRUE(flare->isPrepared);
    EXPECT_EQ(light->intensity, 0.0f);
    // 60 frames are 1.2 s, long enough for the 0.4 s pause to run out again, so later cycles are
    // covered too.
    Run(60);
    EXPECT_EQ(light->intensity, 0.0f);
}

// Each pass leaves out one of the two parts the flare needs. Only the component removes itself:
// the object stays and is asked for it afterwards.
TEST_F(FlareTest, WithoutParticlesOrLightTheComponentGoes) {
    for (bool withLight : {false, true}) {
        engine::GameObject& object = world.CreateObject("Half Flare");
        object.SetActive(false);
        if (withLight) {
            object.AddComponent<engine::Light>();
        } else {
            Burst(object);
        }
        object.AddComponent<Flare_Control_CS>();
        object.SetActive(true);
        Run(1);
        EXPECT_EQ(object.GetComponent<Flare_Control_CS>(), nullptr) << withLight;
    }
}

struct SunCase {
    const char* name;
    // When false the scene gets no light at all, not even the point lamp.
    bool sun;
    float intensity;
    float alpha;  // in 256ths
};

class EmissionAlpha : public EffectComponentsTest, public ::testing::WithParamInterface<SunCase> {};

// No frame is run: the opacity is set as the object wakes, so the lights must exist before the
// dust is activated.
TEST_P(EmissionAlpha, StartOpacityFollowsTheSun) {
    const SunCase& c = GetParam();
    if (c.sun) {
        // A point light created before the sun, to show that the opacity follows the sun and not
        // whichever light comes first.
        world.CreateObject("Lamp").AddComponent<engine::Light>()->type = engine::LightType::Point;
        auto* sun = world.CreateObject("Sun").AddComponent<engine::Light>();
        sun->intensity = c.intensity;
    }
    engine::GameObject& object = world.CreateObject("Dust");
    object.SetActive(false);
    engine::ParticleSystem* particles = Burst(object);
    particles->startColor = {0.6f, 0.5f, 0.4f, 0.9f};
    object.AddComponent<Emission_Control_CS>();
    object.SetActive(true);
    // Only the alpha may change; the colour keeps the values given above.
    EXPECT_FLOAT_EQ(particles->startColor.r, 0.6f);
    EXPECT_FLOAT_EQ(particles->startColor.b, 0.4f);
    EXPECT_NEAR(particles->startColor.a * 256.0f, c.alpha, 1e-3f);
}

// The sunlit values lie on a line from 4 at intensity 0 to 32 at 1.4, and stay at 32 beyond it:
// 0.7 gives 4 + 28 * 0.5 = 18. Without a sun the particles keep their own alpha, 0.9 * 256 =
// 230.4.
INSTANTIATE_TEST_SUITE_P(Suns, EmissionAlpha,
                         ::testing::Values(SunCase{"Dim07", true, 0.7f, 18.0f},
                                           SunCase{"Standard14", true, 1.4f, 32.0f},
                                           SunCase{"Bright3", true, 3.0f, 32.0f},
                                           SunCase{"Dark0", true, 0.0f, 4.0f},
                                           SunCase{"NoSun", false, 0.0f, 0.9f * 256.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Direction picks the speed: 0 left, 1 right, 2 the mean of both, so (3.5 + 7) / 2 / 7 = 0.75 and
// 0.75 * 10 = 7.5. Type 0 writes the rate over time, 1 the rate over distance, and 5 neither.
// Direction 7 picks no speed, so the working rate keeps its starting 0.25, which type 0 then
// writes over time.
TEST_F(EffectComponentsTest, EmissionRateFollowsTheChosenWheelSpeed) {
    struct Case {
        int direction;
        int type;
        // A negative rate in either column means that this rate must be left as the test set it.
        float overTime;
        float overDistance;
    };
    // Left rim 3.5, right 7 of a top speed of 7; a linear curve and Max_Rate 10.
    const Case cases[] = {{0, 1, -1.0f, 5.0f}, {1, 1, -1.0f, 10.0f}, {2, 0, 7.5f, -1.0f},
                          {2, 1, -1.0f, 7.5f}, {2, 5, -1.0f, -1.0f}, {7, 0, 0.25f, -1.0f}};
    for (const Case& c : cases) {
        engine::GameObject& tank = world.CreateObject("Hull");
        tank.SetActive(false);
        tank.AddComponent<engine::AudioSource>();
        auto* sound = tank.AddComponent<Sound_Control_CS>();
        sound->Type = 9;  // idle: the speeds below stay as set
        engine::GameObject& object = world.CreateObject("Exhaust", &tank.transform());
        engine::ParticleSystem* particles = Burst(object);
        // A value the component would not compute, so an untouched rate over time still reads -1.
        particles->rateOverTime = -1.0f;
        particles->rateOverDistance = 0.25f;  // the working rate starts from this
        auto* emission = object.AddComponent<Emission_Control_CS>();
        emission->Direction = c.direction;
        emission->Emission_Type = c.type;
        emission->Max_Rate = 10.0f;
        // Runs from (0, 0) to (1, 1) with slopes of 1, so half the top speed gives half of
        // Max_Rate.
        emission->Curve = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
        tank.SetActive(true);
        // The sound component sits on the parent, and the emission has found it there by the time
        // activation returns.
        EXPECT_EQ(emission->soundScript.get(), sound);
        sound->Left_Velocity = 3.5f;
        sound->Right_Velocity = 7.0f;
        Run(1);
        const std::string what =
            "direction " + std::to_string(c.direction) + " type " + std::to_string(c.type);
        EXPECT_NEAR(particles->rateOverTime, c.overTime, 1e-4f) << what;
        // An untouched rate over distance still holds the 0.25 set above, so the table's -1 is
        // swapped for that here.
        EXPECT_NEAR(particles->rateOverDistance, c.overDistance < 0.0f ? 0.25f : c.overDistance,
                    1e-4f)
            << what;
        world.Destroy(tank);
        Run(1);
    }
}

// The message carries the paused state, so true switches the component off and false switches it
// on again.
TEST_F(EffectComponentsTest, EmissionPausesOnTheMessage) {
    engine::GameObject& object = world.CreateObject("Dust");
    Burst(object);
    auto* emission = object.AddComponent<Emission_Control_CS>();
    EXPECT_EQ(object.SendMessage("Pause", {engine::Value(true)}), 1);
    EXPECT_FALSE(emission->enabled());
    object.SendMessage("Pause", {engine::Value(false)});
    EXPECT_TRUE(emission->enabled());
}

}  // namespace

namespace {

class EffectTemplatesTest : public EffectComponentsTest {
  protected:
    // An unknown template fails the test with the loader's error and gives null, so callers assert
    // on the result before using it. The position goes in with the instantiation because effects
    // choose their clip as they wake, before a caller could move them.
    engine::GameObject* Spawn(const char* name, const glm::vec3& position) {
        std::string error;
        auto templ = world.templates().FindTemplate(name, error);
        EXPECT_TRUE(templ) << error;
        return templ ? world.Instantiate(*templ, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
                     : nullptr;
    }
};

// The two middle cases close in on the switch, which lies between 69 and 71 units. The clip is
// read straight after the spawn, so it was chosen on waking and not in a later frame.
TEST_F(EffectTemplatesTest, ShotsFarFromTheListenerPlayTheDullerClip) {
    world.CreateObject("Ears").AddComponent<engine::AudioListener>();
    struct Case {
        float distance;
        const char* clip;
    };
    for (const Case c : {Case{4.0f, "cannon"}, Case{69.0f, "cannon"}, Case{71.0f, "cannon_far"},
                         Case{300.0f, "cannon_far"}}) {
        engine::GameObject* flash = Spawn("MuzzleFlash", {0.0f, 0.0f, c.distance});
        ASSERT_NE(flash, nullptr);
        auto* source = flash->GetComponent<engine::AudioSource>();
        EXPECT_TRUE(source->isPlaying()) << c.distance;
        EXPECT_EQ(source->playingClip()->name(), c.clip) << c.distance;
        EXPECT_FALSE(source->playOnAwake);
        Run(1);
    }
    // The far clip carries less of the highs: fewer sign changes per second.
    auto crossings = [](const char* name) {
        const auto& s = engine::ClipLibrary::Global().Find(name)->samples();
        int count = 0;
        // A crossing is a pair of neighbouring samples on opposite sides of zero, with zero itself
        // counted as positive. Starting at 1 gives each sample a predecessor.
        for (size_t i = 1; i < s.size() / 2; ++i) {
            count += (s[i - 1] < 0.0f) != (s[i] < 0.0f) ? 1 : 0;
        }
        return count;
    };
    // The far clip must have fewer than half the crossings of the near one.
    EXPECT_LT(crossings("cannon_far") * 2, crossings("cannon"));
}

// The first blast lands 0.4 units from the plate's centre and the second 20 units away. The
// surface is decided during the spawn, so clip and child objects are checked before another frame
// runs.
TEST_F(EffectTemplatesTest, ShellStrikesSparkAndCrunchOnArmourAndThrowDirtElsewhere) {
    engine::GameObject& plate = world.CreateObject("Armor_Front");
    plate.SetTag("Armor");
    plate.transform().SetPosition({0.0f, 0.0f, 10.0f});
    plate.AddComponent<engine::BoxCollider>();
    // Gives physics a step with the plate in place before the first blast looks for what it hit.
    Run(1);
    struct Case {
        glm::vec3 at;
        bool armor;
        const char* clip;
    };
    for (const Case c : {Case{{0.0f, 0.0f, 9.6f}, true, "penetration"},
                         Case{{0.0f, 0.0f, -10.0f}, false, "ground_hit"}}) {
        engine::GameObject* blast = Spawn("ShellBlast", c.at);
        ASSERT_NE(blast, nullptr);
        auto* surface = blast->GetComponent<Impact_Surface_CS>();
        EXPECT_EQ(surface->onArmor, c.armor);
        EXPECT_EQ(blast->GetComponent<engine::AudioSource>()->playingClip()->name(), c.clip);
        EXPECT_EQ(surface->Armor_Object->activeSelf(), c.armor);
        EXPECT_EQ(surface->Ground_Object->activeSelf(), !c.armor);
        // The effect cleans itself up once its smoke and its sound are done.
        engine::Ref<engine::GameObject> ref = blast;
        // 200 frames are 4 s, the longest a blast may take to clean up.
        Run(200);
        EXPECT_FALSE(ref);
    }
}

TEST_F(EffectTemplatesTest, TheWreckBurnsFlaresAndExplodesWhenShown) {
    engine::GameObject* wreck = Spawn("TankExplosion", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(wreck, nullptr);
    // Tanks carry it hidden and show it when they die.
    wreck->SetActive(false);
    Run(1);
    // This is the second activation, since the spawn was the first, so the explosion has to start
    // whenever the wreck is shown and not just once.
    wreck->SetActive(true);
    auto* boom = wreck->GetComponent<engine::AudioSource>();
    EXPECT_EQ(boom->playingClip()->name(), "explosion");
    EXPECT_TRUE(boom->isPlaying());
    auto* flare = world.Find("TankExplosion/FlareUp")->GetComponent<Flare_Control_CS>();
    ASSERT_NE(flare, nullptr);
    float brightest = 0.0f;
    // 6 s of game time, which must cover the flare's pause and its swell. The maximum is kept
    // because the light fades again after its peak.
    for (int i = 0; i < 300; ++i) {
        Run(1);
        brightest = std::max(brightest, flare->thisLight->intensity);
    }
    EXPECT_NEAR(brightest, flare->targetIntensity, 1e-4f);
}

}  // namespace

namespace {

// MakeTank hands back an inactive tank, so the effects and their wheels are in place before
// anything wakes. The checks then compare a tank at rest with one whose left track alone is
// turning.
TEST_F(EffectTemplatesTest, TankEffectsFollowTheWheelsDustExhaustAndTrackClatter) {
    Tank tank = MakeTank(true);
    std::string error;
    auto templ = world.templates().FindTemplate("TankEffects", error);
    ASSERT_TRUE(templ) << error;
    engine::GameObject* effects = world.Instantiate(*templ, &tank.body->transform());
    ASSERT_NE(effects, nullptr);
    // Until the tracks name their reference wheels, the wheels are handed to both engines.
    engine::Rigidbody* wheels[2] = {FreeBody(world.CreateObject("WheelL")),
                                    FreeBody(world.CreateObject("WheelR"))};
    // Index 0 is the engine sound on the effects object itself and index 1 the track clatter on
    // its child; the volume and pitch checks below depend on that order.
    Sound_Control_CS* engines[2] = {
        effects->GetComponent<Sound_Control_CS>(),
        world.Find("Tank/MainBody/TankEffects/Track_Sound")->GetComponent<Sound_Control_CS>()};
    for (Sound_Control_CS* sound : engines) {
        ASSERT_NE(sound, nullptr);
        sound->Left_Wheel_Rigidbody = wheels[0];
        sound->Right_Wheel_Rigidbody = wheels[1];
        sound->leftRadius = 0.5f;
        sound->rightRadius = 0.5f;
    }
    tank.root->SetActive(true);
    auto particles = [&](const char* name) {
        return world.Find(std::string("Tank/MainBody/TankEffects/") + name)
            ->GetComponent<engine::ParticleSystem>();
    };
    Run(5);
    EXPECT_EQ(particles("Dust_L")->rateOverDistance, 0.0f);
    // Standing still, the exhaust idles at 24 * 0.15 = 3.6 a second, while dust needs a moving
    // track.
    EXPECT_NEAR(particles("Exhaust")->rateOverTime, 24.0f * 0.15f, 1e-3f);
    EXPECT_EQ(engines[1]->thisAudioSource->volume, 0.0f);  // tracks silent at rest

    // Left track at full speed, right at rest.
    wheels[0]->SetAngularVelocity({28.0f, 0.0f, 0.0f});
    Run(60);
    EXPECT_NEAR(particles("Dust_L")->rateOverDistance, 4.0f, 1e-3f);
    EXPECT_EQ(particles("Dust_R")->rateOverDistance, 0.0f);
    EXPECT_GT(particles("Exhaust")->rateOverTime, 10.0f);
    EXPECT_GT(engines[1]->thisAudioSource->pitch, 1.0f);
    EXPECT_GT(engines[0]->thisAudioSource->volume, engines[0]->Min_Engine_Volume);
}

}  // namespace

namespace {

// Level of a clip as a source plays it: RMS of its first `seconds` times the volume.
float Level(const engine::AudioClipRef& clip, float volume, float seconds) {
    const auto& s = clip->samples();
    // A clip shorter than `seconds` is averaged over its own length: 0.2 s of sound asked for 0.3
    // s is not diluted by silence. At least one sample is needed, as n divides the sum.
    const size_t n = std::min(s.size(), static_cast<size_t>(seconds * clip->sampleRate()));
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(n))) * volume;
}

// Compares clips and volumes as the templates set them, without running a frame: the music must
// lie below the idling engine, and each event at least half as loud again as the engine at its
// maximum volume.
TEST_F(EffectTemplatesTest, EventsStandOverTheEngineAndTheMusicSitsUnderBoth) {
    engine::GameObject* bank = Spawn("SoundManager", {0.0f, 0.0f, 0.0f});
    engine::GameObject* tank = Spawn("TankEffects", {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(bank && tank);
    const auto* engineSound = tank->GetComponent<Sound_Control_CS>();
    const engine::AudioClipRef engineClip = tank->GetComponent<engine::AudioSource>()->clip;
    const float idle = Level(engineClip, engineSound->Min_Engine_Volume, 2.0f);
    const float revving = Level(engineClip, engineSound->Max_Engine_Volume, 2.0f);
    const auto* music = world.Find("SoundManager/bgSound")->GetComponent<engine::AudioSource>();
    EXPECT_LT(Level(music->clip, music->volume, 10.0f), idle);
    // Each battle event over its first 0.3 s, as its effect template plays it up close.
    struct Event {
        const char* effect;
        const char* clip;
    };
    // ShellBlast is listed twice because it can play either of two clips. The clip is therefore
    // looked up by name, and only the volume is taken from the spawned source.
    for (const Event e : {Event{"MuzzleFlash", "cannon"}, Event{"ShellBlast", "penetration"},
                          Event{"ShellBlast", "ground_hit"}, Event{"ShellDud", "ricochet"},
                          Event{"HEBlast", "explosion"}, Event{"TankExplosion", "explosion"}}) {
        engine::GameObject* effect = Spawn(e.effect, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(effect, nullptr);
        const float volume = effect->GetComponent<engine::AudioSource>()->volume;
        EXPECT_GT(Level(engine::ClipLibrary::Global().Find(e.clip), volume, 0.3f), 1.5f * revving)
            << e.clip;
    }
}

}  // namespace
