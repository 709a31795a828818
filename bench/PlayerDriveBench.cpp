// Cost of one physics step of the real battle scene with the player's tank on its jointed
// wheels driving (throttle held, steering now and then): alone on the map, and with the 9
// enemy tanks on their wheel colliders driven by the AI. Only the physics step is timed
// (the bodies, wheels, joints and contacts, poses written back, contact events); the
// components' own fixed updates and the frame around it are not.
#include "GameTestSetup.h"

#include "battle/GameManager.h"
#include "combat/SimpleTankStatus.h"
#include "core/PassID.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/Tank_ID_Control_CS.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using Halvard::Gearwork::Tank_ID_Control_CS;

constexpr float kFrame = 1.0f / 60.0f;

// The physics system with a stopwatch round each step.
class TimedPhysics : public engine::PhysicsWorld {
  public:
    void PhysicsStep(engine::World& world, float step) override {
        const auto start = std::chrono::steady_clock::now();
        engine::PhysicsWorld::PhysicsStep(world, step);
        last = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++steps;
    }
    double last = 0.0;
    int64_t steps = 0;
};

struct DrivingBattle {
    engine::PreferenceStore prefs;
    std::unique_ptr<engine::World> world;
    TimedPhysics* physics = nullptr;
    engine::Input* input = nullptr;
    int frame = 0;

    explicit DrivingBattle(bool enemies) {
        SetUpGameTypes();
        world = std::make_unique<engine::World>(
            engine::WorldOptions{.seed = 3, .assetsRoot = TB_TEST_ASSETS, .prefs = &prefs});
        physics = &world->AddSystem(std::make_unique<TimedPhysics>());
        input = &world->AddSystem(std::make_unique<engine::Input>());
        engine::Tweens(*world);
        auto& ui = world->AddSystem(std::make_unique<engine::UiSystem>(*world));
        auto& renderer = world->AddSystem(std::make_unique<engine::Renderer>(nullptr));
        renderer.SetOverlaySource(&ui);
        engine::AudioOptions audio;
        audio.backend = engine::AudioBackend::Null;
        world->AddSystem(std::make_unique<engine::AudioSystem>(audio));
        for (const char* name : {"GameRoot", "PassID", "SoundManager"}) {
            std::string error;
            world->Instantiate(*world->templates().FindTemplate(name, error));
        }
        PassID::instance->selectTankId = 11;  // the heaviest running gear: 9 wheels a side
        PassID::instance->isNoEnemy = !enemies;
        world->LoadSceneNow("02GameScene");
        // Nobody dies, so every measured step is a step of a running battle.
        for (const auto& tank : GameManager::instance->tankList) {
            tank->fullHP = 1 << 30;  // read at the first frame
        }
        for (int i = 0; i < 120; ++i) {
            world->Frame(kFrame);
        }
        input->QueueKey(engine::Key::W, true);
    }

    // Frames until the next physics step has run; its time in seconds. Every few seconds the
    // tank steers one way or the other for a while, so it does not leave the map.
    double NextStep() {
        const int64_t before = physics->steps;
        while (physics->steps == before) {
            const int phase = frame++ % 600;
            if (phase == 300) {
                input->QueueKey(engine::Key::D, true);
            } else if (phase == 420) {
                input->QueueKey(engine::Key::D, false);
            }
            world->Frame(kFrame);
        }
        return physics->last;
    }
};

void BM_PlayerTankPhysicsStep(benchmark::State& state) {
    DrivingBattle battle(state.range(0) != 0);
    for (auto _ : state) {
        state.SetIterationTime(battle.NextStep());
    }
    state.counters["tanks"] = static_cast<double>(GameManager::instance->tankList.size());
    int bodies = 0;
    int players = 0;
    battle.world->ForEachComponent([&](engine::Component& c) {
        if (dynamic_cast<engine::Rigidbody*>(&c) != nullptr) {
            ++bodies;
            const auto* top = c.transform().root().gameObject().GetComponent<Tank_ID_Control_CS>();
            players += top != nullptr && top->isPlayer ? 1 : 0;
        }
    });
    state.counters["bodies"] = bodies;
    state.counters["player_bodies"] = players;
}
BENCHMARK(BM_PlayerTankPhysicsStep)
    ->ArgName("enemies")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
