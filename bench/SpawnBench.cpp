// Cost of a frame that fires 50 shells a second (each a body with colliders, renderers, a
// tween, a routine and a timed destruction), with the shell template pooled or not, and the
// heap allocations made during the timed frames.
#include "support/SpawnScene.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace {

int64_t gAllocations = 0;

void SpawnFrames(benchmark::State& state) {
    spawn_scene::Scene scene(static_cast<int>(state.range(0)));
    scene.Run(240);
    const int64_t before = gAllocations;
    int64_t frames = 0;
    for (auto _ : state) {
        scene.Run(1);
        ++frames;
    }
    state.counters["pool"] = static_cast<double>(state.range(0));
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations - before) / static_cast<double>(frames);
    state.counters["objects"] = static_cast<double>(scene.physics.world.objectCount());
}
BENCHMARK(SpawnFrames)->Arg(0)->Arg(64)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

// glibc lets a program stand in for malloc: count every call, then hand it on.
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
