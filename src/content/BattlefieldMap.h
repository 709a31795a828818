#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
}  // namespace engine

/// Builds the battle map at creation from seeded parameters: a square height-field terrain
/// of rolling hills inside a rising ridge (mesh, collider and an invisible fence along the
/// ridge's foot), a village of houses along two crossing streets, woods, scattered rocks, and the
/// block walls described by the "Walls/*" children (each with a Wall_Builder_CS). The
/// children of "SpawnPoints" keep their x and z; the ground around each is levelled and
/// the point is set just above it. A "FlatGround*" child levels the ground under its own
/// children and is set on it (a parade ground for a showroom). Trees, rocks and houses keep
/// clear of all of these.
class BattlefieldMap : public engine::Component {
  public:
    int seed = 7;
    /// Side of the square map, metres, and the spacing of the height samples.
    float size = 480.0f;
    float cellSize = 3.0f;
    /// Height of the hills, and of the ridge around the edge and its width.
    float hillHeight = 14.0f;
    float ridgeHeight = 34.0f;
    float ridgeWidth = 70.0f;
    /// Village centre (x, z), radius and number of houses.
    glm::vec2 villageCenter{40.0f, 40.0f};
    float villageRadius = 48.0f;
    int houseCount = 12;
    /// Angle of the village's main street, degrees about the vertical.
    float streetAngle = 20.0f;
    int treeCount = 90;
    int rockCount = 70;
    /// Levelled radius around each spawn point, and how high above the ground it is set.
    float spawnFlatRadius = 14.0f;
    float spawnHeight = 0.8f;

    static void DeclareFields(engine::FieldList<BattlefieldMap>& f);

    /// Ground height at world (x, z) once the map is built (0 before).
    float HeightAt(float x, float z) const;
    /// Number of scene objects the map made.
    int objectsMade() const { return objectsMade_; }

  protected:
    void Awake() override;

  private:
    // A levelled area: a disc (radius) or, when halfSize is set, a rectangle.
    struct Flat {
        glm::vec2 center;
        float radius;
        glm::vec2 halfSize;
        float yaw;
        float height;
        float falloff;
    };
    float NaturalHeight(float x, float z) const;
    float ShapedHeight(float x, float z) const;
    // True when (x, z) is clear of spawn areas, the village, walls and flat ground.
    bool IsOpen(float x, float z, float margin) const;
    void CollectFlats();
    void BuildTerrain();
    void BuildBoundary();
    void BuildVillage();
    void BuildWalls();
    void BuildWoods();
    void BuildRocks();
    engine::GameObject& Make(const char* name, engine::Transform& parent);
    // A renderer for a piece of scenery that never moves (ground, house, tree, rock).
    engine::MeshRenderer* Scenery(engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh,
                                  std::shared_ptr<engine::Material> material);

    std::vector<Flat> flats_;
    std::vector<float> heights_;
    int samples_ = 0;
    float half_ = 0.0f;
    int objectsMade_ = 0;
};
