#pragma once

// Scene builders shared by the navigation tests and the navigation bench: a terrain with
// box buildings, walls and rocks, and a surface that asks for its mesh.

#include "platform/core/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scene/World.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace nav_scenes {

/// The footprint of a box obstacle, to check paths against.
struct Obstacle {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.0f};
    float yawDegrees = 0.0f;

    /// True when `p` lies within the footprint grown by `margin` (heights ignored).
    bool Contains(const glm::vec3& p, float margin = 0.0f) const {
        const float yaw = glm::radians(yawDegrees);
        const float dx = p.x - center.x;
        const float dz = p.z - center.z;
        // Into the box's own axes: rotating by -yaw about Y.
        const float lx = std::cos(yaw) * dx - std::sin(yaw) * dz;
        const float lz = std::sin(yaw) * dx + std::cos(yaw) * dz;
        return std::abs(lx) <= halfExtents.x + margin && std::abs(lz) <= halfExtents.z + margin;
    }
    /// True when the segment a-b passes through the grown footprint (sampled finely).
    bool Crosses(const glm::vec3& a, const glm::vec3& b, float margin = 0.0f) const {
        const int steps = std::max(1, static_cast<int>(glm::distance(a, b) / 0.1f));
        for (int i = 0; i <= steps; ++i) {
            if (Contains(glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps)),
                         margin)) {
                return true;
            }
        }
        return false;
    }
};

/// Options that keep no cache files.
inline engine::NavigationOptions NoCache() {
    engine::NavigationOptions options;
    options.useCache = false;
    return options;
}

/// A world with physics and navigation, and the obstacles placed in it.
struct NavScene {
    engine::World world;
    engine::NavigationSystem* navigation;
    engine::TerrainCollider* terrain = nullptr;
    std::vector<Obstacle> obstacles;

    explicit NavScene(engine::NavigationOptions options = NoCache())
        : navigation(&world.AddSystem(std::make_unique<engine::NavigationSystem>(options))) {
        world.AddSystem(std::make_unique<engine::PhysicsWorld>());
    }

    /// Ground height at (x, z): the terrain's, or 0 without one.
    float Ground(float x, float z) const {
        return terrain != nullptr ? terrain->SampleHeight(x, z) : 0.0f;
    }

    /// A height field `size` across, centred on the origin, samples `cell` apart, with
    /// rolling hills `hill` high.
    engine::TerrainCollider& AddTerrain(float size, float cell, float hill) {
        engine::GameObject& object = world.CreateObject("Terrain");
        terrain = object.AddComponent<engine::TerrainCollider>();
        const int samples = static_cast<int>(size / cell) + 1;
        std::vector<float> heights(static_cast<size_t>(samples * samples));
        for (int z = 0; z < samples; ++z) {
            for (int x = 0; x < samples; ++x) {
                const float fx = static_cast<float>(x) * cell;
                const float fz = static_cast<float>(z) * cell;
                heights[static_cast<size_t>(z * samples + x)] =
                    hill * std::sin(fx * 0.031f) * std::cos(fz * 0.027f);
            }
        }
        const float half = 0.5f * static_cast<float>(samples - 1) * cell;
        terrain->SetOrigin(glm::vec3(-half, 0.0f, -half));
        terrain->SetHeights(samples, samples, cell, std::move(heights));
        return *terrain;
    }

    /// A static box standing on the ground at (x, z), sunk 1 unit into it, turned by `yaw`
    /// degrees about the vertical.
    engine::GameObject& AddBox(const std::string& name, float x, float z, const glm::vec3& size,
                               float yaw = 0.0f) {
        engine::GameObject& object = world.CreateObject(name);
        const glm::vec3 center(x, Ground(x, z) + 0.5f * size.y - 1.0f, z);
        object.transform().SetPositionAndRotation(
            center, glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
        object.AddComponent<engine::BoxCollider>()->SetSize(size);
        obstacles.push_back({center, 0.5f * size, yaw});
        return object;
    }

    /// The surface that asks for the mesh, for a vehicle of radius 1.5.
    engine::NavMeshSurface& AddSurface(const std::string& mapName = "TestMap") {
        engine::GameObject& object = world.CreateObject("Map");
        auto* surface = object.AddComponent<engine::NavMeshSurface>();
        surface->mapName = mapName;
        surface->agentRadius = 1.5f;
        surface->agentHeight = 2.5f;
        surface->agentClimb = 0.6f;
        surface->agentSlope = 35.0f;
        surface->cellSize = 0.5f;
        surface->cellHeight = 0.2f;
        surface->tileSize = 48;
        return *surface;
    }

    /// An agent on its own object at (x, z), 1 unit above the ground.
    engine::NavMeshAgent& AddAgent(const std::string& name, float x, float z) {
        engine::GameObject& object = world.CreateObject(name);
        object.transform().SetPosition(glm::vec3(x, Ground(x, z) + 1.0f, z));
        return *object.AddComponent<engine::NavMeshAgent>();
    }

    /// Runs frames on the fixed clock.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Frame(1.0f / 60.0f);
        }
    }
};

