/*
 * Lets simulated bodies meet and reads back which components heard of the touch, how often, and
 * which collider they were told of. The fixture supplies a ground box; each test places its
 * bodies, steps the world, and then compares the recorded pointers and counts. A ball keeps its
 * collider on a child of the object that holds the body, with a recorder on both, so a report that
 * reaches only one of the two levels shows up as a missing entry.
 */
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
    // Entry i here and entry i of `normals` come from the same call. The pointers serve only for
    // identity checks.
    std::vector<const Collider*> collisions;
    std::vector<glm::vec3> normals;
    std::vector<const Collider*> triggers;
    // Optional extra reaction, run at the end of each collision enter.
    std::function<void(const Collision&)> onCollision;

  protected:
    void OnCollisionEnter(const Collision& collision) override {
        collisions.push_back(collision.collider);
        // A collision without contact points records a zero normal, which keeps the two lists the
        // same length.
        normals.push_back(collision.contactCount > 0 ? collision.contacts[0].normal
                                                     : glm::vec3(0.0f));
        // Must stay the last step: the callback may destroy this object, so no member is touched
        // after it returns.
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

    // Declared before `ground`, which is built from `scene.world`: members are initialised in
    // declaration order.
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
    // The ground is told of the collider on the child, since the body's own object carries none.
    EXPECT_EQ(groundRecorder->collisions[0], colliderRec->gameObject().GetComponent<Collider>());
    // Normals point from the other side toward the receiver.
    EXPECT_GT(bodyRec->normals[0].y, 0.9f);
    EXPECT_LT(groundRecorder->normals[0].y, -0.9f);
}

TEST_F(Contacts, RollingDoesNotStartTouchingAgain) {
    Recorder* bodyRec;
    Recorder* colliderRec;
    engine::Rigidbody* ball = MakeBall(glm::vec3(0, 0.5f, 0), &bodyRec, &colliderRec);
    // Raised before the spin is set, so that the 12 below fits under the limit.
    ball->SetMaxAngularVelocity(100.0f);
    ball->SetVelocity(glm::vec3(6, 0, 0));
    // Matches the speed for rolling without slipping: 12 rad/s times the radius 0.5 is 6, and
    // turning about -Z carries the ball towards +X. The contact point keeps moving over both
    // surfaces, yet it must count as one touch.
    ball->SetAngularVelocity(glm::vec3(0, 0, -12));
    scene.Step(100);
    EXPECT_GT(ball->position().x, 5.0f);
    EXPECT_EQ(bodyRec->collisions.size(), 1u);
}

TEST_F(Contacts, BouncesStartTouchingEachTime) {
    Recorder* bodyRec;
    Recorder* colliderRec;
    MakeBall(glm::vec3(0, 3, 0), &bodyRec, &colliderRec);
    // Both sides get 1, so averaging, multiplying or taking the smaller or larger value all give a
    // full bounce.
    ground.GetComponent<engine::BoxCollider>()->SetBounciness(1.0f);
    colliderRec->gameObject().GetComponent<Collider>()->SetBounciness(1.0f);
    scene.Step(150);
    EXPECT_GE(bodyRec->collisions.size(), 2u);
}

TEST_F(Contacts, TriggersReportEnterAndDoNotStopBodies) {
    engine::GameObject& zone = scene.world.CreateObject("Zone");
    zone.transform().SetPosition(glm::vec3(0, 3, 0));
    auto* zoneBox = zone.AddComponent<engine::BoxCollider>();
    // Spans y = 2.5 to 3.5, right in the path of a ball dropped from y = 6.
    zoneBox->SetSize(glm::vec3(4, 1, 4));
    zoneBox->SetIsTrigger(true);
    auto* zoneRec = zone.AddComponent<Recorder>();
    Recorder* bodyRec;
    Recorder* colliderRec;
    engine::Rigidbody* ball = MakeBall(glm::vec3(0, 6, 0), &bodyRec, &colliderRec);
    scene.Step(100);
    // Resting on the ground at its own radius shows that the ball fell through the zone.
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
    // Same height as the first ball, so both are due to land together and the handler acts while
    // the other touch is still fresh.
    MakeBall(glm::vec3(3, 1, 0), &otherBody, &otherCollider);
    int calls = 0;
    // Tells afterwards whether the object is gone; `bodyRec` must not be read once the handler has
    // destroyed its owner.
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

// A fast body is caught by the continuous sweep, whose contacts name no child of the struck
// compound: the collision still names the child it reached, not the compound's first one.
TEST_F(Contacts, AFastBodyStrikingACompoundNamesTheChildItReached) {
    engine::GameObject& hull = scene.world.CreateObject("Hull");
    hull.transform().SetPosition({0.0f, 10.0f, 0.0f});
    auto* body = hull.AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    // 20,000 times the mass of a shell, so the hits hardly move the hull.
    body->SetMass(2000.0f);
    std::vector<const Collider*> sides;
    for (const float x : {-1.5f, 1.5f}) {
        engine::GameObject& side =
            scene.world.CreateObject(x < 0.0f ? "Left" : "Right", &hull.transform());
        side.transform().SetLocalPosition({x, 0.0f, 0.0f});
        auto* box = side.AddComponent<engine::BoxCollider>();
        box->SetSize({0.1f, 1.0f, 4.0f});
        sides.push_back(box);
    }
    // One shell from each side, 250 units a second: several units a step.
    std::vector<Recorder*> shells;
    for (const float from : {-1.0f, 1.0f}) {
        engine::GameObject& shell = scene.world.CreateObject("Shell");
        // The first shell starts at x = -9 and flies towards +X into Left, the second mirrors it
        // into Right, so shell i belongs to `sides[i]`. Their z of -1 and 1 keeps them on separate
        // lines, both within the plates' reach of -2 to 2.
        shell.transform().SetPosition({from * 9.0f, 10.0f, from * 1.0f});
        shell.AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
        auto* rb = shell.AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetMass(0.1f);
        rb->SetVelocity({-from * 250.0f, 0.0f, 0.0f});
        shells.push_back(shell.AddComponent<Recorder>());
    }
    scene.Step(5);
    for (size_t i = 0; i < shells.size(); ++i) {
        ASSERT_FALSE(shells[i]->collisions.empty()) << i;
        // Only the first entry counts, as a shell may touch something else after it bounces off.
        EXPECT_EQ(shells[i]->collisions.front(), sides[i]) << i;
    }
}
