// Cost of one headless battle frame: the real battle scene with the player and 9 enemy tanks
// (physics with wheel colliders, the combat model, the AI's routines, the HUD and its
// tweens, visibility), on the fixed 60 Hz clock of a headless run.
#include "GameTestSetup.h"

#include "battle/GameManager.h"
#include "combat/SimpleTankStatus.h"
#include "core/PassID.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Battle {
    engine::PreferenceStore prefs;
    std::unique_ptr<engine::World> world;

    explicit Battle(bool immortal) {
        SetUpGameTypes();
        world = std::make_unique<engine::World>(
            engine::WorldOptions{.seed = 3, .assetsRoot = TB_TEST_ASSETS, .prefs = &prefs});
        world->AddSystem(std::make_unique<engine::PhysicsWorld>());
        world->AddSystem(std::make_unique<engine::Input>());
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
        PassID::instance->selectTankId = 3;  // meets every enemy template
        world->LoadSceneNow("02GameScene");
        if (immortal) {
            // Nobody dies, so every measured frame is a frame of a running battle.
            for (const auto& tank : GameManager::instance->tankList) {
                tank->fullHP = 1 << 30;  // read at the first frame
            }
        }
        // Let the tanks settle on their wheels and the AI find its first targets.
        for (int i = 0; i < 300; ++i) {
            world->Frame(kFrame);
        }
    }
};

void BM_BattleFrame(benchmark::State& state) {
    Battle battle(true);
    for (auto _ : state) {
        battle.world->Frame(kFrame);
    }
    state.counters["tanks"] = static_cast<double>(GameManager::instance->tankList.size());
    state.counters["objects"] = static_cast<double>(battle.world->objectCount());
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
