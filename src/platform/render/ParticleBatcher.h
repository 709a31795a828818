#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ParticleSystem;

/// Gathers the live particles of every visible particle system into one stream of camera-
/// facing quads, grouped by emitter kind, so that each kind draws in one call. Its buffers
/// grow to the largest frame seen and are reused, so a steady scene allocates nothing.
class ParticleBatcher {
  public:
    /// Floats per vertex: position 3, uv 2, colour 4.
    static constexpr size_t kFloatsPerVertex = 9;
    /// Floats per particle (four corners).
    static constexpr size_t kFloatsPerQuad = 4 * kFloatsPerVertex;

    /// What particles may share a draw: particles have no texture or material of their own,
    /// so only the blending tells kinds apart. Alpha-blended smoke and dust draw first, the
    /// additive glow of fire and flashes over them.
    enum class Kind : uint8_t { Alpha = 0, Additive = 1 };
    /// Number of kinds.
    static constexpr size_t kKindCount = 2;

    /// A stretch of quads in the stream, all of one kind.
    struct Run {
        Kind kind = Kind::Alpha;
        size_t first = 0;
        size_t count = 0;
    };

    /// Builds the stream from the systems whose object layer is in `layerMask`, in their
    /// order within each kind; `right` and `up` are the view's axes in world space.
    void Build(const std::vector<ParticleSystem*>& systems, uint32_t layerMask,
               const glm::vec3& right, const glm::vec3& up);

    /// The vertices of every quad built (quadCount() × kFloatsPerQuad floats).
    const float* vertices() const { return vertices_.data(); }
    /// Quads built by the last Build.
    size_t quadCount() const { return quads_; }
    /// The quads of one kind: one draw.
    Run batch(Kind kind) const { return batches_[static_cast<size_t>(kind)]; }
    /// Number of systems with live particles in the last Build.
    size_t systemCount() const { return runCount_; }
    /// The quads of the i-th of those systems, in the order given to Build (to draw them one
    /// system at a time, as for comparing pictures).
    const Run& system(size_t i) const { return runs_[i]; }
    /// The most quads any Build has held: the size the GPU buffers need.
    size_t capacity() const { return vertices_.size() / kFloatsPerQuad; }

  private:
    std::vector<float> vertices_;
    std::vector<Run> runs_;
    size_t runCount_ = 0;
    size_t quads_ = 0;
    Run batches_[kKindCount];
};

}  // namespace engine
