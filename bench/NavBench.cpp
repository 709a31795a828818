// Navigation costs on a map-sized scene (600 units across, a village of 60 houses, 200 walls
// and rocks): the mesh build cold and from the cache, and the cost per frame of agents that
// drive along their paths, reading corners every frame and re-planning every second (as the
// enemy AI does), or re-planning every frame (the worst case). Also counts heap allocations
// in the timed frames.
#include "platform/navigation/NavScenes.h"

#include "platform/navigation/NavMesh.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

int64_t gAllocations = 0;

constexpr uint64_t kMapSeed = 42;

void AddMap(nav_scenes::NavScene& scene) {
    nav_scenes::BuildMapScene(scene, kMapSeed);
}

// A surface for a tank-sized vehicle.
engine::NavMeshSurface& AddTankSurface(nav_scenes::NavScene& scene) {
    engine::NavMeshSurface& surface = scene.AddSurface("BenchMap");
    surface.agentRadius = 2.0f;
    surface.agentHeight = 2.5f;
    surface.agentClimb = 0.8f;
    surface.agentSlope = 40.0f;
    surface.cellSize = 0.5f;
    surface.cellHeight = 0.25f;
    surface.tileSize = 64;
    return surface;
}

void ReportMesh(benchmark::State& state, const engine::NavBuildStats& stats) {
    state.counters["triangles"] = stats.triangles;
    state.counters["colliders"] = stats.colliders;
    state.counters["tiles"] = stats.tiles;
    state.counters["polygons"] = stats.polygons;
}

// Cold build: gather the colliders, hash them, build every tile, make the mesh. No cache.
void MeshBuildCold(benchmark::State& state) {
    engine::NavigationOptions options;
    options.useCache = false;
    options.buildThreads = static_cast<int>(state.range(0));
    nav_scenes::NavScene scene(options);
    AddMap(scene);
    engine::NavMeshSurface& surface = AddTankSurface(scene);
    double collect = 0.0;
    for (auto _ : state) {
        if (!surface.BuildNavMesh()) {
            state.SkipWithError("build failed");
            return;
        }
        collect += scene.navigation->lastBuild().collectSeconds;
    }
    ReportMesh(state, scene.navigation->lastBuild());
    state.counters["threads"] = static_cast<double>(options.buildThreads);
    state.counters["collect_ms"] = 1000.0 * collect / static_cast<double>(state.iterations());
}
BENCHMARK(MeshBuildCold)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the cache: gather and hash the colliders, read and check the file, make the mesh.
void MeshBuildFromCache(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tb_navbench_" + std::to_string(::getpid()));
    engine::NavigationOptions options;
    options.cacheDirectory = dir;
    {
        nav_scenes::NavScene scene(options);
        AddMap(scene);
        AddTankSurface(scene).BuildNavMesh();
    }
    nav_scenes::NavScene scene(options);
    AddMap(scene);
    engine::NavMeshSurface& surface = AddTankSurface(scene);
    double collect = 0.0;
    double load = 0.0;
    for (auto _ : state) {
        surface.BuildNavMesh();
        if (!scene.navigation->lastBuild().fromCache) {
            state.SkipWithError("not loaded from the cache");
            break;
        }
        collect += scene.navigation->lastBuild().collectSeconds;
        load += scene.navigation->lastBuild().loadSeconds;
    }
    ReportMesh(state, scene.navigation->lastBuild());
    state.counters["collect_ms"] = 1000.0 * collect / static_cast<double>(state.iterations());
    state.counters["load_ms"] = 1000.0 * load / static_cast<double>(state.iterations());
    state.counters["file_kB"] =
        static_cast<double>(std::filesystem::file_size(dir / "BenchMap.navmesh")) / 1024.0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(MeshBuildFromCache)->Unit(benchmark::kMillisecond)->Iterations(10);

// Agents spread over the map, each driving at 8 units per second towards the next corner of
// its path; a new far destination every `replanFrames` frames, agents spread over them.
void AgentsPerFrame(benchmark::State& state, int replanFrames) {
    const int count = static_cast<int>(state.range(0));
    nav_scenes::NavScene scene;
    AddMap(scene);
    AddTankSurface(scene).BuildNavMesh();
    engine::NavMesh& mesh = *scene.navigation->activeMesh();
    engine::Random random(7);
    auto somewhere = [&] {
        glm::vec3 p(0.0f);
        p.x = random.Range(-260.0f, 260.0f);
        p.z = random.Range(-260.0f, 260.0f);
        mesh.ClosestPoint(p, p);
        return p;
    };
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 p = somewhere();
        agents.push_back(&scene.AddAgent("Agent" + std::to_string(i), p.x, p.z));
    }
    std::vector<glm::vec3> targets(4096);
    for (glm::vec3& t : targets) {
        t = somewhere();
    }
    size_t nextTarget = 0;
    int frame = 0;
    int64_t replans = 0;
    int64_t corners = 0;
    auto step = [&] {
        for (size_t i = 0; i < agents.size(); ++i) {
            engine::NavMeshAgent& agent = *agents[i];
            if ((frame + static_cast<int>(i) * 13) % replanFrames == 0) {
                agent.SetDestination(targets[nextTarget++ % targets.size()]);
                ++replans;
            }
            const engine::NavMeshPath& path = agent.path();
            corners += path.cornerCount();
            if (path.cornerCount() >= 2) {
                engine::Transform& t = agent.transform();
                glm::vec3 d = path.corner(1) - t.position();
                d.y = 0.0f;
                const float length = glm::length(d);
                if (length > 1e-4f) {
                    t.SetPosition(t.position() + d / length * std::min(length, 8.0f / 60.0f));
                }
            }
        }
        ++frame;
    };
    for (int i = 0; i < 120; ++i) {
        step();
    }
    const int64_t allocationsBefore = gAllocations;
    replans = 0;
    corners = 0;
    for (auto _ : state) {
        step();
    }
    state.counters["agents"] = count;
    state.counters["allocs_in_run"] = static_cast<double>(gAllocations - allocationsBefore);
    state.counters["replans_per_frame"] =
        static_cast<double>(replans) / static_cast<double>(state.iterations());
    state.counters["mean_corners"] =
        static_cast<double>(corners) / static_cast<double>(state.iterations() * count);
}

void AgentsReplanEverySecond(benchmark::State& state) {
    AgentsPerFrame(state, 60);
}
BENCHMARK(AgentsReplanEverySecond)
    ->Arg(9)
    ->Arg(30)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

void AgentsReplanEveryFrame(benchmark::State& state) {
    AgentsPerFrame(state, 1);
}
BENCHMARK(AgentsReplanEveryFrame)->Arg(9)->Arg(30)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

// glibc lets a program stand in for malloc: count every call (new and Detour's allocator
// both end here), then hand it on.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);

void* malloc(size_t size) {
    ++gAllocations;
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    ++gAllocations;
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) {
    ++gAllocations;
    return __libc_realloc(p, size);
}
}

BENCHMARK_MAIN();
