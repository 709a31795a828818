/*
 * Checks how Sound_Control_CS turns tank motion into the pitch, volume and play state of its
 * AudioSource, for the four Type values: 0 engine, 1 hull impact, 2 turret motor, 3 gun motor. A
 * test builds a tank, adds the sound, activates the root and steps the world. It then sets the
 * measured state directly, on the wheel bodies, the hull body or the turret and cannon scripts,
 * and reads the source after a counted number of steps. The expected values rest on steps of 0.02
 * s, so step counts and rates must change together.
 */
#include "EffectsScene.h"

#include <cmath>
#include <string>

using Halvard::Gearwork::Cannon_Vertical_CS;
using Halvard::Gearwork::Sound_Control_CS;
using Halvard::Gearwork::Turret_Horizontal_CS;

namespace {

// Base of every fixture here; the parameterised ones derive from it to add a case or a motor type.
class SoundControlTest : public EffectsScene {
  protected:
    // An engine sound on a tank whose two reference wheels (radius 0.5) are set directly.
    Sound_Control_CS* EngineWithWheels(bool isPlayer) {
        Tank tank = MakeTank(isPlayer);
        Sound_Control_CS* sound = AddSound(tank, 0);
        for (int side = 0; side < 2; ++side) {
            engine::GameObject& wheel = world.CreateObject(side == 0 ? "WheelL" : "WheelR");
            wheels[side] = FreeBody(wheel);
        }
        // Wheels and radii are filled in before the root is activated, so that the sound has both
        // sides to measure once it runs.
        sound->Left_Wheel_Rigidbody = wheels[0];
        sound->Right_Wheel_Rigidbody = wheels[1];
        sound->leftRadius = 0.5f;
        sound->rightRadius = 0.5f;
        tank.root->SetActive(true);
        return sound;
    }
    // Spins both wheels so that each rim runs at `rimSpeed`.
    void SpinWheels(float rimSpeed) {
        for (engine::Rigidbody* wheel : wheels) {
            // Rim speed is angular speed times radius, so a rim speed of 7 needs 7 / 0.5 = 14
            // radians per second. The 0.5 must match the radii given to the sound in
            // EngineWithWheels.
            wheel->SetAngularVelocity({rimSpeed / 0.5f, 0.0f, 0.0f});
        }
    }
    // Bodies owned by the world's objects; null until EngineWithWheels has run, so SpinWheels must
    // come after it.
    engine::Rigidbody* wheels[2] = {nullptr, nullptr};
};

TEST_F(SoundControlTest, EngineRevsUpInHalfASecondAndFallsBackInAboutFourThirds) {
    Sound_Control_CS* sound = EngineWithWheels(true);
    engine::AudioSource& source = *sound->thisAudioSource;
    EXPECT_TRUE(source.loop);
    EXPECT_TRUE(source.isPlaying());
    SpinWheels(7.0f);
    // The rate climbs by 2 per second, or 0.04 a step: 24 steps reach 0.96, still under 0.99, and
    // one more completes the climb to 1.
    Run(24);
    EXPECT_NEAR(sound->Left_Velocity, 7.0f, 1e-3f);
    EXPECT_NEAR(sound->Right_Velocity, 7.0f, 1e-3f);
    EXPECT_LT(sound->currentRate, 0.99f);
    Run(1);  // 25 steps of 0.02 s
    EXPECT_NEAR(sound->currentRate, 1.0f, 1e-4f);
    EXPECT_NEAR(source.pitch, 2.0f, 1e-4f);
    EXPECT_NEAR(source.volume, 0.6f, 1e-4f);

    SpinWheels(0.0f);
    // Falling is slower, 0.75 per second or 0.015 a step: 66 steps take off 0.99 and leave 0.01.
    // The next step would pass zero, so the rate must stop at exactly 0, which the equality below
    // relies on.
    Run(66);
    EXPECT_GT(sound->currentRate, 0.0f);
    EXPECT_LT(sound->currentRate, 0.02f);
    Run(1);  // 67 steps: 1.34 s
    EXPECT_EQ(sound->currentRate, 0.0f);
    EXPECT_FLOAT_EQ(source.pitch, 1.0f);
    EXPECT_FLOAT_EQ(source.volume, 0.3f);
}

TEST_F(SoundControlTest, EngineSoundsOnEveryTankAndHalfSpeedGivesTheMiddle) {
    Sound_Control_CS* sound = EngineWithWheels(false);
    // Half of the full-rate speed of 7 gives rate 0.5, hence pitch midway between 1 and 2 and
    // volume midway between 0.3 and 0.6. The tank is not the player's, which must make no
    // difference to an engine.
    SpinWheels(3.5f);
    Run(60);
    EXPECT_NEAR(sound->currentRate, 0.5f, 1e-4f);
    EXPECT_NEAR(sound->thisAudioSource->pitch, 1.5f, 1e-4f);
    EXPECT_NEAR(sound->thisAudioSource->volume, 0.45f, 1e-4f);
}

TEST_F(SoundControlTest, EngineWithoutWheelsIdles) {
    Tank tank = MakeTank(true);
    Sound_Control_CS* sound = AddSound(tank, 0);
    tank.root->SetActive(true);
    // 30 steps are 0.6 s, longer than a full rev-up takes, so a rate of 0 means that nothing
    // drives it and not that time was short.
    Run(30);
    EXPECT_EQ(sound->currentRate, 0.0f);
    EXPECT_FLOAT_EQ(sound->thisAudioSource->pitch, 1.0f);
    EXPECT_FLOAT_EQ(sound->thisAudioSource->volume, 0.3f);
    EXPECT_TRUE(sound->thisAudioSource->isPlaying());
}

// One change of hull velocity and its expected result; pitch and volume are compared only when
// `plays` is true, so silent cases leave them at 0.
struct ImpactCase {
    const char* name;
    float change;
    bool plays;
    float pitch;
    float volume;
};

class ImpactThreshold : public SoundControlTest,
                        public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(ImpactThreshold, PlaysAboveTheMinimumScaledUpToTheMaximum) {
    const ImpactCase& c = GetParam();
    Tank tank = MakeTank(true);
    Sound_Control_CS* sound = AddSound(tank, 1, 0.4f);
    tank.root->SetActive(true);
    // The hull rests for two steps first, so the velocity set below is the whole change that the
    // sound sees.
    Run(2);
    engine::AudioSource& source = *sound->thisAudioSource;
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(source.loop);
    EXPECT_NEAR(sound->clipLength, 0.4f, 1e-6f);
    tank.bodyRigidbody->SetVelocity({0.0f, -c.change, 0.0f});
    Run(1);
    EXPECT_EQ(source.isPlaying(), c.plays);
    // Playing uses up the prepared state; a change too small to play must leave it set for the
    // next bump.
    EXPECT_EQ(sound->isPrepared, !c.plays);
    if (c.plays) {
        EXPECT_NEAR(source.pitch, c.pitch, 0.005f);
        EXPECT_NEAR(source.volume, c.volume, 0.005f);
    }
}

// The minimum is exclusive: 0.25 is silent and 0.26 plays. The values fit a line in change / 0.5:
// for 0.26 that is 0.52, giving pitch 0.3 + 0.7 * 0.52 = 0.664 and volume 0.1 + 0.4 * 0.52 =
// 0.308. From 0.5 upwards both stay at their maximum.
INSTANTIATE_TEST_SUITE_P(Changes, ImpactThreshold,
                         ::testing::Values(ImpactCase{"Exactly025", 0.25f, false, 0.0f, 0.0f},
                                           ImpactCase{"Just026", 0.26f, true, 0.664f, 0.308f},
                                           ImpactCase{"Max05", 0.5f, true, 1.0f, 0.5f},
                                           ImpactCase{"Beyond", 3.0f, true, 1.0f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundControlTest, SecondBumpDuringTheClipIsIgnoredAndTheNextAfterItPlays) {
    Tank tank = MakeTank(true);
    Sound_Control_CS* sound = AddSound(tank, 1, 0.3f);
    tank.root->SetActive(true);
    Run(2);
    engine::AudioSource& source = *sound->thisAudioSource;
    // A change of 0.3 is just over the minimum, so its pitch is below 1 and a restart by the
    // harder bump would show.
    tank.bodyRigidbody->SetVelocity({0.0f, -0.3f, 0.0f});
    Run(1);
    ASSERT_TRUE(source.isPlaying());
    const float weakPitch = source.pitch;
    Run(3);
    // A hard bump mid-clip: nothing restarts and the weak impact's pitch stays.
    tank.bodyRigidbody->SetVelocity({0.0f, 2.0f, 0.0f});
    Run(1);
    EXPECT_FLOAT_EQ(source.pitch, weakPitch);
    // Four steps after the start the clip is about 0.08 s in; a restart would have put the time
    // back near zero.
    EXPECT_GT(source.time(), 0.05f);
    EXPECT_FALSE(sound->isPrepared);
    // Once the clip's length has passed the next bump plays at full strength.
    Run(15);
    EXPECT_TRUE(sound->isPrepared);
    // The hull was moving at 2, so stopping it is itself a change of 2, well over the maximum.
    tank.bodyRigidbody->SetVelocity({0.0f, 0.0f, 0.0f});
    Run(1);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.pitch, 1.0f);
    EXPECT_FLOAT_EQ(source.volume, 0.5f);
}

// Runs each motor test for Type 2, which follows the turret script, and Type 3, which follows the
// cannon script.
class MotorSound : public SoundControlTest, public ::testing::WithParamInterface<int> {
  protected:
    // The motor's state, whichever of the two the type follows.
    void SetMotor(Sound_Control_CS& sound, bool moving, float rate) {
        if (GetParam() == 2) {
            sound.turretScript->Is_Moving = moving;
            sound.turretScript->Current_Rate = rate;
        } else {
            sound.cannonScript->Is_Moving = moving;
            sound.cannonScript->Current_Rate = rate;
        }
    }
};

TEST_P(MotorSound, FadesInAtPointEightPerSecondAndStopsAtOnce) {
    Tank tank = MakeTank(true);
    Sound_Control_CS* sound = AddSound(tank, GetParam());
    tank.root->SetActive(true);
    engine::AudioSource& source = *sound->thisAudioSource;
    EXPECT_TRUE(source.loop);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.volume, 0.0f);
    // A negative rate means the other direction; only its size counts towards the volume.
    SetMotor(*sound, true, -1.0f);
    Run(10);  // 0.2 s at 0.8 per second
    EXPECT_NEAR(source.volume, 0.16f, 1e-4f);
    // 40 steps at 0.8 per second would give 0.64, so the cap of 0.5 is what shows.
    Run(30);
    EXPECT_NEAR(source.volume, 0.5f, 1e-4f);  // capped at Max_Motor_Volume
    SetMotor(*sound, true, 0.25f);
    // The target is now 0.25 * 0.5 = 0.125. After 0.4 s the volume is 0.5 - 0.32 = 0.18; four more
    // steps would reach 0.116, so it must stop at the target.
    Run(20);  // falls toward the slower rate's level at the same pace
    EXPECT_NEAR(source.volume, 0.18f, 1e-4f);
    Run(4);
    EXPECT_NEAR(source.volume, 0.125f, 1e-4f);
    SetMotor(*sound, false, 0.25f);
    Run(1);
    EXPECT_EQ(source.volume, 0.0f);
    SetMotor(*sound, true, 2.0f);  // rates beyond 1 count as 1
    Run(50);
    EXPECT_NEAR(source.volume, 0.5f, 1e-4f);
    EXPECT_TRUE(source.isPlaying());
}

TEST_P(MotorSound, LoopsSilentlyOnATankOtherThanThePlayers) {
    Tank tank = MakeTank(false);
    Sound_Control_CS* sound = AddSound(tank, GetParam());
    tank.root->SetActive(true);
    SetMotor(*sound, true, 1.0f);
    // One second is enough for the player's motor to reach full volume, so zero here comes from
    // the tank and not from the fade.
    Run(50);
    EXPECT_TRUE(sound->thisAudioSource->isPlaying());
    EXPECT_EQ(sound->thisAudioSource->volume, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Types, MotorSound, ::testing::Values(2, 3), [](const auto& info) {
    return std::string(info.param == 2 ? "Turret" : "Gun");
});

TEST_F(SoundControlTest, ImpactNeverPlaysOnATankOtherThanThePlayers) {
    Tank tank = MakeTank(false);
    Sound_Control_CS* sound = AddSound(tank, 1);
    tank.root->SetActive(true);
    Run(2);
    tank.bodyRigidbody->SetVelocity({0.0f, -5.0f, 0.0f});
    Run(5);
    EXPECT_FALSE(sound->thisAudioSource->isPlaying());
    EXPECT_TRUE(sound->isPrepared);
}

TEST_F(SoundControlTest, WithoutAnAudioSourceItSaysSoAndGoes) {
    LogCapture log;
    Tank tank = MakeTank(true);
    engine::GameObject& object = world.CreateObject("Mute Engine", &tank.body->transform());
    object.AddComponent<Sound_Control_CS>();
    tank.root->SetActive(true);
    Run(2);
    // Counted after two steps: the message must appear once, not once per step, because the
    // component removes itself.
    EXPECT_EQ(log.Count("AudioSource cannot be found in Mute Engine"), 1);
    EXPECT_EQ(object.GetComponent<Sound_Control_CS>(), nullptr);
}

TEST_F(SoundControlTest, LinkageMessagesStopTheLoopsAndKeepTheImpact) {
    Tank tank = MakeTank(true);
    Sound_Control_CS* sounds[4];
    for (int type = 0; type < 4; ++type) {
        sounds[type] = AddSound(tank, type);
    }
    tank.root->SetActive(true);
    Run(2);
    // The objects are remembered before the broadcast, since three of the components are gone
    // afterwards and can't be asked for their object.
    engine::GameObject* objects[4];
    for (int type = 0; type < 4; ++type) {
        objects[type] = &sounds[type]->gameObject();
    }
    // All four components receive the message, the impact sound included; it handles the call but
    // stays.
    EXPECT_EQ(tank.root->BroadcastMessage("MainBodyBroken_Linkage"), 4);
    Run(1);
    for (int type = 0; type < 4; ++type) {
        const bool kept = type == 1;
        EXPECT_EQ(objects[type]->GetComponent<Sound_Control_CS>() != nullptr, kept) << type;
        if (!kept) {
            EXPECT_FALSE(objects[type]->GetComponent<engine::AudioSource>()->isPlaying()) << type;
        }
    }
    // For the impact sound it is the turret's message that removes it; the component is looked up
    // after a further step.
    EXPECT_EQ(objects[1]->SendMessage("TurretBroken_Linkage"), 1);
    Run(1);
    EXPECT_EQ(objects[1]->GetComponent<Sound_Control_CS>(), nullptr);
}

}  // namespace
