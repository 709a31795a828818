#pragma once

// Scene builders shared by the physics tests and the physics bench.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/World.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace physics_scenes {

/// A world with a PhysicsWorld system.
struct PhysicsScene {
    engine::World world;
    engine::PhysicsWorld* physics;

    PhysicsScene() : physics(&world.AddSystem(std::make_unique<engine::PhysicsWorld>())) {}

    /// Runs `steps` physics steps (one frame each).
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            world.Frame(world.time().fixedDeltaTime());
        }
    }
};

/// A static box whose top face is at y = 0 (or at `top`), `size` across.
inline engine::GameObject& MakeGround(engine::World& world, float size = 200.0f, float top = 0.0f) {
    engine::GameObject& ground = world.CreateObject("Ground");
    ground.transform().SetPosition(glm::vec3(0.0f, top - 0.5f, 0.0f));
    ground.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(size, 1.0f, size));
    return ground;
}

/// Rolling hills: a height field `samples` × `samples`, `cell` apart, centred on the origin.
inline engine::TerrainCollider& MakeTerrain(engine::World& world, int samples = 129,
                                            float cell = 2.0f, float hill = 3.0f) {
    engine::GameObject& object = world.CreateObject("Terrain");
    auto* terrain = object.AddComponent<engine::TerrainCollider>();
    std::vector<float> heights(static_cast<size_t>(samples * samples));
    for (int z = 0; z < samples; ++z) {
        for (int x = 0; x < samples; ++x) {
            const float fx = static_cast<float>(x) * cell;
            const float fz = static_cast<float>(z) * cell;
            heights[static_cast<size_t>(z * samples + x)] =
                hill * std::sin(fx * 0.05f) * std::cos(fz * 0.04f);
        }
    }
    const float half = 0.5f * static_cast<float>(samples - 1) * cell;
    terrain->SetOrigin(glm::vec3(-half, 0.0f, -half));
    terrain->SetHeights(samples, samples, cell, std::move(heights));
    return *terrain;
}

/// A four-wheeled box car: 2 × 1 × 4 hull, wheels at the corners, front wheels steer.
struct Car {
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    std::array<engine::WheelCollider*, 4> wheels{};  ///< Front left, front right, rear...

    /// Same torque on every wheel, brake on every wheel, steer on the front pair.
    void Drive(float motor, float brake, float steer) const {
        for (int i = 0; i < 4; ++i) {
            wheels[static_cast<size_t>(i)]->SetMotorTorque(motor);
            wheels[static_cast<size_t>(i)]->SetBrakeTorque(brake);
            wheels[static_cast<size_t>(i)]->SetSteerAngle(i < 2 ? steer : 0.0f);
        }
    }
    /// Speed along the car's forward axis.
    float ForwardSpeed() const { return glm::dot(body->velocity(), root->transform().forward()); }
};

inline Car MakeCar(engine::World& world, const glm::vec3& position, float mass = 1500.0f,
                   const std::string& name = "Car") {
    Car car;
    car.root = &world.CreateObject(name);
    car.root->transform().SetPosition(position);
    car.root->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(2.0f, 1.0f, 4.0f));
    car.body = car.root->AddComponent<engine::Rigidbody>();
    car.body->SetMass(mass);
    // A low centre of mass keeps the box upright in turns.
    car.body->SetCenterOfMass(glm::vec3(0.0f, -0.6f, 0.0f));
    const glm::vec3 corners[4] = {
        {-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, -1.4f}, {0.9f, -0.3f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
        engine::GameObject& w =
            world.CreateObject(name + "_Wheel" + std::to_string(i), &car.root->transform());
        w.transform().SetLocalPosition(corners[i]);
        auto* wheel = w.AddComponent<engine::WheelCollider>();
        wheel->SetRadius(0.4f);
        wheel->SetSuspensionDistance(0.3f);
        wheel->SetMass(20.0f);
        car.wheels[static_cast<size_t>(i)] = wheel;
    }
    return car;
}

/// A hull on ten road wheels per side, each a sphere body on a hinge to the hull.
struct TrackedVehicle {
    engine::GameObject* root = nullptr;
    engine::Rigidbody* hull = nullptr;
    std::vector<engine::Rigidbody*> wheels;
    std::vector<engine::HingeJoint*> joints;

    /// Spins every wheel with a torque about its axle.
    void Drive(float torque) const {
        for (engine::Rigidbody* w : wheels) {
            w->AddRelativeTorque(glm::vec3(torque, 0.0f, 0.0f));
        }
    }
};

inline TrackedVehicle MakeTrackedVehicle(engine::World& world, const glm::vec3& position,
                                         int wheelsPerSide = 10) {
    TrackedVehicle v;
    v.root = &world.CreateObject("Tank");
    v.root->transform().SetPosition(position);
    engine::GameObject& hullObject = world.CreateObject("MainBody", &v.root->transform());
    hullObject.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(3.0f, 1.0f, 6.0f));
    v.hull = hullObject.AddComponent<engine::Rigidbody>();
    v.hull->SetMass(8000.0f);
    const float spacing = 5.4f / static_cast<float>(wheelsPerSide - 1);
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < wheelsPerSide; ++i) {
            engine::GameObject& w = world.CreateObject(
                "RoadWheel" + std::to_string(side) + "_" + std::to_string(i), &v.root->transform());
            w.transform().SetLocalPosition(glm::vec3(side == 0 ? -1.8f : 1.8f, -0.8f,
                                                     -2.7f + spacing * static_cast<float>(i)));
            // Clear of the hull and of the next wheel (0.6 m apart), as the joined
            // bodies may only not collide with each other.
            w.AddComponent<engine::SphereCollider>()->SetRadius(0.28f);
            auto* body = w.AddComponent<engine::Rigidbody>();
            body->SetMass(100.0f);
            body->SetMaxAngularVelocity(40.0f);
            auto* joint = w.AddComponent<engine::HingeJoint>();
            joint->SetConnectedBody(v.hull);
            joint->SetAxis(glm::vec3(1.0f, 0.0f, 0.0f));
            v.wheels.push_back(body);
            v.joints.push_back(joint);
        }
    }
    return v;
}

}  // namespace physics_scenes
