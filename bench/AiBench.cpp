// Cost of the enemy AI and its navigation on the real battle map, with 9 and with 30 enemy
// tanks: the per-frame driving (stuck check, path brought up to date as the tank moves along
// it, steering), the re-planning a chase does every second, the discovery scan every two
// seconds, and a whole headless battle frame for comparison; and the navigation-mesh build of
// the map, cold and from the cache.
#include "GameTestSetup.h"

#include "ai/AI.h"
#include "battle/GameManager.h"
#include "combat/SimpleTankStatus.h"
#include "core/PassID.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// How fast the benchmark moves a held tank along its path, units per second.
constexpr float kDriveSpeed = 8.0f;

// The real battle (scene "02GameScene": the map, the player and nine enemies), with more
// enemies of the game's templates on the map's walkable ground up to `enemies`; no tank
// dies. Navigation keeps no cache.
struct Battle {
    engine::PreferenceStore prefs;
    std::unique_ptr<engine::World> world;
    std::vector<AI*> ais;

    explicit Battle(int enemies) {
        SetUpGameTypes();
        world = std::make_unique<engine::World>(
            engine::WorldOptions{.seed = 5, .assetsRoot = TB_TEST_ASSETS, .prefs = &prefs});
        engine::NavigationOptions navigation;
        navigation.useCache = false;
        world->AddSystem(std::make_unique<engine::NavigationSystem>(navigation));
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
        GameManager& manager = *GameManager::instance;
        engine::NavMesh* mesh = engine::NavigationSystem::Of(*world).activeMesh();
        engine::Random random(11);
        for (int i = static_cast<int>(manager.tankList.size()) - 1; i < enemies && mesh; ++i) {
            glm::vec3 at;
            mesh->ClosestPoint({random.Range(-150.0f, 150.0f), 0.0f, random.Range(-150.0f, 150.0f)},
                               at);
            std::string error;
            auto templ =
                world->templates().FindTemplate("EnemyTank" + std::to_string(i % 5), error);
            engine::GameObject* tank = world->Instantiate(*templ, at + glm::vec3(0.0f, 0.5f, 0.0f),
                                                          glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            manager.AddTank(*tank->GetComponent<SimpleTankStatus>());
        }
        for (const auto& tank : manager.tankList) {
            tank->fullHP = 1 << 30;  // read at the first frame: nobody dies
            if (tank->selfAI) {
                ais.push_back(tank->selfAI.get());
            }
        }
        // The tanks settle on their wheels; the AIs plan their first ways.
        for (int i = 0; i < 300; ++i) {
            world->Frame(kFrame);
        }
    }

    // Holds every tank still, so that only the benchmark moves them.
    void Hold() {
        for (AI* ai : ais) {
            if (auto* body = ai->mainBody->GetComponent<engine::Rigidbody>()) {
                body->SetIsKinematic(true);
            }
        }
    }
};

void Counters(benchmark::State& state, const Battle& battle) {
    state.counters["enemies"] = static_cast<double>(battle.ais.size());
    state.counters["perTank"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(battle.ais.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One frame of every AI: each tank moved along its path a frame's way, then its AI's
// driving step (stuck check, the path brought up to date, the steering).
void BM_AiDrivingPerFrame(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    battle.Hold();
    for (auto _ : state) {
        for (AI* ai : battle.ais) {
            engine::Transform& hull = ai->mainBody->transform();
            if (ai->agentPath.cornerCount() >= 2) {
                glm::vec3 way = ai->agentPath.corner(1) - hull.position();
                way.y = 0.0f;
                const float length = glm::length(way);
                if (length > 1e-3f) {
                    hull.SetPosition(hull.position() + way * (kDriveSpeed * kFrame / length));
                }
            }
            ai->Drive(kFrame);
        }
    }
    Counters(state, battle);
}
BENCHMARK(BM_AiDrivingPerFrame)->Arg(9)->Arg(30)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// What chasing tanks do every second: a new destination, planned at once, for every tank.
// Per frame it costs this divided by 60 (every tank chasing: the most there is).
void BM_AiReplanEverySecond(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    battle.Hold();
    const engine::Transform& player =
        GameManager::instance->tankList.front()->mainBody->transform();
    int flip = 0;
    for (auto _ : state) {
        // Alternate between two ends so that every plan is a new one.
        const glm::vec3 goal = player.position() + glm::vec3((flip++ & 1) ? 30.0f : -30.0f, 0, 0);
        for (AI* ai : battle.ais) {
            ai->agent->SetDestination(goal);
        }
    }
    Counters(state, battle);
}
BENCHMARK(BM_AiReplanEverySecond)->Arg(9)->Arg(30)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// What wandering tanks do every two seconds: the discovery query around each of them.
// Per frame it costs this divided by 120.
void BM_AiScanEveryTwoSeconds(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    battle.Hold();
    auto* physics = battle.world->GetSystem<engine::PhysicsWorld>();
    std::vector<engine::Collider*> found;
    found.reserve(256);
    int64_t reported = 0;
    for (auto _ : state) {
        for (const AI* ai : battle.ais) {
            reported +=
                physics->OverlapSphere(ai->mainBody->transform().position(), ai->searchRadius,
                                       static_cast<uint32_t>(ai->discoveryLayer), found);
        }
    }
    Counters(state, battle);
    state.counters["found"] =
        static_cast<double>(reported) / static_cast<double>(state.iterations() * battle.ais.size());
}
BENCHMARK(BM_AiScanEveryTwoSeconds)->Arg(9)->Arg(30)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A whole headless battle frame (physics with wheels, combat, AI, HUD, visibility).
void BM_BattleFrameWithEnemies(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        battle.world->Frame(kFrame);
    }
    Counters(state, battle);
}
BENCHMARK(BM_BattleFrameWithEnemies)->Arg(9)->Arg(30)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The map alone, with its navigation surface, in a world of its own.
struct Map {
    engine::PreferenceStore prefs;
    std::unique_ptr<engine::World> world;
    engine::NavMeshSurface* surface = nullptr;
    engine::NavigationSystem* navigation = nullptr;

    explicit Map(const engine::NavigationOptions& options) {
        SetUpGameTypes();
        world = std::make_unique<engine::World>(
            engine::WorldOptions{.seed = 5, .assetsRoot = TB_TEST_ASSETS, .prefs = &prefs});
        navigation = &world->AddSystem(std::make_unique<engine::NavigationSystem>(options));
        world->AddSystem(std::make_unique<engine::PhysicsWorld>());
        std::string error;
        engine::GameObject* map =
            world->Instantiate(*world->templates().FindTemplate("Battlefield", error));
        surface = map->GetComponent<engine::NavMeshSurface>();
        world->Frame(kFrame);  // the blocks of the walls are made at the first start pass
    }
};

void ReportBuild(benchmark::State& state, const engine::NavBuildStats& stats, double collect,
                 double build, double load) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["colliders"] = stats.colliders;
    state.counters["triangles"] = stats.triangles;
    state.counters["tiles"] = stats.tiles;
    state.counters["polygons"] = stats.polygons;
    state.counters["collect_ms"] = 1000.0 * collect / n;
    state.counters["build_ms"] = 1000.0 * build / n;
    state.counters["load_ms"] = 1000.0 * load / n;
}

void BM_MapNavMeshBuildCold(benchmark::State& state) {
    engine::NavigationOptions options;
    options.useCache = false;
    Map map(options);
    double collect = 0.0, build = 0.0;
    for (auto _ : state) {
        if (!map.surface->BuildNavMesh()) {
            state.SkipWithError("the map's mesh was not built");
            return;
        }
        collect += map.navigation->lastBuild().collectSeconds;
        build += map.navigation->lastBuild().buildSeconds;
    }
    ReportBuild(state, map.navigation->lastBuild(), collect, build, 0.0);
}
BENCHMARK(BM_MapNavMeshBuildCold)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_MapNavMeshFromCache(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tb-ai-bench-" + std::to_string(::getpid()));
    engine::NavigationOptions options;
    options.cacheDirectory = folder;
    {
        Map map(options);
        map.surface->BuildNavMesh();  // writes the cache file
        double collect = 0.0, load = 0.0;
        for (auto _ : state) {
            if (!map.surface->BuildNavMesh() || !map.navigation->lastBuild().fromCache) {
                state.SkipWithError("the mesh did not come from the cache");
                break;
            }
            collect += map.navigation->lastBuild().collectSeconds;
            load += map.navigation->lastBuild().loadSeconds;
        }
        ReportBuild(state, map.navigation->lastBuild(), collect, 0.0, load);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MapNavMeshFromCache)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A wreck coming to rest: the tiles under it built again.
void BM_MapRebuildAroundAWreck(benchmark::State& state) {
    engine::NavigationOptions options;
    options.useCache = false;
    Map map(options);
    map.surface->BuildNavMesh();
    for (auto _ : state) {
        map.navigation->RebuildArea({20.0f, -5.0f, 20.0f}, {26.0f, 10.0f, 26.0f});
    }
}
BENCHMARK(BM_MapRebuildAroundAWreck)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
