/*
 * Checks which pairs of layers collide, first by reading the matrix of a bare PhysicsWorld, then
 * by watching balls and the ground in a running scene. The parameterized cases replay a list of
 * IgnoreLayerCollision calls and read one pair back, so they need no simulation. The contact tests
 * judge by height: a ball that collides rests with its centre one radius above the ground, and one
 * that is ignored sinks below it. The project-wide LayerTable is shared by the whole process, so
 * its test must fill it before the world is made and empty it again for later worlds.
 */
#include "physics/PhysicsScenes.h"

#include "core/Layers.h"
#include "platform/core/Json.h"
#include "platform/scene/LayerTable.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using engine::PhysicsWorld;
using physics_scenes::PhysicsScene;

// One run of the parameterized test: the steps are applied in list order to a new world, then the
// pair a, b is read. The name becomes part of the gtest name, so it must be unique and hold only
// letters, digits and underscores.
struct MatrixCase {
    const char* name;
    std::vector<std::tuple<int, int, bool>> steps;  // a, b, ignore
    int a;
    int b;
    bool ignoredAtEnd;
};

class LayerMatrix : public testing::TestWithParam<MatrixCase> {};

// A later step for a pair must replace an earlier one, whichever way round the two layers are
// given.
TEST_P(LayerMatrix, FinalStateFollowsTheLastStep) {
    PhysicsWorld physics;
    for (const auto& [a, b, ignore] : GetParam().steps) {
        physics.IgnoreLayerCollision(a, b, ignore);
    }
    EXPECT_EQ(physics.GetIgnoreLayerCollision(GetParam().a, GetParam().b), GetParam().ignoredAtEnd);
    // The matrix is symmetric.
    EXPECT_EQ(physics.GetIgnoreLayerCollision(GetParam().b, GetParam().a), GetParam().ignoredAtEnd);
}

// The tank set-up sequence of the game's layers: running gear and bodies collide with 0..11,
// then gear/gear and gear/body are ignored, then the no-collision layer ignores 0..11.
constexpr int kWheels = Layers::Wheels;
constexpr int kNoCollision = Layers::NoCollision;
constexpr int kBody = Layers::TankBody;

// The order matters, because later entries overrule earlier ones. Wheels against body is set to
// collide when l reaches kBody in the first loop, and is ignored only by the entry after it; with
// the two swapped, the pair would end up colliding.
std::vector<std::tuple<int, int, bool>> TankSequence() {
    std::vector<std::tuple<int, int, bool>> s;
    // The bound is inclusive, so body against body gets its own entry here. No later entry names
    // that pair, which is why it still collides at the end.
    for (int l = 0; l <= kBody; ++l) {
        s.emplace_back(kWheels, l, false);
        s.emplace_back(kBody, l, false);
    }
    s.emplace_back(kWheels, kWheels, true);
    s.emplace_back(kWheels, kBody, true);
    // This has to come last: it overrules the first loop, which made wheels and body collide with
    // the no-collision layer as well. It stops at kBody, so layer 12 keeps its default.
    for (int l = 0; l <= kBody; ++l) {
        s.emplace_back(kNoCollision, l, true);
    }
    return s;
}

// The case without steps pins the default, which is that a pair collides. The tank cases all
// replay the same sequence and differ only in the pair they read.
INSTANTIATE_TEST_SUITE_P(
    Sequences, LayerMatrix,
    testing::Values(
        MatrixCase{"Default", {}, Layers::Water, Layers::UI, false},
        MatrixCase{"IgnoreThenCollide",
                   {{kWheels, kNoCollision, true}, {kNoCollision, kWheels, false}},
                   kWheels,
                   kNoCollision,
                   false},
        MatrixCase{
            "CollideThenIgnore", {{kBody, kBody, false}, {kBody, kBody, true}}, kBody, kBody, true},
        MatrixCase{"SelfEndsColliding",
                   {{kBody, kBody, true}, {kBody, kBody, false}},
                   kBody,
                   kBody,
                   false},
        MatrixCase{"Tank_Wheels_Wheels", TankSequence(), kWheels, kWheels, true},
        MatrixCase{"Tank_Wheels_Body", TankSequence(), kWheels, kBody, true},
        MatrixCase{"Tank_Wheels_Default", TankSequence(), kWheels, Layers::Default, false},
        MatrixCase{"Tank_Body_Body", TankSequence(), kBody, kBody, false},
        MatrixCase{"Tank_NoCollision_NoCollision", TankSequence(), kNoCollision, kNoCollision,
                   true},
        MatrixCase{"Tank_NoCollision_Body", TankSequence(), kNoCollision, kBody, true},
        MatrixCase{"Tank_NoCollision_12", TankSequence(), kNoCollision, 12, false}),
    [](const testing::TestParamInfo<MatrixCase>& info) { return info.param.name; });

