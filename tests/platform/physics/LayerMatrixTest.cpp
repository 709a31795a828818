#include "physics/PhysicsScenes.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using engine::PhysicsWorld;
using physics_scenes::PhysicsScene;

struct MatrixCase {
    const char* name;
    std::vector<std::tuple<int, int, bool>> steps;  // a, b, ignore
    int a;
    int b;
    bool ignoredAtEnd;
};

class LayerMatrix : public testing::TestWithParam<MatrixCase> {};

TEST_P(LayerMatrix, FinalStateFollowsTheLastStep) {
    PhysicsWorld physics;
    for (const auto& [a, b, ignore] : GetParam().steps) {
        physics.IgnoreLayerCollision(a, b, ignore);
    }
    EXPECT_EQ(physics.GetIgnoreLayerCollision(GetParam().a, GetParam().b), GetParam().ignoredAtEnd);
    // The matrix is symmetric.
    EXPECT_EQ(physics.GetIgnoreLayerCollision(GetParam().b, GetParam().a), GetParam().ignoredAtEnd);
}

// The tank set-up sequence: 9 and 11 collide with 0..11, then 9/9 and 9/11 are ignored,
// then 10 ignores 0..11.
std::vector<std::tuple<int, int, bool>> TankSequence() {
    std::vector<std::tuple<int, int, bool>> s;
    for (int l = 0; l <= 11; ++l) {
        s.emplace_back(9, l, false);
        s.emplace_back(11, l, false);
    }
    s.emplace_back(9, 9, true);
    s.emplace_back(9, 11, true);
    for (int l = 0; l <= 11; ++l) {
        s.emplace_back(10, l, true);
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, LayerMatrix,
    testing::Values(
        MatrixCase{"Default", {}, 3, 7, false},
        MatrixCase{"IgnoreThenCollide", {{9, 10, true}, {10, 9, false}}, 9, 10, false},
        MatrixCase{"CollideThenIgnore", {{11, 11, false}, {11, 11, true}}, 11, 11, true},
        MatrixCase{"SelfEndsColliding", {{11, 11, true}, {11, 11, false}}, 11, 11, false},
        MatrixCase{"Tank_9_9", TankSequence(), 9, 9, true},
        MatrixCase{"Tank_9_11", TankSequence(), 9, 11, true},
        MatrixCase{"Tank_9_0", TankSequence(), 9, 0, false},
        MatrixCase{"Tank_11_11", TankSequence(), 11, 11, false},
        MatrixCase{"Tank_10_10", TankSequence(), 10, 10, true},
        MatrixCase{"Tank_10_11", TankSequence(), 10, 11, true},
        MatrixCase{"Tank_10_12", TankSequence(), 10, 12, false}),
    [](const testing::TestParamInfo<MatrixCase>& info) { return info.param.name; });

TEST(LayerMatrixContacts, IgnoredLayersPassThroughAndOthersCollide) {
    PhysicsScene scene;
    scene.physics->IgnoreLayerCollision(9, 10);
    engine::GameObject& ground = physics_scenes::MakeGround(scene.world);
    ground.SetLayer(10);
    auto drop = [&](int layer, float x) {
        engine::GameObject& ball = scene.world.CreateObject("Ball");
        ball.SetLayer(layer);
        ball.transform().SetPosition(glm::vec3(x, 1.0f, 0.0f));
        ball.AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        return ball.AddComponent<engine::Rigidbody>();
    };
    engine::Rigidbody* ignored = drop(9, 0.0f);
    engine::Rigidbody* colliding = drop(11, 5.0f);
    scene.Step(60);
    EXPECT_LT(ignored->position().y, -2.0f);
    EXPECT_NEAR(colliding->position().y, 0.5f, 0.05f);
}

TEST(LayerMatrixContacts, LayerChangedAtRunTimeTakesEffect) {
    PhysicsScene scene;
    scene.physics->IgnoreLayerCollision(0, 12);
    physics_scenes::MakeGround(scene.world);
    engine::GameObject& ball = scene.world.CreateObject("Ball");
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
