// A pooled clone's bodies come back as new: same template values, no velocity, not
// kinematic, and the same flight as a clone built new.
#include "physics/PhysicsScenes.h"

#include "platform/core/Json.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/scene/Fields.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts the collisions of this life of its object.
class Bump : public engine::Component {
  public:
    // Nothing in this class sets the count back to zero. The reuse test compares it with the count
    // of a fresh clone, so bumps left over from an earlier life would show there.
    int bumps = 0;

  protected:
    void OnCollisionEnter(const engine::Collision&) override { ++bumps; }
};

// The fin spans z from -0.8 to -0.4 and so sticks out 0.3 beyond the sphere. That makes the ball
// lopsided, and its rotation affects how it lands. The pool size is left out here because
// BallTemplate adds it.
constexpr const char* kBall = R"({
    "name": "Ball",
    "components": [{"type": "Bump"}, {"type": "Rigidbody", "mass": 3.0, "drag": 0.1},
                   {"type": "SphereCollider", "radius": 0.5}],
    "children": [{"name": "Fin", "position": [0, 0, -0.6],
                  "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.4]}]}]
})";

struct Flight {
    std::vector<glm::vec3> positions;
    std::vector<glm::quat> rotations;
    int bumps = 0;
};

// The types must be registered before ParseTemplate, since the template refers to them by name.
// The pool size is written into the parsed JSON, so the fresh and the reused ball differ in
// nothing else.
std::shared_ptr<const engine::Template> BallTemplate(engine::World& world, int pool) {
    engine::RegisterPhysicsTypes(engine::TypeRegistry::Global());
    engine::TypeRegistry::Global().Register<Bump>("Bump");
    std::string error;
    auto data = engine::Json::Parse(kBall, error);
    EXPECT_TRUE(data) << error;
    data->asObject()["pool"] = engine::Value(pool);
    auto templ = world.templates().ParseTemplate("Ball", *data, error);
    EXPECT_TRUE(templ) << error;
    return templ;
}

// Drops the ball from a tilted pose onto the ground and follows it.
Flight Fly(physics_scenes::PhysicsScene& scene, const engine::Template& templ) {
    const glm::quat tilt = glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 0, 1)));
    engine::GameObject* ball = scene.world.Instantiate(templ, glm::vec3(0.5f, 3.0f, 0.0f), tilt);
    auto* body = ball->GetComponent<engine::Rigidbody>();
    // These checks come before the first step, so they see the state the clone was handed over
    // with. The first life leaves a mass of 10 and a kinematic body, which would fail here if
    // carried over.
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FLOAT_EQ(body->mass(), 3.0f);
    Flight flight;
    for (int i = 0; i < 120; ++i) {
        scene.Step();
        flight.positions.push_back(body->position());
        flight.rotations.push_back(body->rotation());
    }
    flight.bumps = ball->GetComponent<Bump>()->bumps;
    return flight;
}

TEST(PoolPhysicsTest, AReusedBodyFliesLikeANewOne) {
    physics_scenes::PhysicsScene freshScene;
    physics_scenes::MakeGround(freshScene.world);
    // The temporary shared_ptr lives until the end of this full expression, so the template stays
    // valid for the whole flight.
    const Flight fresh = Fly(freshScene, *BallTemplate(freshScene.world, 0));
    EXPECT_GT(fresh.bumps, 0);

    physics_scenes::PhysicsScene scene;
    physics_scenes::MakeGround(scene.world);
    auto templ = BallTemplate(scene.world, 1);
    // A first life that leaves the body fast, spinning, heavy, kinematic and frozen.
    engine::GameObject* first = scene.world.Instantiate(*templ, glm::vec3(9, 1, 9), glm::quat());
    scene.Step(30);
    auto* body = first->GetComponent<engine::Rigidbody>();
    body->SetVelocity(glm::vec3(40.0f, 5.0f, 0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f, 9.0f, 0.0f));
    // No step runs between this call and Destroy, so the force is still pending when the clone is
    // given up. If it survived, it would push the next life off course.
    body->AddForce(glm::vec3(0.0f, 500.0f, 0.0f));
    body->SetMass(10.0f);
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    body->SetIsKinematic(true);
    first->transform().Find("Fin")->gameObject().SetActive(false);
    scene.world.Destroy(*first);
    scene.Step();
    // Together with the count of 0 after the flight, this proves that the second life really took
    // the pooled clone. Without both checks, a newly built clone would pass the test too.
    ASSERT_EQ(scene.world.PooledCount(*templ), 1);
    const Flight reused = Fly(scene, *templ);
    EXPECT_EQ(scene.world.PooledCount(*templ), 0);
    EXPECT_EQ(reused.bumps, fresh.bumps);
    ASSERT_EQ(reused.positions.size(), fresh.positions.size());
    for (size_t i = 0; i < fresh.positions.size(); ++i) {
        ASSERT_NEAR(glm::distance(reused.positions[i], fresh.positions[i]), 0.0f, 1e-5f) << i;
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is compared with 1.
        ASSERT_NEAR(std::abs(glm::dot(reused.rotations[i], fresh.rotations[i])), 1.0f, 1e-5f) << i;
    }
}

}  // namespace
