/*
 * Instantiates the battle tank templates and checks that their sounds and dust are connected to
 * the parts that move. Spawn places a tank with its AI disabled and SoundOn fetches a sound by
 * transform path, so the tests depend on the object names in the templates. One test goes through
 * a list of tanks and compares their references. The other two drive a single tank, the player's
 * by key and the enemy's through its controller, and compare engine and dust with their idle
 * state. Each test lays the ground before it spawns anything.
 */
#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "ai/AI.h"
#include "combat/SimpleTankController.h"
#include "effects/Sound_Control_CS.h"
#include "gunnery/Cannon_Vertical_CS.h"
#include "gunnery/Turret_Horizontal_CS.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/Drive_Wheel_CS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Halvard::Gearwork::Cannon_Vertical_CS;
using Halvard::Gearwork::Sound_Control_CS;
using Halvard::Gearwork::Turret_Horizontal_CS;

class TankEffectsWiringTest : public ::testing::Test {
  protected:
    // Returns null, with the failure already recorded, when the template can't be found; callers
    // assert on the result before using it. EXPECT is used because the fatal ASSERT macros need a
    // function that returns void.
    engine::GameObject* Spawn(const std::string& name, const glm::vec3& at) {
        std::string error;
        auto templ = scene.world->templates().FindTemplate(name, error);
        EXPECT_TRUE(templ) << error;
        if (!templ) {
            return nullptr;
        }
        engine::GameObject* tank = scene.world->Instantiate(*templ, at, glm::quat(1, 0, 0, 0));
        // The search starts at the tank and takes in its children; a tank without an AI component
        // is left as it is.
        if (AI* ai = tank->GetComponentInChildren<AI>()) {
            ai->SetEnabled(false);  // these tanks only stand
        }
        return tank;
    }
    // Null both when the path doesn't exist and when the object there has no sound, so expecting
    // null also covers a tank that lacks the part.
    Sound_Control_CS* SoundOn(engine::GameObject& tank, const std::string& path) {
        engine::Transform* t = tank.transform().Find(path);
        return t != nullptr ? t->gameObject().GetComponent<Sound_Control_CS>() : nullptr;
    }
    // Made afresh for each test, and owner of the world that holds the spawned tanks.
    battle_scenes::BattleWorld scene;
};

// A template name and whether it is a player's tank, which decides if reference wheels and motor
// sounds must be present or absent.
struct WiringCase {
    const char* name;
    bool player;
};

