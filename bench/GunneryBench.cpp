// Cost of one physics step with vehicle-physics shells in flight: each shell turns along its
// flight and casts its one-step look-ahead ray every step. Shells fly over flat ground with a
// field of boxes, in a fan, under gravity; they are launched again before their 5-second
// lifetime ends (outside the timing), so the count stays steady. The figure with 0 shells is
// the scene's own step; the difference is the shells' cost.
#include "GameTestSetup.h"
#include "gunnery/GunneryScenes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using gunnery_scenes::GunWorld;

// Steps a launch stays in the air before it is replaced (its lifetime is 250).
constexpr int kFlightSteps = 200;

struct ShellField {
    GunWorld scene;
    std::shared_ptr<const engine::Template> shell;
    std::vector<engine::Ref<engine::GameObject>> shells;

    ShellField() {
        scene.Ground();
        // Obstacles for the rays' broadphase to consider, none in the shells' way.
        for (int i = 0; i < 40; ++i) {
            const float a = static_cast<float>(i) * 0.157f;
            scene.Box("Rock", {150.0f * std::cos(a), 2.0f, 150.0f * std::sin(a)}, {4, 4, 4}, false);
        }
        std::string error;
        shell = scene.world->templates().FindTemplate("TestGunShell", error);
    }

    void Launch(int count) {
        for (auto& s : shells) {
            if (s) {
                scene.world->Destroy(*s);
            }
        }
        shells.clear();
        scene.Frames(1, 0.0f);
        for (int k = 0; k < count; ++k) {
            const float yaw = static_cast<float>(k) * (6.2831853f / static_cast<float>(count));
            const glm::vec3 v(250.0f * 0.6f * std::sin(yaw), 250.0f * 0.8f,
                              250.0f * 0.6f * std::cos(yaw));
            // Apart on a ring, so that no two touch at launch.
            const glm::vec3 at(8.0f * std::sin(yaw), 2.0f, 8.0f * std::cos(yaw));
            engine::GameObject* s =
                scene.world->Instantiate(*shell, at, engine::math::LookRotation(glm::normalize(v)));
            s->SetTag("Finish");
            s->GetComponent<engine::Rigidbody>()->SetVelocity(v);
            shells.emplace_back(s);
        }
    }
};

void BM_ShellsInFlightPerStep(benchmark::State& state) {
    SetUpGameTypes();
    const int count = static_cast<int>(state.range(0));
    ShellField field;
    field.Launch(count);
    int steps = 0;
    for (auto _ : state) {
        field.scene.Steps(1);
        if (++steps == kFlightSteps) {
            state.PauseTiming();
            field.Launch(count);
            steps = 0;
            state.ResumeTiming();
        }
    }
    int alive = 0;
    for (const auto& s : field.shells) {
        alive += s ? 1 : 0;
    }
    state.counters["shells"] = static_cast<double>(alive);
}
BENCHMARK(BM_ShellsInFlightPerStep)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
