/*
 * Generates a hilly ground from four random wave phases, then places obstacles on it. Awake has to
 * draw the phases before it asks for a height, because HeightAt describes another surface while
 * they are still zero. That one function fills the grid shared by mesh and collider and also sets
 * the crates' height, so the three agree. A single random generator serves phases first and crates
 * after, so the order of draws is part of what a seed reproduces.
 */
#include "sandbox/SandboxTerrain.h"

#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

#include <cmath>

namespace sandbox {

float SandboxTerrain::HeightAt(float x, float z) const {
    // A few crossed waves make hills; a smooth ramp keeps the middle flat for the start.
    const float waves = std::sin(x * 0.045f + phase_[0]) * std::cos(z * 0.05f + phase_[1]) +
                        0.5f * std::sin(x * 0.11f + z * 0.07f + phase_[2]) +
                        0.25f * std::cos(z * 0.17f - x * 0.05f + phase_[3]);
    const float distance = std::sqrt(x * x + z * z);
    // With the default flatRadius of 24 the blend is 0 up to 24 metres out, 0.5 at 34 and 1 from
    // 44 on.
    const float blend = engine::math::Clamp01((distance - flatRadius) / 20.0f);
    // The waves sum to between -1.75 and 1.75, so the shift keeps the ground from dipping below 0.
    // The last factors ease the blend with no slope at either end, which avoids a crease where the
    // hills begin.
    return (waves + 1.75f) * 0.5f * hillHeight * blend * blend * (3.0f - 2.0f * blend);
}

void SandboxTerrain::Awake() {
    engine::Random rng(static_cast<uint64_t>(seed));
    for (float& p : phase_) {
        p = rng.Range(0.0f, 6.28f);
    }
    // 97 samples span 96 cells of 2 metres, so half is 96 and sample 48 lies at 0.
    const float half = (samples - 1) * cellSize * 0.5f;
    std::vector<float> heights(static_cast<size_t>(samples) * samples);
    for (int z = 0; z < samples; ++z) {
        for (int x = 0; x < samples; ++x) {
            heights[static_cast<size_t>(z) * samples + x] =
                HeightAt(x * cellSize - half, z * cellSize - half);
        }
    }
    auto* renderer = gameObject().AddComponent<engine::MeshRenderer>();
    renderer->mesh = engine::MeshBuilder::Terrain(heights, samples, samples, cellSize);
    renderer->material().color = {0.42f, 0.5f, 0.33f, 1.0f};
    renderer->castShadows = false;
    auto* ground = gameObject().AddComponent<engine::TerrainCollider>();
    // The vector is moved from here, so the mesh has to be built from it first.
    ground->SetHeights(samples, samples, cellSize, std::move(heights));
    // The grid starts at this object's corner: centre the field on the world origin.
    transform().SetPosition({-half, 0.0f, -half});

    // Obstacles: walls to bump, a ramp to jump, a low step, and loose crates.
    const glm::vec4 stone{0.55f, 0.53f, 0.5f, 1.0f};
    AddBlock("Wall", {-14, 1, 18}, {10, 2, 1}, {0, 20, 0}, stone, 0.0f);
    AddBlock("Wall", {16, 1, -10}, {1, 2, 12}, {0, 0, 0}, stone, 0.0f);
    AddBlock("Ramp", {0, 0.6f, 28}, {6, 0.4f, 8}, {-12, 0, 0}, {0.6f, 0.45f, 0.3f, 1}, 0.0f);
    AddBlock("Step", {-20, 0.15f, -6}, {8, 0.3f, 8}, {0, 0, 0}, stone, 0.0f);
    for (int i = 0; i < crates; ++i) {
        const float angle = rng.Range(0.0f, 360.0f) * engine::math::kDeg2Rad;
        const float radius = rng.Range(8.0f, 20.0f);
        const glm::vec3 at{std::cos(angle) * radius, 0.0f, std::sin(angle) * radius};
        // The centre sits 0.6 above the ground and half the crate is 0.55, so it starts 0.05 clear
        // of the surface.
        AddBlock("Crate", {at.x, HeightAt(at.x, at.z) + 0.6f, at.z}, glm::vec3(1.1f),
                 {0, rng.Range(0.0f, 90.0f), 0}, {0.7f, 0.52f, 0.28f, 1}, 60.0f);
    }
}

void SandboxTerrain::AddBlock(const char* name, const glm::vec3& position, const glm::vec3& size,
                              const glm::vec3& euler, const glm::vec4& color, float mass) {
    engine::GameObject& block = world().CreateObject(name, &transform());
    block.transform().SetPosition(position);
    block.transform().SetEulerAngles(euler);
    block.SetActive(false);
    auto* renderer = block.AddComponent<engine::MeshRenderer>();
    renderer->mesh = engine::MeshBuilder::Box(size);
    renderer->material().color = color;
    block.AddComponent<engine::BoxCollider>()->SetSize(size);
    // A mass of 0 means no rigid body: walls, ramp and step are colliders only.
    if (mass > 0.0f) {
        block.AddComponent<engine::Rigidbody>()->SetMass(mass);
    }
    block.SetActive(true);
}

}  // namespace sandbox