// Every battle tank starts without an error line, carries its effects under the main body,
// its main turret's parts already nested, and (the player's) motor sounds on the objects
// that move the turret and the gun and engine sounds measuring two of its drive wheels.
TEST_F(TankEffectsWiringTest, EveryTankStartsCleanlyWithItsSoundsAndEffectsWired) {
    scene.Ground();
    const WiringCase cases[] = {
        {"PlayerTank00", true}, {"PlayerTank03", true}, {"PlayerTank05", true},
        {"PlayerTank08", true}, {"PlayerTank11", true}, {"EnemyTank0", false},
        {"EnemyTank2", false},  {"EnemyTank4", false},
    };
    for (const WiringCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each tank, so an error is counted against the tank that logged it.
        LogCapture log;
        engine::GameObject* tank = Spawn(c.name, {0.0f, 0.5f, 0.0f});
        ASSERT_NE(tank, nullptr);
        // Several frames run before the count, so errors from the first updates are caught as well
        // as those from instantiation.
        scene.Frames(5);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0)
            << (log.lines.empty() ? "" : log.lines.front().text);

        // The full path is followed from the root, so a part left beside the turret instead of
        // under it would not be found.
        engine::Transform* cannon =
            tank->transform().Find("MainBody/Turret/Turret_Base/Cannon_Base");
        ASSERT_NE(cannon, nullptr);
        EXPECT_NE(cannon->Find("Barrel_Base/BulletGenerator"), nullptr);

        // Both objects carry a Type 0 sound: the track clatter follows the wheels by the same
        // logic as the engine, through a source of its own.
        for (const char* path : {"MainBody/TankEffects", "MainBody/TankEffects/Track_Sound"}) {
            Sound_Control_CS* engine = SoundOn(*tank, path);
            ASSERT_NE(engine, nullptr) << path;
            EXPECT_EQ(engine->Type, 0);
            EXPECT_GT(engine->Max_Velocity, 0.0f);
            EXPECT_TRUE(engine->thisAudioSource && engine->thisAudioSource->isPlaying());
            // Player tanks must have both wheel references and enemy tanks neither; an enemy's
            // engine takes its speed from wheel colliders, as the last test shows.
            EXPECT_EQ(static_cast<bool>(engine->Left_Wheel_Rigidbody), c.player) << path;
            EXPECT_EQ(static_cast<bool>(engine->Right_Wheel_Rigidbody), c.player) << path;
            if (c.player) {
                EXPECT_NE(engine->Left_Wheel_Rigidbody->gameObject()
                              .GetComponent<Halvard::Gearwork::Drive_Wheel_CS>(),
                          nullptr);
                // Rim speed is derived from the radius, so a radius of zero would keep the engine
                // at idle however fast the wheel turns.
                EXPECT_GT(engine->leftRadius, 0.0f);
                EXPECT_GT(engine->rightRadius, 0.0f);
            }
        }
        for (const char* part : {"Dust_L", "Dust_R", "Exhaust"}) {
            EXPECT_NE(tank->transform().Find(std::string("MainBody/TankEffects/") + part), nullptr)
                << part;
        }

        Sound_Control_CS* turretSound = SoundOn(*tank, "MainBody/Turret/Turret_Base");
        Sound_Control_CS* gunSound = SoundOn(*tank, "MainBody/Turret/Turret_Base/Cannon_Base");
        if (c.player) {
            ASSERT_NE(turretSound, nullptr);
            ASSERT_NE(gunSound, nullptr);
            EXPECT_EQ(turretSound->Type, 2);
            EXPECT_EQ(gunSound->Type, 3);
            // Each motor must follow the script on its own object, not merely some script of the
            // right type elsewhere on the tank.
            EXPECT_EQ(turretSound->turretScript.get(),
                      turretSound->gameObject().GetComponent<Turret_Horizontal_CS>());
            EXPECT_EQ(gunSound->cannonScript.get(),
                      gunSound->gameObject().GetComponent<Cannon_Vertical_CS>());
            EXPECT_EQ(turretSound->thisAudioSource->clip->name(), "turret_motor");
            EXPECT_EQ(gunSound->thisAudioSource->clip->name(), "gun_motor");
        } else {
            // Enemy tanks go without these components altogether, rather than carrying silent
            // ones.
            EXPECT_EQ(turretSound, nullptr);
            EXPECT_EQ(gunSound, nullptr);
        }
        // Every tank is spawned at the same point, so this one is destroyed and a frame run before
        // the next takes its place.
        scene.world->Destroy(*tank);
        scene.Frames(1);
    }
}

// Driving the player's tank forward revs its engine up from idle and raises dust behind
// both tracks; letting go brings the engine back down.
TEST_F(TankEffectsWiringTest, ThePlayersEngineAndDustFollowItsDriveWheels) {
    scene.Ground();
    engine::GameObject* tank = Spawn("PlayerTank00", {0.0f, 0.5f, 0.0f});
    ASSERT_NE(tank, nullptr);
    // The tank is spawned at a height of 0.5; a second lets it settle, so that the idle values are
    // not read during the drop.
    scene.Seconds(1.0f);
    Sound_Control_CS* engine = SoundOn(*tank, "MainBody/TankEffects");
    ASSERT_NE(engine, nullptr);
    const float idle = engine->thisAudioSource->pitch;
    EXPECT_NEAR(idle, engine->Min_Engine_Pitch, 0.05f);
    // Looks the particle system up by part name at each call. The part must exist, which the
    // wiring test checks for both sides.
    auto dust = [&](const char* side) {
        return tank->transform()
            .Find(std::string("MainBody/TankEffects/") + side)
            ->gameObject()
            .GetComponent<engine::ParticleSystem>();
    };
    EXPECT_LT(dust("Dust_L")->rateOverDistance, 0.1f);

    // The key counts as held until the matching release is queued below, so one event drives the
    // tank for all four seconds.
    scene.input->QueueKey(engine::Key::W, true);
    scene.Seconds(4.0f);
    const float driving = engine->thisAudioSource->pitch;
    // The pitch must climb by at least a fifth of its range: with limits of 1 and 2 and an idle of
    // 1, above 1.2. Full speed is not required, so the check doesn't hang on how fast this tank
    // gets.
    EXPECT_GT(driving, idle + 0.2f * (engine->Max_Engine_Pitch - engine->Min_Engine_Pitch));
    EXPECT_GT(engine->Left_Velocity, 2.0f);
    EXPECT_GT(engine->Right_Velocity, 2.0f);
    EXPECT_GT(dust("Dust_L")->rateOverDistance, 0.5f);
    EXPECT_GT(dust("Dust_R")->rateOverDistance, 0.5f);

    scene.input->QueueKey(engine::Key::W, false);
    scene.Seconds(4.0f);
    // Only a drop from the driving pitch is asked for, not a return to idle, as the tank may still
    // be rolling.
    EXPECT_LT(engine->thisAudioSource->pitch, driving);
}