/// A field 120 across split by a wall from z = -40 to 40 along x = 0, with four houses on
/// either side: the way from x = -50 to x = 50 must go round the wall's ends.
inline void BuildWalledField(NavScene& scene) {
    scene.AddTerrain(120.0f, 2.0f, 0.8f);
    scene.AddBox("Wall", 0.0f, 0.0f, glm::vec3(1.0f, 4.0f, 80.0f));
    scene.AddBox("HouseA", -20.0f, 12.0f, glm::vec3(8.0f, 8.0f, 10.0f), 20.0f);
    scene.AddBox("HouseB", -25.0f, -15.0f, glm::vec3(10.0f, 6.0f, 8.0f), -35.0f);
    scene.AddBox("HouseC", 22.0f, -8.0f, glm::vec3(9.0f, 7.0f, 12.0f), 10.0f);
    scene.AddBox("HouseD", 30.0f, 20.0f, glm::vec3(12.0f, 9.0f, 9.0f), 55.0f);
    // Short walls near the far end of the way, turned across it.
    scene.AddBox("WallE", 40.0f, 0.0f, glm::vec3(1.0f, 3.0f, 14.0f), 0.0f);
    scene.AddBox("WallW", -42.0f, 2.0f, glm::vec3(1.0f, 3.0f, 12.0f), 15.0f);
}

/// A map `size` across: hilly terrain, a village of `buildings` houses in its middle third,
/// and `walls` walls and rocks scattered over the rest, placed by `seed`.
inline void BuildMapScene(NavScene& scene, uint64_t seed, float size = 600.0f, int buildings = 60,
                          int walls = 200) {
    engine::Random random(seed);
    scene.AddTerrain(size, 2.0f, 4.0f);
    const float village = size / 6.0f;
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(buildings))));
    const float spacing = 2.0f * village / static_cast<float>(perRow);
    for (int i = 0; i < buildings; ++i) {
        const float x = -village + spacing * (static_cast<float>(i % perRow) + 0.5f) +
                        random.Range(-3.0f, 3.0f);
        const float z = -village + spacing * (static_cast<float>(i / perRow) + 0.5f) +
                        random.Range(-3.0f, 3.0f);
        // One draw per statement: the order of draws within one expression is not fixed.
        glm::vec3 extent;
        extent.x = random.Range(6.0f, 12.0f);
        extent.y = random.Range(5.0f, 12.0f);
        extent.z = random.Range(6.0f, 12.0f);
        const float yaw = random.Range(0.0f, 90.0f);
        scene.AddBox("House" + std::to_string(i), x, z, extent, yaw);
    }
    const float reach = 0.45f * size;
    for (int i = 0; i < walls; ++i) {
        float x = 0.0f;
        float z = 0.0f;
        // Outside the village, so its streets stay open.
        do {
            x = random.Range(-reach, reach);
            z = random.Range(-reach, reach);
        } while (std::abs(x) < village + 10.0f && std::abs(z) < village + 10.0f);
        if (i % 3 == 2) {
            // A rock: a tilted block.
            const float s = random.Range(2.0f, 5.0f);
            const float yaw = random.Range(0.0f, 90.0f);
            const float tilt = random.Range(-20.0f, 20.0f);
            scene.AddBox("Rock" + std::to_string(i), x, z, glm::vec3(s), yaw)
                .transform()
                .Rotate(glm::vec3(tilt, 0.0f, 0.0f));
        } else {
            const float height = random.Range(2.5f, 4.0f);
            const float length = random.Range(8.0f, 25.0f);
            const float yaw = random.Range(0.0f, 180.0f);
            scene.AddBox("Wall" + std::to_string(i), x, z, glm::vec3(1.0f, height, length), yaw);
        }
    }
}

}  // namespace nav_scenes
