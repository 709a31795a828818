#pragma once

namespace engine {

class World;

/// A platform service that takes part in the frame loop (physics, input, rendering, audio).
/// Systems run in the order they were added to the world.
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    /// Once per physics step, after every FixedUpdate: simulate and deliver contacts.
    virtual void PhysicsStep(World& world, float step) {
        (void)world;
        (void)step;
    }
    /// Once per frame before Update: read input.
    virtual void PollInput(World& world) { (void)world; }
    /// Once per frame after Update and the routines, before LateUpdate: tweens.
    virtual void AfterUpdate(World& world, float deltaTime) {
        (void)world;
        (void)deltaTime;
    }
    /// Once per frame after LateUpdate: draw, play sound, compute visibility.
    virtual void Render(World& world) { (void)world; }
    /// After a scene was loaded and its objects awoken.
    virtual void SceneLoaded(World& world) { (void)world; }
};

}  // namespace engine
