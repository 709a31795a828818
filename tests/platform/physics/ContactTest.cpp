#include "physics/PhysicsScenes.h"

#include "platform/physics/Collision.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Collider;
using engine::Collision;
using physics_scenes::PhysicsScene;

// Records the contact hooks it receives.
class Recorder : public engine::Component {
  public:
    std::vector<const Collider*> collisions;
    std::vector<glm::vec3> normals;
    std::vector<const Collider*> triggers;
    std::function<void(const Collision&)> onCollision;

  protected:
    void OnCollisionEnter(const Collision& collision) override {
        collisions.push_back(collision.collider);
        normals.push_back(collision.contactCount > 0 ? collision.contacts[0].normal
                                                     : glm::vec3(0.0f));
        if (onCollision) {
            onCollision(collision);
        }
    }
    void OnTriggerEnter(Collider& other) override { triggers.push_back(&other); }
};

class Contacts : public testing::Test {
  protected:
    Contacts() : ground(physics_scenes::MakeGround(scene.world)) {
        groundRecorder = ground.AddComponent<Recorder>();
    }

    // A body at `position` whose sphere collider sits on a child object.
    engine::Rigidbody* MakeBall(const glm::vec3& position, Recorder** bodyRec,
                                Recorder** colliderRec) {
        engine::GameObject& root = scene.world.CreateObject("Ball");
        root.transform().SetPosition(position);
        auto* body = root.AddComponent<engine::Rigidbody>();
        engine::GameObject& shape = scene.world.CreateObject("Shape", &root.transform());
        shape.AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        *bodyRec = root.AddComponent<Recorder>();
        *colliderRec = shape.AddComponent<Recorder>();
        return body;
    }

    PhysicsScene scene;
    engine::GameObject& ground;
    Recorder* groundRecorder;
};

TEST_F(Contacts, BothObjectsOfTheStruckSideGetOneEnterPerTouch) {
    Recorder* bodyRec;
    Recorder* colliderRec;
    MakeBall(glm::vec3(0, 2, 0), &bodyRec, &colliderRec);
    scene.Step(100);  // falls, lands, rests
    ASSERT_EQ(bodyRec->collisions.size(), 1u);
    ASSERT_EQ(colliderRec->collisions.size(), 1u);
    ASSERT_EQ(groundRecorder->collisions.size(), 1u);
    EXPECT_EQ(bodyRec->collisions[0], ground.GetComponent<engine::BoxCollider>());
    EXPECT_EQ(groundRecorder->collisions[0], colliderRec->gameObject().GetComponent<Collider>());
    // Normals point from the other side toward the receiver.
    EXPECT_GT(bodyRec->normals[0].y, 0.9f);
    EXPECT_LT(groundRecorder->normals[0].y, -0.9f);
}

TEST_F(Contacts, RollingDoesNotStartTouchingAgain) {
    Recorder* bodyRec;
    Recorder* colliderRec;
    engine::Rigidbody* ball = MakeBall(glm::vec3(0, 0.5f, 0), &bodyRec, &colliderRec);
    ball->SetMaxAngularVelocity(100.0f);
    ball->SetVelocity(glm::vec3(6, 0, 0));
    ball->SetAngularVelocity(glm::vec3(0, 0, -12));
    scene.Step(100);
    EXPECT_GT(ball->position().x, 5.0f);
    EXPECT_EQ(bodyRec->collisions.size(), 1u);
}

TEST_F(Contacts, BouncesStartTouchingEachTime) {
    Recorder* bodyRec;
    Recorder* colliderRec;
    MakeBall(glm::vec3(0, 3, 0), &bodyRec, &colliderRec);
    ground.GetComponent<engine::BoxCollider>()->SetBounciness(1.0f);
    colliderRec->gameObject().GetComponent<Collider>()->SetBounciness(1.0f);
    scene.Step(150);
    EXPECT_GE(bodyRec->collisions.size(), 2u);
}

TEST_F(Contacts, TriggersReportEnterAndDoNotStopBodies) {
    engine::GameObject& zone = scene.world.CreateObject("Zone");
    zone.transform().SetPosition(glm::vec3(0, 3, 0));
    auto* zoneBox = zone.AddComponent<engine::BoxCollider>();
    zoneBox->SetSize(glm::vec3(4, 1, 4));
    zoneBox->SetIsTrigger(true);
    auto* zoneRec = zone.AddComponent<Recorder>();
    Recorder* bodyRec;
    Recorder* colliderRec;
    engine::Rigidbody* ball = MakeBall(glm::vec3(0, 6, 0), &bodyRec, &colliderRec);
    scene.Step(100);
    EXPECT_NEAR(ball->position().y, 0.5f, 0.05f);
    ASSERT_EQ(zoneRec->triggers.size(), 1u);
    EXPECT_EQ(zoneRec->triggers[0], colliderRec->gameObject().GetComponent<Collider>());
    ASSERT_EQ(bodyRec->triggers.size(), 1u);
    EXPECT_EQ(bodyRec->triggers[0], zoneBox);
    EXPECT_TRUE(zoneRec->collisions.empty());
}

TEST_F(Contacts, DestroyingAndDisablingInsideAHandlerIsSafe) {
    Recorder* bodyRec;
    Recorder* colliderRec;
    Recorder* otherBody;
    Recorder* otherCollider;
    MakeBall(glm::vec3(0, 1, 0), &bodyRec, &colliderRec);
    MakeBall(glm::vec3(3, 1, 0), &otherBody, &otherCollider);
    int calls = 0;
    engine::Ref<engine::GameObject> first(&bodyRec->gameObject());
    bodyRec->onCollision = [&](const Collision&) {
        ++calls;
        scene.world.Destroy(bodyRec->gameObject());
        otherBody->gameObject().SetActive(false);
        ground.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    };
    scene.Step(60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(first);
}

}  // namespace
