/*
 * Builds the display templates of the catalogue's tanks and inspects the meshes and materials they
 * end up with. Template names are derived from the catalogue, so a new entry there is tested
 * without a change here. Looks are told apart by the addresses of shared meshes and materials, not
 * by their contents, which makes the same pointer mean the same look and also shows whether tanks
 * really share their resources.
 */
#include "GameTestSetup.h"
#include "LogCapture.h"

#include "content/TankModel.h"
#include "platform/core/Json.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The display template of every tank in the catalogue, players first.
std::vector<std::string> ShowcaseNames() {
    std::string error;
    auto catalogue =
        engine::Json::ParseFile(std::filesystem::path(TB_TEST_ASSETS) / "tanks.json", error);
    EXPECT_TRUE(catalogue) << error;
    std::vector<std::string> names;
    if (!catalogue) {
        // The failure is already recorded, and the empty list then fails the size check in the
        // test that uses it.
        return names;
    }
    for (const engine::Value& t : catalogue->Find("tanks")->asArray()) {
        char name[32];
        // Player tanks are numbered by their id with two digits, so id 5 gives ShowcaseTank05.
        // Enemies below are numbered by their place in the list, without padding.
        std::snprintf(name, sizeof name, "ShowcaseTank%02d",
                      static_cast<int>(t.Find("id")->asNumber()));
        names.emplace_back(name);
    }
    for (size_t k = 0; k < catalogue->Find("enemies")->asArray().size(); ++k) {
        names.push_back("EnemyShowcase" + std::to_string(k));
    }
    return names;
}

class TankModelTest : public ::testing::Test {
  protected:
    void SetUp() override { SetUpGameTypes(); }
    // Gives null for a template that cannot be found, after recording the failure, so callers
    // check the result before using it.
    engine::GameObject* Make(const std::string& name) {
        std::string error;
        auto templ = world.templates().FindTemplate(name, error);
        EXPECT_TRUE(templ) << error;
        return templ ? world.Instantiate(*templ) : nullptr;
    }
    engine::World world{{.seed = 1, .assetsRoot = TB_TEST_ASSETS}};
};

// Every tank is dressed completely and looks like no other: its own paint or its own hull,
// a few dozen renderers at most.
TEST_F(TankModelTest, EveryTankHasACompleteDistinctLook) {
    const auto names = ShowcaseNames();
    ASSERT_GE(names.size(), 17u);
    std::set<std::pair<const engine::Material*, const engine::Mesh*>> looks;
    std::set<const engine::Material*> paints;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // A fresh capture for each tank, so that a logged line is blamed on the tank that caused
        // it.
        LogCapture log;
        engine::GameObject* tank = Make(name);
        ASSERT_NE(tank, nullptr);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
        auto* model = tank->GetComponent<TankModel>();
        ASSERT_NE(model, nullptr);
        std::vector<engine::MeshRenderer*> renderers;
        tank->GetComponentsInChildren(renderers);
        EXPECT_EQ(static_cast<int>(renderers.size()), model->rendererCount());
        // A wheeled vehicle (no sprocket) runs on its tyres, without track belts.
        const bool tracked = tank->transform().Find("MainBody/Sprocket_L") != nullptr;
        EXPECT_GE(renderers.size(), tracked ? 15u : 12u);
        EXPECT_LE(renderers.size(), 40u);
        for (const char* part : {"MainBody", "Turret_Base", "Cannon_Base", "Barrel_Base",
                                 "Scroll_Track_L", "Scroll_Track_R"}) {
            // Finding the prefix at position 0 means the name starts with it; both belts are
            // skipped on a wheeled vehicle.
            if (!tracked && std::string(part).rfind("Scroll_Track", 0) == 0) {
                continue;
            }
            // The parts sit at different depths, so the whole tree is searched by name. The search
            // ends at the first object of that name, and one without a renderer leaves the result
            // null and fails below.
            std::vector<engine::Transform*> stack{&tank->transform()};
            engine::MeshRenderer* found = nullptr;
            while (!stack.empty() && found == nullptr) {
                engine::Transform* t = stack.back();
                stack.pop_back();
                if (t->gameObject().name() == part) {
                    found = t->gameObject().GetComponent<engine::MeshRenderer>();
                    break;
                }
                stack.insert(stack.end(), t->children().begin(), t->children().end());
            }
            ASSERT_NE(found, nullptr) << part;
            EXPECT_GT(found->mesh->triangleCount(), 0u) << part;
            if (std::string(part) == "MainBody") {
                // Only the hull's mesh and material stand for the look of the tank.
                looks.insert({found->sharedMaterial.get(), found->mesh.get()});
                paints.insert(found->sharedMaterial.get());
            }
        }
    }
    EXPECT_EQ(looks.size(), names.size());
    // Stricter than the check above: two different hulls in one paint make two looks, but only one
    // paint.
    EXPECT_EQ(paints.size(), names.size());
}

