#pragma once

// A battle-like stream of spawned objects, shared by the allocation test and the bench: a
// launcher fires 50 shells a second of game time; each has a rigid body, two colliders, two
// mesh renderers, a tween, a timed destruction and a routine that waits for seconds and for
// physics steps, and each strikes the ground.

#include "physics/PhysicsScenes.h"

#include "platform/core/Json.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Fields.h"
#include "platform/tween/TweenManager.h"

#include <memory>
#include <string>

namespace spawn_scene {

/// The shells' layer.
inline constexpr int kShellLayer = 8;

/// What the shells did, summed over all of them.
struct Counters {
    int contacts = 0;
    int routineSteps = 0;
    int sightings = 0;
};
inline Counters counters;

/// Flies off at its launch velocity, shrinks, counts its physics steps, and destroys itself
/// after its lifetime.
class Shell : public engine::Component {
  public:
    float lifetime = 0.9f;
    glm::vec3 launch{0.0f, 4.0f, 6.0f};

    static void DeclareFields(engine::FieldList<Shell>& f) {
        f("lifetime", &Shell::lifetime)("launch", &Shell::launch);
    }

  protected:
    void Start() override {
        world().Destroy(gameObject(), lifetime);
        GetComponent<engine::Rigidbody>()->SetVelocity(transform().rotation() * launch);
        engine::Tweens(world()).ScaleLocal(transform(), glm::vec3(0.5f), lifetime);
        StartRoutine(Count());
    }
    void OnCollisionEnter(const engine::Collision&) override { ++counters.contacts; }
    void OnBecameVisible() override { ++counters.sightings; }

  private:
    engine::Routine Count() {
        co_await engine::WaitSeconds{0.1f};
        for (;;) {
            co_await engine::NextFixedStep{};
            ++counters.routineSteps;
        }
    }
};

/// Fires the shell template 50 times a second of game time, turning as it goes.
class Launcher : public engine::Component {
  public:
    std::shared_ptr<const engine::Template> shell;
    int fired = 0;

  protected:
    void Update() override {
        while (fired < static_cast<int>(time().timeAsDouble() * 50.0)) {
            const float turn = 0.7f * static_cast<float>(fired);
            world().Instantiate(*shell, glm::vec3(0.0f, 1.0f, 0.0f),
                                glm::angleAxis(turn, glm::vec3(0, 1, 0)));
            ++fired;
        }
    }
};

/// The scene: physics, tweens, a headless renderer with a camera, the ground and the
/// launcher. The shell template keeps `pool` destroyed clones for reuse (0: none).
struct Scene {
    physics_scenes::PhysicsScene physics;
    std::shared_ptr<const engine::Template> shell;
    Launcher* launcher = nullptr;

    explicit Scene(int pool) {
        engine::TypeRegistry& types = engine::TypeRegistry::Global();
        engine::RegisterPhysicsTypes(types);
        engine::RegisterRenderTypes(types);
        types.Register<Shell>("SpawnedShell");
        engine::World& world = physics.world;
        world.AddSystem(std::make_unique<engine::TweenManager>());
        world.AddSystem(std::make_unique<engine::Renderer>(nullptr));
        world.screen().width = 640;
        world.screen().height = 360;
        physics_scenes::MakeGround(world);
        // Shells pass through each other, as a cannon's do; each strikes the ground.
        physics.physics->IgnoreLayerCollision(kShellLayer, kShellLayer);
        engine::GameObject& eye = world.CreateObject("Eye");
        eye.transform().SetPosition(glm::vec3(0.0f, 10.0f, -25.0f));
        eye.AddComponent<engine::Camera>();
        std::string error;
        auto data = engine::Json::Parse(R"({
            "name": "Shell", "layer": 8,
            "components": [
                {"type": "SpawnedShell", "lifetime": 0.9, "launch": [0, 1, 6]},
                {"type": "Rigidbody", "mass": 2.0},
                {"type": "SphereCollider", "radius": 0.2},
                {"type": "MeshRenderer", "mesh": "sphere", "color": [1, 0.5, 0.2, 1]}],
            "children": [{"name": "Tracer", "position": [0, 0, -0.5],
                          "layer": 8,
                          "components": [{"type": "BoxCollider", "size": [0.1, 0.1, 0.3]},
                                         {"type": "MeshRenderer", "mesh": "box"}]}]
        })",
                                        error);
        data->asObject()["pool"] = engine::Value(pool);
        shell = world.templates().ParseTemplate("Shell", *data, error);
        launcher = world.CreateObject("Gun").AddComponent<Launcher>();
        launcher->shell = shell;
    }

    /// Runs frames of 1/60 s.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            physics.world.Frame(1.0f / 60.0f);
        }
    }
};

}  // namespace spawn_scene
