#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {

class Camera;
class Material;
class Mesh;
class Transform;

/// The renderer's load test at the size of a battle, built from plain meshes when created:
/// tank-like groups (hull, turret, gun, road wheels and two loops of track pieces that move
/// every frame) driving circles around a village of houses, walls and rocks, with its own
/// camera and sun. Needs nothing of the game.
class BattleScaleScene : public Component {
  public:
    /// Tank-like groups driving round the village.
    int tanks = 10;
    /// Road wheels on each side of a tank.
    int wheelsPerSide = 8;
    /// Track pieces in each of a tank's two loops.
    int trackPiecesPerSide = 80;
    /// Houses (each a body and a roof) in a grid in the middle.
    int buildings = 60;
    /// Wall segments on a ring round the village.
    int walls = 100;
    /// Rocks scattered in the fields beyond.
    int rocks = 100;
    /// Village objects are marked static, so they are merged into static batches.
    bool staticVillage = true;
    /// Road wheels and track pieces get simpler meshes for far away.
    bool detailMeshes = true;
    /// Tanks drive and their tracks run; false keeps a still picture.
    bool driving = true;
    /// Degrees per second the camera circles the village (0: it stays).
    float cameraOrbitSpeed = 0.0f;
    /// Seed of the village's layout and the tanks' colours and circles.
    int seed = 11;

    /// The fields data files may set.
    static void DeclareFields(FieldList<BattleScaleScene>& f);

    /// Mesh renderers the scene made.
    int rendererCount() const { return rendererCount_; }
    /// The scene's own camera (tagged "MainCamera").
    Camera* camera() const { return camera_; }
    /// Places the camera at an angle (degrees) on its circle around the village.
    void SetCameraAngle(float degrees);
    /// Moves the tanks and their tracks on by `seconds` (called by Update while driving).
    void Advance(float seconds);

  protected:
    void Awake() override;
    void Update() override;

  private:
    struct Tank {
        Transform* root = nullptr;
        Transform* turret = nullptr;
        std::vector<Transform*> wheels;
        std::vector<Transform*> track;
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        float angle = 0.0f;
        /// Radians per second around the circle (negative: the other way).
        float turnRate = 0.0f;
        float trackTravel = 0.0f;
        float wheelSpin = 0.0f;
    };
    struct Palette;

    void BuildTank(const Palette& p, const glm::vec3& center, float radius, float angle,
                   float turnRate, const glm::vec4& paint);
    void BuildVillage(const Palette& p);
    GameObject& Part(Transform* parent, const char* name, const std::shared_ptr<Mesh>& mesh,
                     const std::shared_ptr<Material>& material, const glm::vec3& position,
                     const glm::vec3& euler, const glm::vec3& scale, const glm::vec4& tint);
    void PlaceTank(Tank& tank) const;
    void PlaceTrack(Tank& tank) const;

    std::vector<Tank> tanks_;
    Camera* camera_ = nullptr;
    float cameraAngle_ = 0.0f;
    int rendererCount_ = 0;
};

}  // namespace engine
