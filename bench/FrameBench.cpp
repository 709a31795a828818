// Frame cost of the engine core: many objects, live routines and running tweens.
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"

#include <benchmark/benchmark.h>

namespace {

// A light per-frame behaviour, like most of the game's components.
class Spinner : public engine::Component {
  public:
    float speed = 30.0f;

  protected:
    void Update() override { transform().Rotate({0, speed * time().deltaTime(), 0}); }
};

class Ticker : public engine::Component {
  public:
    int ticks = 0;
    engine::Routine Tick() {
        for (;;) {
            co_await engine::WaitSeconds{0.1f};
            ++ticks;
        }
    }
};

// objects spinning objects in a tree four deep, routines waiting in a loop, tweens yoyoing.
void BuildScene(engine::World& world, int objects, int routines, int tweens) {
    engine::Transform* parent = nullptr;
    for (int i = 0; i < objects; ++i) {
        engine::GameObject& go = world.CreateObject("Object", i % 4 == 0 ? nullptr : parent);
        go.AddComponent<Spinner>();
        parent = &go.transform();
    }
    engine::GameObject& holder = world.CreateObject("Routines");
    for (int i = 0; i < routines; ++i) {
        auto* ticker = holder.AddComponent<Ticker>();
        ticker->StartRoutine(ticker->Tick());
    }
    engine::TweenManager& manager = engine::Tweens(world);
    for (int i = 0; i < tweens; ++i) {
        engine::GameObject& go = world.CreateObject("Tweened");
        manager.MoveLocal(go.transform(), {0, 1, 0}, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    world.Frame(1.0f / 60.0f);
}

void BM_Frame(benchmark::State& state) {
    engine::World world;
    BuildScene(world, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
               static_cast<int>(state.range(2)));
    for (auto _ : state) {
        world.Frame(1.0f / 60.0f);
    }
    state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_Frame)
    ->Args({10000, 0, 0})
    ->Args({0, 1000, 0})
    ->Args({0, 0, 1000})
    ->Args({10000, 1000, 1000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
