#pragma once

// Small vehicle-physics tanks built in code for the drive, wheel and camera tests, and the
// battle map with the game's own player tanks for the drive tests on real ground.

#include "battle/BattleScenes.h"

#include "vehicle/Drive_Control_CS.h"
#include "vehicle/Drive_Wheel_CS.h"
#include "vehicle/Game_Controller_CS.h"
#include "vehicle/Stabilizer_CS.h"
#include "vehicle/Steer_Wheel_CS.h"
#include "vehicle/Tank_ID_Control_CS.h"
#include "vehicle/Wheel_Resize_CS.h"

#include <stdexcept>
#include <string>

namespace vehicle_scenes {

/// Values a small test tank is made with.
struct SmallTank {
    bool player = true;
    /// Extra fields of its Drive_Control_CS, as JSON members (", "key": value ...).
    std::string drive{};
    /// Fields of every wheel's Drive_Wheel_CS, as JSON members.
    std::string wheel = R"(, "Radius": 0.4)";
    /// Give the wheels their Stabilizer_CS and Wheel_Resize_CS.
    bool stabilize = true;
    bool resize = false;
    /// The hull floats: no gravity on any body.
    bool floating = false;
};

/// A 2-tonne box hull on four 0.4-unit wheels on hinges, in a group turned so that its Y
/// axis points to the tank's left (as the game's tanks are built): "Tank/MainBody" with the
/// rigid body and the drive, "MainBody/RoadWheels/Wheel_L0" .. "Wheel_R1". Standing on
/// ground at y = 0, the hull's origin is 0.6 above it.
inline std::string SmallTankJson(const SmallTank& s) {
    const std::string gravity = s.floating ? R"(, "useGravity": false)" : "";
    std::string wheels;
    const char* names[4] = {"Wheel_L0", "Wheel_L1", "Wheel_R0", "Wheel_R1"};
    for (int i = 0; i < 4; ++i) {
        const bool left = i < 2;
        wheels += std::string(i == 0 ? "" : ",") + R"({"name": ")" + names[i] +
                  R"(", "layer": "Wheels", "position": [-0.2, )" + (left ? "1.4" : "-1.4") + ", " +
                  (i % 2 == 0 ? "1.5" : "-1.5") + R"(], "rotation": [0, 0, )" +
                  (left ? "0" : "180") + R"(], "components": [
              {"type": "Rigidbody", "mass": 60)" +
                  gravity + R"(},
              {"type": "SphereCollider", "radius": 0.4, "friction": 1},
              {"type": "MeshRenderer", "mesh": "box"},
              {"type": "HingeJoint", "connectedBody": {"ref": "MainBody"}, "axis": [0, 1, 0]},
              {"type": "Drive_Wheel_CS")" +
                  s.wheel + "}" + (s.stabilize ? R"(, {"type": "Stabilizer_CS"})" : "") +
                  (s.resize ? R"(, {"type": "Wheel_Resize_CS"})" : "") + "]}";
    }
    return std::string(R"({"name": "Tank", "components": [
        {"type": "Tank_ID_Control_CS", "isPlayer": )") +
           (s.player ? "true" : "false") + R"(}],
      "children": [{"name": "MainBody", "layer": "Tank Body", "position": [0, 0.6, 0],
        "components": [
          {"type": "Rigidbody", "mass": 2000)" +
           gravity + R"(},
          {"type": "BoxCollider", "size": [2.4, 0.8, 4.4]},
          {"type": "MainBody_Setting_CS", "tankMass": 2000},
          {"type": "Drive_Control_CS")" +
           s.drive + R"(}],
        "children": [{"name": "RoadWheels", "rotation": [0, 0, 90], "children": [)" +
           wheels + R"(]}]}]})";
}

/// The battle's services with a game controller (keyboard play unless asked otherwise).
class VehicleWorld : public battle_scenes::BattleWorld {
  public:
    explicit VehicleWorld(uint64_t seed = 1) : BattleWorld(seed) {}

    /// The scene's game controller.
    Halvard::Gearwork::Game_Controller_CS& Controller() {
        return *Halvard::Gearwork::Game_Controller_CS::instance;
    }

    /// Makes a small tank at a position (the root; its hull at +0.6 above it).
    engine::GameObject& MakeSmallTank(const SmallTank& setup, const glm::vec3& at = glm::vec3(0)) {
        auto templ = AddTemplate(SmallTankJson(setup));
        return *world->Instantiate(*templ, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

    /// The battle map; its spawn points are "Battlefield/SpawnPoints/SpawnNN".
    engine::GameObject& Map() {
        std::string error;
        auto templ = world->templates().FindTemplate("Battlefield", error);
        if (!templ) {
            throw std::runtime_error(error);
        }
        return *world->Instantiate(*templ);
    }

    /// One of the game's player tanks with its hull placed at a point, heading `yaw`.
    engine::GameObject& PlayerTank(const std::string& name, const glm::vec3& at, float yaw) {
        std::string error;
        auto templ = world->templates().FindTemplate(name, error);
        if (!templ) {
            throw std::runtime_error(error);
        }
        engine::GameObject& tank = *world->Instantiate(*templ);
        engine::Transform& body = tank.transform().Find("MainBody")->gameObject().transform();
        body.SetPositionAndRotation(at, engine::math::Euler({0.0f, yaw, 0.0f}));
        return tank;
    }

    /// Holds keys down (true) or lets them go.
    void Keys(std::initializer_list<engine::Key> keys, bool down) {
        for (engine::Key key : keys) {
            input->QueueKey(key, down);
        }
    }
};

/// A component of a tank's main body.
template <class T>
T& OnBody(engine::GameObject& tank) {
    return *tank.transform().Find("MainBody")->gameObject().GetComponent<T>();
}

/// A component of a named object below the tank's root.
template <class T>
T& At(engine::GameObject& tank, const char* path) {
    return *tank.transform().Find(path)->gameObject().GetComponent<T>();
}

}  // namespace vehicle_scenes