// The belt runs round every wheel of its side: under the road wheels, over the sprocket
// and the idler.
TEST_F(TankModelTest, TrackBeltsWrapTheirWheels) {
    engine::GameObject* tank = Make("ShowcaseTank05");
    ASSERT_NE(tank, nullptr);
    auto* model = tank->GetComponent<TankModel>();
    engine::Transform* body = tank->transform().Find("MainBody");
    for (const char* side : {"Scroll_Track_L", "Scroll_Track_R"}) {
        engine::Transform* track = body->Find(side);
        const auto* belt = track->gameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(belt, nullptr);
        const engine::Bounds& b = belt->mesh->bounds();
        int wheels = 0;
        for (engine::Transform* part : body->children()) {
            // Mesh bounds are in the belt's own space, so the wheel centre is brought there too.
            // Wheels of this side then lie at x near 0, which is how the other side is told apart.
            const glm::vec3 local = track->InverseTransformPoint(part->position());
            const std::string& name = part->gameObject().name();
            const bool isWheel = name.rfind("RoadWheel", 0) == 0 ||
                                 name.rfind("Sprocket", 0) == 0 || name.rfind("Idler", 0) == 0;
            if (!isWheel) {
                continue;
            }
            if (std::abs(local.x) > 0.01f) {
                continue;  // the other side
            }
            ++wheels;
            const float radius = name.rfind("RoadWheel", 0) == 0  ? model->roadWheelRadius
                                 : name.rfind("Sprocket", 0) == 0 ? model->sprocketRadius
                                                                  : model->idlerRadius;
            // The belt must reach below the wheel by its own thickness, with a small allowance for
            // rounding. A wheel of radius 0.4 centred at 0 with a belt of 0.05 needs a lower edge
            // at -0.45 or deeper.
            EXPECT_LE(b.min().y, local.y - radius - model->trackThickness + 1e-3f) << name;
            EXPECT_LE(b.min().z, local.z - radius) << name;
            EXPECT_GE(b.max().z, local.z + radius) << name;
        }
        // Keeps the checks above from passing on no wheels at all. With a sprocket and an idler,
        // six leaves four road wheels.
        EXPECT_GE(wheels, 6) << side;
    }
}

// Two tanks of one look draw with the same meshes and materials.
TEST_F(TankModelTest, TanksOfOneLookShareMeshesAndMaterials) {
    engine::GameObject* a = Make("EnemyShowcase2");
    engine::GameObject* b = Make("EnemyShowcase2");
    ASSERT_TRUE(a && b);
    std::vector<engine::MeshRenderer*> ra;
    std::vector<engine::MeshRenderer*> rb;
    a->GetComponentsInChildren(ra);
    b->GetComponentsInChildren(rb);
    // Renderers are compared by position in the list, so equal lengths are needed before the
    // second list is indexed.
    ASSERT_EQ(ra.size(), rb.size());
    std::set<const engine::Mesh*> meshes;
    for (size_t i = 0; i < ra.size(); ++i) {
        // The pointers are compared: two meshes of equal shape would still fail.
        EXPECT_EQ(ra[i]->mesh.get(), rb[i]->mesh.get());
        EXPECT_EQ(ra[i]->sharedMaterial.get(), rb[i]->sharedMaterial.get());
        meshes.insert(ra[i]->mesh.get());
    }
    // The wheels of a side are one mesh: hull, turret, mantlet, gun, road wheel, sprocket,
    // idler and belt make eight.
    EXPECT_EQ(meshes.size(), 8u);
}

}  // namespace
