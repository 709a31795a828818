#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace sandbox {

/// Builds the sandbox ground at creation: a seeded height field of rolling hills (mesh and
/// collider on this object) with boxes, a ramp and loose crates as obstacles.
class SandboxTerrain : public engine::Component {
  public:
    /// Samples along each side of the square grid.
    int samples = 97;
    /// Metres between samples.
    float cellSize = 2.0f;
    /// Height of the tallest hills, metres.
    float hillHeight = 5.0f;
    /// Radius of the flat ground around the middle, metres.
    float flatRadius = 24.0f;
    /// Loose crates to scatter.
    int crates = 12;
    int seed = 7;

    static void DeclareFields(engine::FieldList<SandboxTerrain>& f) {
        f("samples", &SandboxTerrain::samples)("cellSize", &SandboxTerrain::cellSize)(
            "hillHeight", &SandboxTerrain::hillHeight)("flatRadius", &SandboxTerrain::flatRadius)(
            "crates", &SandboxTerrain::crates)("seed", &SandboxTerrain::seed);
        f.Range("samples", 2, 1025).Range("crates", 0, 1000);
    }

    /// Ground height at a world point (x, z), for placing things.
    float HeightAt(float x, float z) const;

  protected:
    void Awake() override;

  private:
    void AddBlock(const char* name, const glm::vec3& position, const glm::vec3& size,
                  const glm::vec3& euler, const glm::vec4& color, float mass);
    float phase_[4] = {};
};

}  // namespace sandbox
