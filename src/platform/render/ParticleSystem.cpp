/*
 * Simulates the particles of one emitter in a fixed-size array whose first alive_ entries are the
 * live ones. Each frame's Update ages and moves them, then turns elapsed time and travelled
 * distance into new spawns while the system is playing. Play and Stop only switch that emission,
 * so live particles carry on after a stop, and Emit works whether or not the system plays. The
 * renderer, found through the world, is told of the system only while it is enabled.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/MathUtil.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleSystem::DeclareFields(FieldList<ParticleSystem>& f) {
    f("duration", &ParticleSystem::duration)("looping", &ParticleSystem::looping)(
        "playOnAwake", &ParticleSystem::playOnAwake)(
        "startLifetime", &ParticleSystem::startLifetime)("startSpeed", &ParticleSystem::startSpeed)(
        "startSize", &ParticleSystem::startSize)("startColor", &ParticleSystem::startColor)(
        "gravityModifier", &ParticleSystem::gravityModifier)("maxParticles",
                                                             &ParticleSystem::maxParticles)(
        "rateOverTime", &ParticleSystem::rateOverTime)("rateOverDistance",
                                                       &ParticleSystem::rateOverDistance)(
        "shapeAngle", &ParticleSystem::shapeAngle)("shapeRadius", &ParticleSystem::shapeRadius)(
        "fadeOut", &ParticleSystem::fadeOut)("additive", &ParticleSystem::additive);
    f.Range("maxParticles", 0, 100000)
        .Range("rateOverTime", 0, 100000)
        .Range("rateOverDistance", 0, 10000);
}

void ParticleSystem::Awake() {
    // Deterministic per object, independent of the world's random stream.
    rng_ ^= instanceId() * 0xD1B54A32D192ED03ull;
    // The buffer is sized before Play so that the first spawns need no allocation.
    EnsureCapacity();
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::OnEnable() {
    // A world without a Renderer system leaves renderer_ null, which OnDisable checks for.
    if (Renderer* r = world().GetSystem<Renderer>()) {
        r->Register(*this);
    }
}

void ParticleSystem::OnDisable() {
    if (renderer_ != nullptr) {
        renderer_->Unregister(*this);
    }
}

void ParticleSystem::Update() {
    Simulate(world().time().deltaTime());
}

// A negative maxParticles counts as 0. Shrinking the limit at run time drops the particles past
// the new end, so alive_ stays within the array.
void ParticleSystem::EnsureCapacity() {
    const auto wanted = static_cast<size_t>(std::max(0, maxParticles));
    if (particles_.size() != wanted) {
        particles_.resize(wanted);
        alive_ = std::min(alive_, wanted);
    }
}

void ParticleSystem::Play() {
    if (!playing_) {
        playing_ = true;
        cycleTime_ = 0.0f;
        timeDebt_ = 0.0f;
        distanceDebt_ = 0.0f;
        // Forgetting the last position keeps a move made while stopped from being paid out as
        // distance-emitted particles on restart.
        hasLastPosition_ = false;
    }
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) {
        Clear();
    }
}

void ParticleSystem::Clear() {
    alive_ = 0;
}

float ParticleSystem::Random01() {
    // xorshift64*
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    const uint64_t v = rng_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and does not round up to
    // 1.
    return static_cast<float>(v >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Spawn(const glm::vec3& origin) {
    EnsureCapacity();
    if (alive_ >= particles_.size()) {
        return;
    }
    const Transform& t = transform();
    const float a = Random01() * 2.0f * math::kPi;
    // The square root spreads points evenly over the disc; without it they would crowd the centre.
    // The angle `a` serves both direction and start point, so particles lean outwards from where
    // they start.
    const float spread = std::tan(shapeAngle * math::kDeg2Rad) * std::sqrt(Random01());
    const float r = shapeRadius * std::sqrt(Random01());
    const glm::vec3 localDir =
        glm::normalize(glm::vec3(std::cos(a) * spread, std::sin(a) * spread, 1.0f));
    Particle& p = particles_[alive_++];
    p.position = origin + t.TransformDirection(glm::vec3(std::cos(a) * r, std::sin(a) * r, 0));
    p.velocity = t.TransformDirection(localDir) * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.age = 0.0f;
    p.lifetime = std::max(1e-3f, startLifetime);
}

void ParticleSystem::Emit(int count) {
    const glm::vec3 origin = transform().position();
    for (int i = 0; i < count; ++i) {
        Spawn(origin);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f) {
        dt = 0.0f;
    }
    // Age and move live particles; dead ones are replaced by the last live one.
    const glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    for (size_t i = 0; i < alive_;) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put because the particle moved into this slot has not been aged yet.
            p = particles_[--alive_];
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) {
        return;
    }
    const glm::vec3 here = transform().position();
    if (!hasLastPosition_) {
        lastPosition_ = here;
        hasLastPosition_ = true;
    }
    timeDebt_ += rateOverTime * dt;
    distanceDebt_ += rateOverDistance * glm::length(here - lastPosition_);
    const glm::vec3 from = lastPosition_;
    lastPosition_ = here;
    // Whole particles are spawned and the fraction is carried over: at 10 per second and dt 0.25
    // the debt is 2.5, so 2 spawn, and the next step reaches 3.0 and spawns 3.
    const int byTime = static_cast<int>(timeDebt_);
    const int byDistance = static_cast<int>(distanceDebt_);
    timeDebt_ -= static_cast<float>(byTime);
    distanceDebt_ -= static_cast<float>(byDistance);
    for (int i = 0; i < byTime; ++i) {
        Spawn(here);
    }
    for (int i = 0; i < byDistance; ++i) {
        // Spread distance-emitted particles along the path moved this frame.
        Spawn(glm::mix(from, here, (static_cast<float>(i) + 0.5f) / byDistance));
    }
    cycleTime_ += dt;
    if (cycleTime_ >= duration) {
        if (looping) {
            // Keeps the overshoot, so a 5 second cycle reaching 5.25 goes on from 0.25. The lower
            // bound avoids a division by zero duration.
            cycleTime_ = std::fmod(cycleTime_, std::max(1e-3f, duration));
        } else {
            playing_ = false;
        }
    }
}

}  // namespace engine
