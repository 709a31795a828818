// Cost of one physics step: wheeled cars on a terrain, and a hull on twenty jointed road
// wheels; and of a ray cast through a crowd. Also counts heap allocations made during the timed
// steps (C++ and Bullet's own, which both end in malloc).
#include "support/physics/PhysicsScenes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

int64_t gAllocations = 0;

constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 50;
constexpr int kTimedSteps = 1000;

// Cars in rows 8 m apart around the middle of the terrain, each circling at about 6 m/s.
void CarsOnTerrain(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    physics_scenes::PhysicsScene scene;
    engine::TerrainCollider& terrain = physics_scenes::MakeTerrain(scene.world);
    std::vector<physics_scenes::Car> cars;
    const int perRow = 10;
    for (int i = 0; i < count; ++i) {
        const float x = 8.0f * static_cast<float>(i % perRow - perRow / 2);
        const float z = 8.0f * static_cast<float>(i / perRow - 2);
        cars.push_back(physics_scenes::MakeCar(scene.world,
                                               glm::vec3(x, terrain.SampleHeight(x, z) + 1.3f, z),
                                               1500.0f, "Car" + std::to_string(i)));
    }
    auto drive = [&cars] {
        for (const physics_scenes::Car& car : cars) {
            const float motor = std::clamp((6.0f - car.ForwardSpeed()) * 400.0f, -400.0f, 400.0f);
            car.Drive(motor, 0.0f, 12.0f);
        }
    };
    for (int i = 0; i < kSettleSteps; ++i) {
        drive();
        scene.Step(1);
    }
    const int64_t allocationsBefore = gAllocations;
    int64_t steps = 0;
    for (auto _ : state) {
        drive();
        scene.physics->PhysicsStep(scene.world, kStep);
        ++steps;
    }
    state.counters["vehicles"] = static_cast<double>(count);
    state.counters["allocs_in_run"] = static_cast<double>(gAllocations - allocationsBefore);
    double speed = 0.0;
    for (const physics_scenes::Car& car : cars) {
        speed += glm::length(car.body->velocity());
    }
    state.counters["mean_speed"] = speed / static_cast<double>(count);
    state.counters["us_per_vehicle"] =
        benchmark::Counter(static_cast<double>(steps) * static_cast<double>(count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(CarsOnTerrain)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Iterations(kTimedSteps)
    ->Unit(benchmark::kMicrosecond);

// One hull on twenty road wheels, each a body on a hinge to the hull, driven on the terrain.
void JointedTankOnTerrain(benchmark::State& state) {
    physics_scenes::PhysicsScene scene;
    engine::TerrainCollider& terrain = physics_scenes::MakeTerrain(scene.world);
    const physics_scenes::TrackedVehicle tank = physics_scenes::MakeTrackedVehicle(
        scene.world, glm::vec3(0.0f, terrain.SampleHeight(0.0f, 0.0f) + 1.4f, 0.0f));
    // A harder push on the left wheels turns it in a circle that stays on the terrain.
    auto drive = [&tank] {
        const float speed = glm::length(tank.hull->velocity());
        const float torque = std::clamp((5.0f - speed) * 600.0f, -1500.0f, 1500.0f);
        for (size_t i = 0; i < tank.wheels.size(); ++i) {
            const float share = i < tank.wheels.size() / 2 ? 1.3f : 0.7f;
            tank.wheels[i]->AddRelativeTorque(glm::vec3(torque * share, 0.0f, 0.0f));
        }
    };
    for (int i = 0; i < kSettleSteps; ++i) {
        drive();
        scene.Step(1);
    }
    const int64_t allocationsBefore = gAllocations;
    for (auto _ : state) {
        drive();
        scene.physics->PhysicsStep(scene.world, kStep);
    }
    state.counters["wheels"] = static_cast<double>(tank.wheels.size());
    state.counters["allocs_in_run"] = static_cast<double>(gAllocations - allocationsBefore);
    state.counters["hull_speed"] = glm::length(tank.hull->velocity());
}
BENCHMARK(JointedTankOnTerrain)->Iterations(kTimedSteps)->Unit(benchmark::kMicrosecond);

// A ray through a crowd of `n` boxes strung along it: the nearest-hit form against the
// every-hit form that the nearest-hit form used to be built on.
void RayThroughCrowd(benchmark::State& state, bool nearestOnly) {
    const int count = static_cast<int>(state.range(0));
    physics_scenes::PhysicsScene scene;
    for (int i = 0; i < count; ++i) {
        engine::GameObject& box = scene.world.CreateObject("Box");
        box.transform().SetPosition(glm::vec3(0.0f, 0.0f, 2.0f + 1.5f * static_cast<float>(i)));
        box.AddComponent<engine::BoxCollider>();
    }
    scene.Step(1);
    std::vector<engine::RaycastHit> all;
    engine::RaycastHit hit;
    const glm::vec3 from(0.1f, 0.2f, 0.0f);
    const glm::vec3 dir(0.0f, 0.0f, 1.0f);
    const float reach = 2.0f * static_cast<float>(count) + 10.0f;
    const int64_t allocationsBefore = gAllocations;
    for (auto _ : state) {
        if (nearestOnly) {
            benchmark::DoNotOptimize(scene.physics->Raycast(from, dir, hit, reach));
        } else {
            benchmark::DoNotOptimize(scene.physics->RaycastAll(from, dir, all, reach));
        }
    }
    state.counters["colliders"] = static_cast<double>(count);
    state.counters["allocs_in_run"] = static_cast<double>(gAllocations - allocationsBefore);
}
BENCHMARK_CAPTURE(RayThroughCrowd, nearest, true)->Arg(1)->Arg(20)->Arg(200);
BENCHMARK_CAPTURE(RayThroughCrowd, every_hit, false)->Arg(1)->Arg(20)->Arg(200);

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
