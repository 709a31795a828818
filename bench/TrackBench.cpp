// Cost of the tracks of linked pieces: the frame of one player tank driving on flat ground
// with its two loops running or stopped (headless), and a frame of ten such tanks drawn
// offscreen at 1280x720 by one camera, tracks shown or hidden. First arg: 1 tracks on, 0 off;
// second (ten tanks): 0 the camera near (the pieces drawn), 1 far (the belts drawn instead).
#include "GameTestSetup.h"

#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "vehicle/Game_Controller_CS.h"
#include "vehicle/Static_Track_CS.h"
#include "vehicle/Static_Track_Switch_Mesh_CS.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct TrackScene {
    engine::PreferenceStore prefs;
    std::unique_ptr<engine::GraphicsContext> context;
    std::unique_ptr<engine::World> world;
    engine::Renderer* renderer = nullptr;
    int pieces = 0;

    TrackScene(int tanks, bool tracks, bool draw, bool far = false) {
        SetUpGameTypes();
        if (draw) {
            setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
            context = engine::OffscreenContext::Create(1280, 720);
        }
        world = std::make_unique<engine::World>(
            engine::WorldOptions{.seed = 3, .assetsRoot = TB_TEST_ASSETS, .prefs = &prefs});
        world->AddSystem(std::make_unique<engine::PhysicsWorld>());
        auto& input = world->AddSystem(std::make_unique<engine::Input>());
        engine::Tweens(*world);
        renderer = &world->AddSystem(std::make_unique<engine::Renderer>(context.get()));
        renderer->SetQuality(1);  // shadows and fog, the game's middle setting
        engine::AudioOptions audio;
        audio.backend = engine::AudioBackend::Null;
        world->AddSystem(std::make_unique<engine::AudioSystem>(audio));
        std::string error;
        for (const char* name : {"GameRoot", "PassID", "SoundManager"}) {
            world->Instantiate(*world->templates().FindTemplate(name, error));
        }
        world->CreateObject("Game_Controller")
            .AddComponent<Halvard::Gearwork::Game_Controller_CS>();
        engine::GameObject& ground = world->CreateObject("Ground");
        ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<engine::BoxCollider>()->SetSize({600.0f, 1.0f, 600.0f});

        auto templ = world->templates().FindTemplate("PlayerTank00", error);
        for (int i = 0; i < tanks; ++i) {
            engine::GameObject& tank = *world->Instantiate(*templ);
            engine::Transform& body = tank.transform().Find("MainBody")->gameObject().transform();
            body.SetPosition(
                {static_cast<float>(i % 5) * 7.0f - 14.0f, 0.7f, static_cast<float>(i / 5) * 9.0f});
            if (i == 0) {
                lead = &body;
            }
            // One camera of the bench's own draws the scene: the tank's camera rig rests.
            std::vector<engine::Camera*> cameras;
            tank.GetComponentsInChildren(cameras, true);
            for (engine::Camera* camera : cameras) {
                camera->gameObject().SetTag("Untagged");
                camera->gameObject().SetActive(false);
            }
            std::vector<Halvard::Gearwork::Static_Track_CS*> track;
            tank.GetComponentsInChildren(track);
            for (auto* t : track) {
                if (t->Type != 9) {
                    ++pieces;
                }
                if (!tracks) {
                    // Stopped and hidden: the parent and every piece.
                    if (t->Type == 9) {
                        t->gameObject().SetActive(false);
                    }
                }
            }
            if (!tracks) {
                // The far belts too.
                for (const char* belt : {"MainBody/Scroll_Track_L", "MainBody/Scroll_Track_R"}) {
                    tank.transform().Find(belt)->gameObject().SetActive(false);
                }
            }
        }
        engine::GameObject& eye = world->CreateObject("Main Camera");
        eye.SetTag("MainCamera");
        eye.AddComponent<engine::Camera>();
        this->eye = &eye.transform();
        // Near, the tanks stand 20 to 35 units off; far, 85 to 100 (the pieces give way to
        // the belts beyond 40). The camera keeps that place as they drive.
        offset = far ? glm::vec3(0.0f, 26.0f, -82.0f) : glm::vec3(0.0f, 9.0f, -22.0f);
        pitch = far ? 16.0f : 20.0f;
        start = lead->position();
        // Drive ahead so that the loops run.
        input.QueueKey(engine::Key::W, true);
        for (int i = 0; i < 120; ++i) {
            Frame();
        }
    }

    // One frame, the camera moved along with the first tank.
    void Frame() {
        eye->SetPositionAndRotation(lead->position() - start + offset,
                                    engine::math::Euler({pitch, 0.0f, 0.0f}));
        world->Frame(kFrame);
    }

    engine::Transform* eye = nullptr;
    engine::Transform* lead = nullptr;  // the first tank's hull
    glm::vec3 start{0.0f};
    glm::vec3 offset{0.0f};
    float pitch = 0.0f;
};

void Report(benchmark::State& state, const TrackScene& scene) {
    state.counters["pieces"] = scene.pieces;
    state.counters["drawCalls"] = scene.renderer->stats().drawCalls;
    state.counters["triangles"] = scene.renderer->stats().triangles;
    state.counters["visible"] = scene.renderer->stats().visibleRenderers;
}

// One player tank, headless (visibility only, as in a headless run).
void BM_OneTankFrame(benchmark::State& state) {
    TrackScene scene(1, state.range(0) != 0, false);
    for (auto _ : state) {
        scene.world->Frame(kFrame);
    }
    Report(state, scene);
}
BENCHMARK(BM_OneTankFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Ten player tanks drawn offscreen.
void BM_TenTanksDrawn(benchmark::State& state) {
    TrackScene scene(10, state.range(0) != 0, true, state.range(1) != 0);
    if (!scene.context) {
        state.SkipWithError("no EGL offscreen context");
        return;
    }
    for (auto _ : state) {
        scene.Frame();
        scene.renderer->WaitForGpu();
    }
    Report(state, scene);
}
BENCHMARK(BM_TenTanksDrawn)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