// An enemy drives on wheel colliders, without reference wheels: its engine and track
// clatter rev up from the colliders' rim speed and its dust rises behind both tracks, while
// its hull-impact source, a player-only sound, stays silent all the way.
TEST_F(TankEffectsWiringTest, AnEnemysEngineAndDustFollowItsWheelColliders) {
    scene.Ground();
    engine::GameObject* tank = Spawn("EnemyTank2", {0.0f, 0.5f, 0.0f});
    ASSERT_NE(tank, nullptr);
    // Spawn has disabled the AI component, but the controller stays active, so the test can steer
    // by writing its fields.
    auto* controller = tank->GetComponentInChildren<SimpleTankController>();
    ASSERT_NE(controller, nullptr);
    controller->isAI = true;  // the test drives, not the keyboard
    scene.Seconds(1.0f);
    Sound_Control_CS* engine = SoundOn(*tank, "MainBody/TankEffects");
    Sound_Control_CS* clatter = SoundOn(*tank, "MainBody/TankEffects/Track_Sound");
    Sound_Control_CS* impact = SoundOn(*tank, "MainBody/TankEffects/Impact_Sound");
    ASSERT_TRUE(engine != nullptr && clatter != nullptr && impact != nullptr);
    auto dust = [&](const char* side) {
        return tank->transform()
            .Find(std::string("MainBody/TankEffects/") + side)
            ->gameObject()
            .GetComponent<engine::ParticleSystem>();
    };
    EXPECT_NEAR(engine->thisAudioSource->pitch, engine->Min_Engine_Pitch, 0.05f);
    // The clatter is checked by volume and the engine by pitch, so both outputs of a Type 0 sound
    // are covered.
    EXPECT_NEAR(clatter->thisAudioSource->volume, clatter->Min_Engine_Volume, 0.05f);
    EXPECT_EQ(dust("Dust_L")->particleCount() + dust("Dust_R")->particleCount(), 0);

    // Latches to true if any sample finds the impact playing. The drive and the slowdown are each
    // cut into 8 * 0.5 s = 4 s so that the source is looked at along the way and not just at the
    // end.
    bool impactPlayed = false;
    controller->vertical = 1.0f;
    for (int i = 0; i < 8; ++i) {
        scene.Seconds(0.5f);
        impactPlayed = impactPlayed || impact->thisAudioSource->isPlaying();
    }
    const float driving = engine->thisAudioSource->pitch;
    EXPECT_GT(driving, engine->Min_Engine_Pitch +
                           0.2f * (engine->Max_Engine_Pitch - engine->Min_Engine_Pitch));
    EXPECT_GT(clatter->thisAudioSource->volume, clatter->Min_Engine_Volume + 0.1f);
    EXPECT_GT(engine->Left_Velocity, 2.0f);
    EXPECT_GT(engine->Right_Velocity, 2.0f);
    for (const char* side : {"Dust_L", "Dust_R"}) {
        // A raised rate shows that the speed reached the dust, and live particles show that it
        // really emits; both are needed on each side.
        EXPECT_GT(dust(side)->rateOverDistance, 0.5f) << side;
        EXPECT_GT(dust(side)->particleCount(), 0) << side;
    }

    // Releasing the throttle changes the hull's motion too, so sampling of the impact source goes
    // on through the slowdown.
    controller->vertical = 0.0f;
    for (int i = 0; i < 8; ++i) {
        scene.Seconds(0.5f);
        impactPlayed = impactPlayed || impact->thisAudioSource->isPlaying();
    }
    EXPECT_LT(engine->thisAudioSource->pitch, driving);
    EXPECT_FALSE(impactPlayed);
    // The flag that explains the silence: the sound must have recognised that its tank is not the
    // player's.
    EXPECT_FALSE(impact->isPlayer);
}

}  // namespace
