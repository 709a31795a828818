#pragma once

#include "platform/core/BlockPool.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Renderer;

/// Camera-facing particles emitted from its object along its +Z (within a cone), over time
/// and over distance moved, simulated in world space in buffers sized once by maxParticles.
/// The renderer draws the particles of every system of one kind together (ParticleBatcher).
class ParticleSystem : public Component {
  public:
    /// Seconds one emission cycle lasts; a non-looping system stops emitting after it.
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f};
    /// Multiple of gravity (9.81 down) applied to particles.
    float gravityModifier = 0.0f;
    int maxParticles = 1000;
    /// Particles per second while playing.
    float rateOverTime = 10.0f;
    /// Particles per world unit the object moves while playing.
    float rateOverDistance = 0.0f;
    /// Half-angle of the emission cone in degrees (0: straight along +Z).
    float shapeAngle = 25.0f;
    /// Radius of the disc particles start from.
    float shapeRadius = 0.1f;
    /// Particles fade out over their life.
    bool fadeOut = true;
    /// Additive blending (fire, flashes) instead of alpha blending (smoke, dust).
    bool additive = false;

    static void DeclareFields(FieldList<ParticleSystem>& f);

    /// Starts (or resumes) emitting.
    void Play();
    /// Stops emitting; live particles finish their lives. With `clear`, they vanish now.
    void Stop(bool clear = false);
    /// Removes every live particle.
    void Clear();
    /// Emits `count` particles now.
    void Emit(int count);
    /// True while emitting.
    bool isPlaying() const { return playing_; }
    /// True when not emitting and no particle is alive.
    bool isStopped() const { return !playing_ && alive_ == 0; }
    /// Number of live particles.
    int particleCount() const { return static_cast<int>(alive_); }
    /// Seconds into the current emission cycle.
    float time() const { return cycleTime_; }

    /// One live particle, world space.
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        glm::vec4 color;
        float size;
        float age;
        float lifetime;
    };
    /// Particle storage: from the block pool, so that pooled effects, rebuilt at every reuse,
    /// take their buffers back without touching the heap.
    using ParticleBuffer = std::vector<Particle, BlockAllocator<Particle>>;
    /// The live particles (the first particleCount() entries).
    const ParticleBuffer& particles() const { return particles_; }
    /// Advances the simulation by dt seconds (called each frame; public for tools).
    void Simulate(float dt);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    friend class Renderer;
    void EnsureCapacity();
    void Spawn(const glm::vec3& origin);
    float Random01();

    ParticleBuffer particles_;
    size_t alive_ = 0;
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float timeDebt_ = 0.0f;
    float distanceDebt_ = 0.0f;
    glm::vec3 lastPosition_{0.0f};
    bool hasLastPosition_ = false;
    uint64_t rng_ = 0x9E3779B97F4A7C15ull;
    Renderer* renderer_ = nullptr;
    size_t slot_ = 0;
};

}  // namespace engine
