#pragma once

// A small vehicle-physics gun built in code for the gunnery and gun-camera tests: a box hull
// with the turret base, the gun, the barrel and the muzzle, a scene camera to designate
// through, and the vehicle shell it fires.

#include "vehicle/VehicleScenes.h"

#include "cameras/Gun_Camera_CS.h"
#include "gunnery/Bullet_Control_CS.h"
#include "gunnery/Bullet_Generator_CS.h"
#include "gunnery/Cannon_Fire_CS.h"
#include "gunnery/Cannon_Vertical_CS.h"
#include "gunnery/Recoil_Brake_CS.h"
#include "gunnery/Turret_Horizontal_CS.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

#include <string>

namespace gunnery_scenes {

using Halvard::Gearwork::Bullet_Control_CS;
using Halvard::Gearwork::Bullet_Generator_CS;
using Halvard::Gearwork::Cannon_Fire_CS;
using Halvard::Gearwork::Cannon_Vertical_CS;
using Halvard::Gearwork::Gun_Camera_CS;
using Halvard::Gearwork::Recoil_Brake_CS;
using Halvard::Gearwork::Turret_Horizontal_CS;

/// Values a test gun is made with; the strings are extra JSON members (", "key": value").
struct GunSpec {
    bool player = true;
    std::string turret{};
    std::string cannon{};
    std::string fire{};
    std::string generator{};
    std::string recoil{};
    /// Local position and Euler angles of the turret base, Euler angles of the gun, as JSON
    /// lists.
    std::string turretPosition = "[0, 1.5, 0]";
    std::string turretRotation = "[0, 0, 0]";
    std::string gunRotation = "[0, 0, 0]";
    /// Muzzle position on the barrel.
    std::string muzzle = "[0, 0, 3]";
    /// Give the gun a gun camera.
    bool gunCamera = false;
    /// The hull: kinematic (it never moves) or free without gravity.
    bool kinematic = true;
};

/// "GunTank": the root with Tank_ID_Control_CS; "MainBody" (2-tonne box on "Tank Body") with
/// a camera script (so that the tank record has one); "MainBody/Turret_Base" 1.5 above the
/// hull's centre → "Cannon_Base" 0.8 ahead → "Barrel_Base" → "BulletGenerator".
inline std::string GunTankJson(const GunSpec& s) {
    // Beside the barrel, below the gun.
    const std::string gunCamera =
        s.gunCamera ? R"(, {"name": "Gun_Camera", "position": [-0.5, 0.3, 0.5], "components": [
              {"type": "Camera", "fieldOfView": 50}, {"type": "Gun_Camera_CS"}]})"
                    : "";
    return std::string(R"({"name": "GunTank", "components": [
        {"type": "Tank_ID_Control_CS", "isPlayer": )") +
           (s.player ? "true" : "false") + R"(}],
      "children": [{"name": "MainBody", "layer": "Tank Body", "position": [0, 1, 0],
        "components": [
          {"type": "Rigidbody", "mass": 2000, "useGravity": false, "isKinematic": )" +
           (s.kinematic ? "true" : "false") + R"(},
          {"type": "BoxCollider", "size": [3, 1.4, 5]},
          {"type": "MainBody_Setting_CS", "tankMass": 2000}],
        "children": [
          {"name": "CamScript", "components": [{"type": "Camera_Distance_CS"}]},
          {"name": "Turret_Base", "position": )" +
           s.turretPosition + R"(, "rotation": )" + s.turretRotation + R"(,
           "components": [{"type": "Turret_Horizontal_CS")" +
           s.turret + R"(}],
           "children": [{"name": "Cannon_Base", "position": [0, 0.3, 0.8], "rotation": )" +
           s.gunRotation + R"(,
             "components": [{"type": "Cannon_Vertical_CS")" +
           s.cannon + R"(}, {"type": "Cannon_Fire_CS")" + s.fire + R"(}],
             "children": [{"name": "Barrel_Base", "components": [{"type": "Recoil_Brake_CS")" +
           s.recoil + R"(}],
               "children": [{"name": "BulletGenerator", "position": )" +
           s.muzzle +
           R"(, "components": [{"type": "Bullet_Generator_CS",
                 "APBulletTemplate": "TestGunShell", "HEBulletTemplate": "TestGunShellHE")" +
           s.generator + R"(}]}]})" + gunCamera + R"(]}]}]}]})";
}

/// The vehicle shells: a light ball under gravity that explodes into "TestGunBlast".
inline const char* kGunShell = R"({"name": "TestGunShell", "components": [
    {"type": "Rigidbody", "mass": 1},
    {"type": "SphereCollider", "radius": 0.1},
    {"type": "Bullet_Control_CS", "Explosion_Object": "TestGunBlast"}]})";
inline const char* kGunShellHe = R"({"name": "TestGunShellHE", "components": [
    {"type": "Rigidbody", "mass": 1},
    {"type": "SphereCollider", "radius": 0.1},
    {"type": "Bullet_Control_CS", "Type": 1, "Explosion_Object": "TestGunBlast"}]})";
inline const char* kGunBlast =
    R"({"name": "TestGunBlast", "components": [{"type": "AutoDestroy", "time": 1}]})";

/// The battle's services with the test gun's templates and a scene camera "Eye" tagged
/// "MainCamera" at (0, 3, -10) looking along +Z.
class GunWorld : public vehicle_scenes::VehicleWorld {
  public:
    explicit GunWorld(uint64_t seed = 1) : VehicleWorld(seed) {
        for (const char* text : {kGunShell, kGunShellHe, kGunBlast}) {
            AddTemplate(text);
        }
        engine::GameObject& eye = world->CreateObject("Eye");
        eye.SetTag("MainCamera");
        eye.transform().SetPosition({0.0f, 3.0f, -10.0f});
        camera = eye.AddComponent<engine::Camera>();
        camera->fieldOfView = 60.0f;
    }

    engine::Camera* camera = nullptr;

    /// Makes the test gun's tank and runs one frame so that everything has started.
    engine::GameObject& MakeGun(const GunSpec& setup) {
        auto templ = AddTemplate(GunTankJson(setup));
        engine::GameObject& tank =
            *world->Instantiate(*templ, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        Frames(1);
        return tank;
    }

    /// A static box (no rigid body) or a box body at a point.
    engine::GameObject& Box(const char* name, const glm::vec3& at, const glm::vec3& size, bool body,
                            int layer = 0) {
        engine::GameObject& box = world->CreateObject(name);
        box.SetLayer(layer);
        box.transform().SetPosition(at);
        box.AddComponent<engine::BoxCollider>()->SetSize(size);
        if (body) {
            auto* rb = box.AddComponent<engine::Rigidbody>();
            rb->SetIsKinematic(true);
        }
        return box;
    }

    /// The screen point of a world point through the scene camera.
    glm::vec2 ScreenOf(const glm::vec3& point) const {
        const glm::vec3 s = camera->WorldToScreenPoint(point);
        return {s.x, s.y};
    }
};

/// The gunnery components of the test gun.
struct Gun {
    explicit Gun(engine::GameObject& tank)
        : turret(&vehicle_scenes::At<Turret_Horizontal_CS>(tank, "MainBody/Turret_Base")),
          cannon(&vehicle_scenes::At<Cannon_Vertical_CS>(tank, "MainBody/Turret_Base/Cannon_Base")),
          fire(&vehicle_scenes::At<Cannon_Fire_CS>(tank, "MainBody/Turret_Base/Cannon_Base")),
          recoil(&vehicle_scenes::At<Recoil_Brake_CS>(
              tank, "MainBody/Turret_Base/Cannon_Base/Barrel_Base")),
          generator(&vehicle_scenes::At<Bullet_Generator_CS>(
              tank, "MainBody/Turret_Base/Cannon_Base/Barrel_Base/BulletGenerator")),
          body(&vehicle_scenes::OnBody<engine::Rigidbody>(tank)) {}

    Turret_Horizontal_CS* turret;
    Cannon_Vertical_CS* cannon;
    Cannon_Fire_CS* fire;
    Recoil_Brake_CS* recoil;
    Bullet_Generator_CS* generator;
    engine::Rigidbody* body;
};

}  // namespace gunnery_scenes