// The project-wide pair table is copied when a world starts; later changes to it are for
// worlds made afterwards.
TEST(LayerMatrixStart, ProjectPairsApplyWhenTheWorldStarts) {
    std::string error;
    auto settings = engine::Json::Parse(R"({"ignoredLayerPairs": [["Water", "UI"]]})", error);
    ASSERT_TRUE(settings && engine::LayerTable::Global().Load(*settings, error)) << error;
    PhysicsScene scene;
    // Loading an empty object clears the global table before the checks. The scene must therefore
    // answer from its own copy, while the PhysicsWorld made below starts without the pair.
    ASSERT_TRUE(engine::LayerTable::Global().Load(engine::Value::Object{}, error));
    EXPECT_TRUE(scene.physics->GetIgnoreLayerCollision(Layers::Water, Layers::UI));
    EXPECT_TRUE(scene.physics->GetIgnoreLayerCollision(Layers::UI, Layers::Water));
    EXPECT_FALSE(scene.physics->GetIgnoreLayerCollision(Layers::Water, Layers::Water));
    EXPECT_FALSE(PhysicsWorld().GetIgnoreLayerCollision(Layers::Water, Layers::UI));
    // And contacts follow it.
    physics_scenes::MakeGround(scene.world).SetLayer(Layers::UI);
    engine::GameObject& ball = scene.world.CreateObject("Ball");
    ball.SetLayer(Layers::Water);
    ball.transform().SetPosition(glm::vec3(0.0f, 1.0f, 0.0f));
    ball.AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    auto* body = ball.AddComponent<engine::Rigidbody>();
    scene.Step(60);
    EXPECT_LT(body->position().y, -2.0f);
}

TEST(LayerMatrixContacts, IgnoredLayersPassThroughAndOthersCollide) {
    PhysicsScene scene;
    scene.physics->IgnoreLayerCollision(kWheels, kNoCollision);
    engine::GameObject& ground = physics_scenes::MakeGround(scene.world);
    ground.SetLayer(kNoCollision);
    // Each ball starts with its lowest point 0.5 above the ground. The x positions are 5 apart, so
    // the two balls cannot touch each other and only the ground decides where they end.
    auto drop = [&](int layer, float x) {
        engine::GameObject& ball = scene.world.CreateObject("Ball");
        ball.SetLayer(layer);
        ball.transform().SetPosition(glm::vec3(x, 1.0f, 0.0f));
        ball.AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        return ball.AddComponent<engine::Rigidbody>();
    };
    engine::Rigidbody* ignored = drop(kWheels, 0.0f);
    engine::Rigidbody* colliding = drop(kBody, 5.0f);
    scene.Step(60);
    EXPECT_LT(ignored->position().y, -2.0f);
    EXPECT_NEAR(colliding->position().y, 0.5f, 0.05f);
}

TEST(LayerMatrixContacts, LayerChangedAtRunTimeTakesEffect) {
    PhysicsScene scene;
    scene.physics->IgnoreLayerCollision(0, 12);
    physics_scenes::MakeGround(scene.world);
    engine::GameObject& ball = scene.world.CreateObject("Ball");
    // At this height the ball already touches the ground, so the layer change has to end a contact
    // that is under way, not just prevent a new one.
    ball.transform().SetPosition(glm::vec3(0.0f, 0.5f, 0.0f));
    ball.AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    auto* body = ball.AddComponent<engine::Rigidbody>();
    scene.Step(20);
    EXPECT_NEAR(body->position().y, 0.5f, 0.05f);
    ball.SetLayer(12);
    scene.Step(40);
    EXPECT_LT(body->position().y, -1.0f);
}

}  // namespace
