/*
 * Turns the live particles of the visible systems into one vertex stream of camera-facing quads,
 * grouped by blend kind. Build first counts quads per kind to lay out the stretches, then fills
 * them. It records a batch for each kind and a run for each visible system, both counted in quads.
 */
#include "platform/render/ParticleBatcher.h"

#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

namespace engine {

namespace {

ParticleBatcher::Kind KindOf(const ParticleSystem& system) {
    return system.additive ? ParticleBatcher::Kind::Additive : ParticleBatcher::Kind::Alpha;
}

bool Visible(const ParticleSystem& system, uint32_t layerMask) {
    // The mask keeps the shift within 32 bits, so layer 33 tests bit 1.
    return system.particleCount() > 0 &&
           (layerMask & (1u << (system.gameObject().layer() & 31))) != 0;
}

}  // namespace

void ParticleBatcher::Build(const std::vector<ParticleSystem*>& systems, uint32_t layerMask,
                            const glm::vec3& right, const glm::vec3& up) {
    // First the size of each kind, so that every system writes straight into its kind's
    // stretch of the stream.
    size_t perKind[kKindCount] = {};
    size_t visible = 0;
    for (const ParticleSystem* ps : systems) {
        if (Visible(*ps, layerMask)) {
            perKind[static_cast<size_t>(KindOf(*ps))] += static_cast<size_t>(ps->particleCount());
            ++visible;
        }
    }
    quads_ = 0;
    for (size_t k = 0; k < kKindCount; ++k) {
        // Each batch starts where the previous one ended: counts of 10 and 5 give starts 0 and 10,
        // and quads_ ends at 15.
        batches_[k] = Run{static_cast<Kind>(k), quads_, perKind[k]};
        quads_ += perKind[k];
    }
    // The buffers grow but never shrink here, so quads_ and runCount_, not the vector sizes, mark
    // what is valid.
    if (vertices_.size() < quads_ * kFloatsPerQuad) {
        vertices_.resize(quads_ * kFloatsPerQuad);
    }
    if (runs_.size() < visible) {
        runs_.resize(visible);
    }
    runCount_ = 0;

    size_t next[kKindCount];
    for (size_t k = 0; k < kKindCount; ++k) {
        next[k] = batches_[k].first;
    }
    static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const ParticleSystem* ps : systems) {
        if (!Visible(*ps, layerMask)) {
            continue;
        }
        const Kind kind = KindOf(*ps);
        const auto n = static_cast<size_t>(ps->particleCount());
        // A reference, so adding n below moves this kind's write position on for its next system.
        // Runs stay in the order of systems, though their quads are grouped by kind.
        size_t& at = next[static_cast<size_t>(kind)];
        runs_[runCount_++] = Run{kind, at, n};
        float* out = vertices_.data() + at * kFloatsPerQuad;
        at += n;
        const ParticleSystem::ParticleBuffer& particles = ps->particles();
        for (size_t i = 0; i < n; ++i) {
            const ParticleSystem::Particle& q = particles[i];
            glm::vec4 color = q.color;
            if (ps->fadeOut) {
                // Fades linearly with age: at 1 of 4 the alpha is multiplied by 0.75.
                color.a *= 1.0f - q.age / q.lifetime;
            }
            // Four corners of nine floats make 36 per quad, which kFloatsPerQuad must match.
            for (const auto& corner : kCorners) {
                const glm::vec3 pos =
                    q.position + (right * corner[0] + up * corner[1]) * (q.size * 0.5f);
                *out++ = pos.x;
                *out++ = pos.y;
                *out++ = pos.z;
                *out++ = corner[0] * 0.5f + 0.5f;
                *out++ = corner[1] * 0.5f + 0.5f;
                *out++ = color.r;
                *out++ = color.g;
                *out++ = color.b;
                *out++ = color.a;
            }
        }
    }
}

}  // namespace engine
