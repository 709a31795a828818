#include "GameTestSetup.h"

#include "content/BattlefieldMap.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The battle map as the battle scene embeds it, built in a world with physics.
class BattlefieldMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUpGameTypes();
        physics = &world.AddSystem(std::make_unique<engine::PhysicsWorld>());
        std::string error;
        auto templ = world.templates().FindTemplate("Battlefield", error);
        ASSERT_TRUE(templ) << error;
        root = world.Instantiate(*templ);
        ASSERT_NE(root, nullptr);
        map = root->GetComponent<BattlefieldMap>();
        ASSERT_NE(map, nullptr);
    }

    std::vector<engine::Transform*> SpawnPoints() const {
        engine::Transform* points = root->transform().Find("SpawnPoints");
        return points ? points->children() : std::vector<engine::Transform*>{};
    }

    engine::World world{{.seed = 1, .assetsRoot = TB_TEST_ASSETS}};
    engine::PhysicsWorld* physics = nullptr;
    engine::GameObject* root = nullptr;
    BattlefieldMap* map = nullptr;
};

// Tanks start on open, level ground just above it, spread over the whole map, with nothing
// built or grown within reach.
TEST_F(BattlefieldMapTest, SpawnPointsStandOnOpenLevelGroundSpreadOverTheMap) {
    const auto points = SpawnPoints();
    ASSERT_GE(points.size(), 10u);
    std::vector<engine::Collider*> near;
    for (engine::Transform* point : points) {
        SCOPED_TRACE(point->gameObject().name());
        const glm::vec3 p = point->position();
        engine::RaycastHit hit;
        ASSERT_TRUE(physics->Raycast(p, {0, -1, 0}, hit, 20.0f));
        EXPECT_NE(dynamic_cast<engine::TerrainCollider*>(hit.collider), nullptr);
        EXPECT_NEAR(hit.distance, map->spawnHeight, 0.05f);
        for (float dx : {-8.0f, 0.0f, 8.0f}) {
            for (float dz : {-8.0f, 0.0f, 8.0f}) {
                EXPECT_NEAR(map->HeightAt(p.x + dx, p.z + dz), hit.point.y, 0.25f);
            }
        }
        physics->OverlapSphere(hit.point + glm::vec3(0, 2, 0), 9.0f, engine::kAllLayers, near);
        for (engine::Collider* c : near) {
            EXPECT_NE(dynamic_cast<engine::TerrainCollider*>(c), nullptr)
                << c->gameObject().name() << " stands at a spawn point";
        }
        for (engine::Transform* other : points) {
            if (other != point) {
                EXPECT_GT(glm::distance(glm::vec2(p.x, p.z),
                                        glm::vec2(other->position().x, other->position().z)),
                          60.0f);
            }
        }
    }
}

// From the middle, every way out runs into the fence at the foot of the ridge, where the
// walkable area ends: no tank gets onto the slope beyond.
TEST_F(BattlefieldMapTest, TheFenceKeepsTanksOnTheMap) {
    const float half = map->size * 0.5f;
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) / 16.0f * 6.2832f;
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        const glm::vec3 from(0.0f, map->HeightAt(0.0f, 0.0f) + 1.0f, 0.0f);
        std::vector<engine::RaycastHit> hits;
        physics->RaycastAll(from, dir, hits, half * 1.5f);
        bool fenced = false;
        for (const engine::RaycastHit& hit : hits) {
            if (hit.collider->gameObject().name() == "Fence") {
                fenced = true;
                EXPECT_NEAR(std::max(std::abs(hit.point.x), std::abs(hit.point.z)),
                            half - map->ridgeWidth, 0.05f);
            }
        }
        EXPECT_TRUE(fenced) << "direction " << k;
    }
}

// The map is a place, not a crowd: a few hundred objects whose look comes from a handful of
// shared meshes and materials, so the renderer can draw alike things together.
TEST_F(BattlefieldMapTest, HundredsOfObjectsShareAFewMeshesAndMaterials) {
    std::vector<engine::MeshRenderer*> renderers;
    root->GetComponentsInChildren(renderers);
    std::set<const engine::Mesh*> meshes;
    std::set<const engine::Material*> materials;
    int houses = 0;
    int trees = 0;
    int rocks = 0;
    for (engine::MeshRenderer* r : renderers) {
        meshes.insert(r->mesh.get());
        materials.insert(r->sharedMaterial.get());
        const std::string& name = r->gameObject().name();
        houses += name == "House";
        trees += name == "Tree";
        rocks += name == "Rock";
    }
    EXPECT_GT(map->objectsMade(), 200);
    EXPECT_LT(map->objectsMade(), 1000);
    EXPECT_EQ(houses, map->houseCount);
    EXPECT_EQ(trees, map->treeCount);
    EXPECT_EQ(rocks, map->rockCount);
    EXPECT_LE(meshes.size(), 24u);
    EXPECT_LE(materials.size(), 10u);
}

// The block walls become loose blocks with rigid bodies that stand until something hits them.
TEST_F(BattlefieldMapTest, BlockWallsStandOnTheirOwn) {
    std::vector<engine::Rigidbody*> blocks;
    root->transform().Find("Walls")->gameObject().GetComponentsInChildren(blocks);
    ASSERT_GT(blocks.size(), 50u);
    std::vector<glm::vec3> start;
    for (engine::Rigidbody* b : blocks) {
        EXPECT_EQ(b->gameObject().name(), "Block(Work)");
        start.push_back(b->transform().position());
    }
    for (int frame = 0; frame < 120; ++frame) {
        world.Frame(1.0f / 60.0f);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_LT(glm::distance(blocks[i]->transform().position(), start[i]), 0.05f)
            << blocks[i]->transform().parent()->gameObject().name();
    }
}

// The same seed builds the same ground; another seed another.
TEST_F(BattlefieldMapTest, TheSeedDecidesTheGround) {
    engine::World again{{.seed = 2, .assetsRoot = TB_TEST_ASSETS}};
    again.AddSystem(std::make_unique<engine::PhysicsWorld>());
    std::string error;
    auto* copy = again.Instantiate(*again.templates().FindTemplate("Battlefield", error))
                     ->GetComponent<BattlefieldMap>();
    auto& other = again.CreateObject("Other");
    other.SetActive(false);
    auto* reseeded = other.AddComponent<BattlefieldMap>();
    reseeded->seed = map->seed + 1;
    other.SetActive(true);
    int differ = 0;
    for (float x = -150.0f; x <= 150.0f; x += 50.0f) {
        for (float z = -150.0f; z <= 150.0f; z += 50.0f) {
            EXPECT_FLOAT_EQ(copy->HeightAt(x, z), map->HeightAt(x, z));
            differ += std::abs(reseeded->HeightAt(x, z) - map->HeightAt(x, z)) > 0.5f;
        }
    }
    EXPECT_GT(differ, 10);
}

}  // namespace
