// Costs of the battle's sound and effects: a frame with 500 live particles of the effect
// kinds (simulated, and drawn offscreen), a frame with 32 playing 3D sources mixed through
// the loopback device, and building the whole synthesised sound bank at start-up.
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SoundBankSynth.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using namespace engine;

// Five emitter kinds (fire, smoke, sparks, dirt, dust), 100 live particles each once warm.
void AddEmitters(World& world) {
    struct Kind {
        float lifetime, speed, size, gravity;
        glm::vec4 color;
        bool additive;
    };
    const Kind kinds[] = {{0.5f, 3.0f, 1.0f, -0.05f, {1.0f, 0.55f, 0.2f, 1.0f}, true},
                          {2.0f, 1.5f, 2.0f, -0.05f, {0.3f, 0.3f, 0.3f, 0.5f}, false},
                          {0.4f, 12.0f, 0.15f, 1.0f, {1.0f, 0.85f, 0.45f, 1.0f}, true},
                          {1.0f, 7.0f, 0.3f, 1.2f, {0.33f, 0.26f, 0.18f, 1.0f}, false},
                          {1.5f, 1.0f, 1.6f, 0.0f, {0.55f, 0.48f, 0.38f, 0.4f}, false}};
    int i = 0;
    for (const Kind& k : kinds) {
        auto* p = world.CreateObject("Emitter").AddComponent<ParticleSystem>();
        p->transform().SetPosition({static_cast<float>(i++) * 4.0f - 8.0f, 0.5f, 10.0f});
        p->transform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
        p->startLifetime = k.lifetime;
        p->startSpeed = k.speed;
        p->startSize = k.size;
        p->gravityModifier = k.gravity;
        p->startColor = k.color;
        p->additive = k.additive;
        p->maxParticles = 100;
        p->rateOverTime = 100.0f / k.lifetime;
        p->shapeAngle = 40.0f;
    }
}

int LiveParticles(World& world) {
    int live = 0;
    world.ForEachComponent([&](Component& c) {
        if (auto* p = dynamic_cast<ParticleSystem*>(&c)) {
            live += p->particleCount();
        }
    });
    return live;
}

// Arg: 0 simulated only, 1 also drawn at 1280x720 offscreen (one draw per emitter kind), 2
// the same view drawn without the emitters (what the particles add is the difference), 3
// drawn with one draw per particle system, as before the batching.
void BM_Particles500(benchmark::State& state) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    const bool draw = state.range(0) != 0;
    const bool emitters = state.range(0) != 2;
    const bool batched = state.range(0) != 3;
    std::unique_ptr<GraphicsContext> context;
    if (draw) {
        context = OffscreenContext::Create(1280, 720);
        if (!context) {
            state.SkipWithError("no EGL offscreen context");
            return;
        }
    }
    World world;
    Renderer* renderer = nullptr;
    if (draw) {
        renderer = &world.AddSystem(std::make_unique<Renderer>(context.get()));
        renderer->settings().batchParticles = batched;
        GameObject& cam = world.CreateObject("Cam");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0.0f, 3.0f, -6.0f});
        cam.transform().SetEulerAngles({10.0f, 0.0f, 0.0f});
        cam.AddComponent<Camera>();
        world.CreateObject("Sun").AddComponent<Light>();
    }
    if (emitters) {
        AddEmitters(world);
    }
    for (int i = 0; i < 150; ++i) {  // three seconds to fill every emitter
        world.Frame(0.02f);
    }
    for (auto _ : state) {
        world.Frame(0.02f);
        if (renderer != nullptr) {
            renderer->WaitForGpu();
        }
    }
    state.counters["particles"] = LiveParticles(world);
    if (renderer != nullptr) {
        state.counters["drawCalls"] = renderer->stats().drawCalls;
    }
}
BENCHMARK(BM_Particles500)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->ArgName("mode")
    ->Unit(benchmark::kMicrosecond);

// 32 sources looping the battle's clips around the listener; each frame also mixes its
// 1/60 s of samples, as the device would.
void BM_Sources32(benchmark::State& state) {
    if (ClipLibrary::Global().size() == 0) {
        SoundBankSynth::BuildAll(ClipLibrary::Global());
    }
    World world;
    AudioOptions options;
    options.backend = AudioBackend::Loopback;
    auto& audio = world.AddSystem(std::make_unique<AudioSystem>(options));
    if (audio.backend() != AudioBackend::Loopback) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    world.CreateObject("Ears").AddComponent<AudioListener>();
    const char* clips[] = {"engine", "track_clatter", "turret_motor", "gun_motor",
                           "cannon", "explosion",     "ricochet",     "ground_hit"};
    for (int i = 0; i < 32; ++i) {
        GameObject& object = world.CreateObject("Source");
        const float angle = static_cast<float>(i) * 0.7f;
        object.transform().SetPosition({std::cos(angle) * (5.0f + static_cast<float>(i)), 0.0f,
                                        std::sin(angle) * (5.0f + static_cast<float>(i))});
        auto* source = object.AddComponent<AudioSource>();
        source->clip = ClipLibrary::Global().Find(clips[i % 8]);
        source->loop = true;
        source->spatialBlend = 1.0f;
        source->pitch = 0.8f + 0.02f * static_cast<float>(i);
        source->volume = 0.3f;
        source->Play();
    }
    const int frames = options.sampleRate / 60;
    std::vector<float> mix(static_cast<size_t>(frames) * 2);
    for (auto _ : state) {
        world.Frame(1.0f / 60.0f);
        audio.RenderSamples(mix.data(), frames);
        benchmark::DoNotOptimize(mix.data());
    }
    int playing = 0;
    for (const AudioSource* s : audio.sources()) {
        playing += s->isPlaying() ? 1 : 0;
    }
    state.counters["playing"] = playing;
}
BENCHMARK(BM_Sources32)->Unit(benchmark::kMicrosecond);

// Every clip of the bank, synthesised as at start-up.
void BM_BuildSoundBank(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        ClipLibrary library;
        SoundBankSynth::BuildAll(library);
        samples = 0;
        for (const auto& [name, clip] : library.clips()) {
            samples += clip->frameCount();
        }
        benchmark::DoNotOptimize(samples);
    }
    state.counters["clips"] = static_cast<double>(SoundBankSynth::Names().size());
    state.counters["seconds"] = static_cast<double>(samples) / SoundBankSynth::kSampleRate;
}
BENCHMARK(BM_BuildSoundBank)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
