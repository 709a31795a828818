/*
 * Exercises rigid body behaviour by building a small scene, setting up bodies, advancing the
 * simulation a counted number of steps and reading velocities and poses back. Each test owns its
 * PhysicsScene, so no state passes from one to the next. Most bodies come from MakeBox; the centre
 * of mass test builds its own object because it needs a shifted collider. Expected numbers rest on
 * a step of 0.02 s, so 50 steps are one second, and a different step length would invalidate them.
 * Velocities and forces are set first and judged only after Step has run.
 */
#include "physics/PhysicsScenes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Rigidbody;
using engine::RigidbodyConstraints;
using physics_scenes::PhysicsScene;

// The returned pointer belongs to a component in scene.world, so callers use it only while the
// scene exists and never delete it. The collider is attached before the Rigidbody.
Rigidbody* MakeBox(PhysicsScene& scene, const glm::vec3& position, const char* name = "Box") {
    engine::GameObject& box = scene.world.CreateObject(name);
    box.transform().SetPosition(position);
    box.AddComponent<engine::BoxCollider>();
    return box.AddComponent<Rigidbody>();
}

TEST(RigidbodyTest, GravityMovesTheTransform) {
    PhysicsScene scene;
    Rigidbody* body = MakeBox(scene, glm::vec3(0, 10, 0));
    scene.Step(50);  // one second
    EXPECT_NEAR(body->velocity().y, -9.81f, 0.01f);
    // The exact fall is 4.905 m. Updating the velocity before the position in each step gives 9.81
    // * 0.0004 * 1275 = 5.003 m instead, so the tolerance must cover about 0.1 m of integration
    // error.
    EXPECT_NEAR(body->transform().position().y, 10.0f - 0.5f * 9.81f, 0.15f);
}

// The expected result is spelled out beside the flags instead of being derived from them, so a
// wrong flag value cannot hide itself. The test name is also built from these expectations, so two
// rows must not expect the same thing.
struct FreezeCase {
    RigidbodyConstraints constraints;
    glm::bvec3 positionFrozen;
    bool rotationFrozen;
};

class Freeze : public testing::TestWithParam<FreezeCase> {};

TEST_P(Freeze, FrozenAxesDoNotMove) {
    PhysicsScene scene;
    Rigidbody* body = MakeBox(scene, glm::vec3(0, 10, 0));
    body->SetConstraints(GetParam().constraints);
    // Every axis gets some speed, so a frozen axis has a motion to suppress and a free one has a
    // motion to show.
    body->SetVelocity(glm::vec3(3, 4, 5));
    body->SetAngularVelocity(glm::vec3(1, 2, 3));
    const glm::quat start = body->rotation();
    scene.Step(25);
    const glm::vec3 p = body->position();
    // Taking off the start height of 10 makes zero mean "did not move" on all three axes.
    const glm::vec3 moved(p.x, p.y - 10.0f, p.z);
    for (int axis = 0; axis < 3; ++axis) {
        if (GetParam().positionFrozen[axis]) {
            EXPECT_NEAR(moved[axis], 0.0f, 1e-4f) << axis;
        } else {
            // After 0.5 s the free axes have moved about 1.5, 0.77 and 2.5 m. Y is the smallest
            // because gravity takes 1.23 m off the 2 m rise, so 0.5 holds for each.
            EXPECT_GT(std::abs(moved[axis]), 0.5f) << axis;
        }
    }
    if (GetParam().rotationFrozen) {
        // The dot product of two unit quaternions is the cosine of half the angle between them.
        // The absolute value is needed because q and -q are the same rotation.
        EXPECT_NEAR(std::abs(glm::dot(body->rotation(), start)), 1.0f, 1e-5f);
    } else {
        // A value of 0.99 is a turn of about 16 degrees. Without drag, a spin of 3.74 rad/s for
        // 0.5 s turns the body by about 107.
        EXPECT_LT(std::abs(glm::dot(body->rotation(), start)), 0.99f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Constraints, Freeze,
    testing::Values(FreezeCase{RigidbodyConstraints::None, {false, false, false}, false},
                    FreezeCase{RigidbodyConstraints::FreezePositionY, {false, true, false}, false},
                    FreezeCase{RigidbodyConstraints::FreezePositionX |
                                   RigidbodyConstraints::FreezePositionZ,
                               {true, false, true},
                               false},
                    FreezeCase{RigidbodyConstraints::FreezeRotation, {false, false, false}, true},
                    FreezeCase{RigidbodyConstraints::FreezeAll, {true, true, true}, true}),
    [](const testing::TestParamInfo<FreezeCase>& info) {
        const FreezeCase& c = info.param;
        std::string name;
        for (int axis = 0; axis < 3; ++axis) {
            // X, Y and Z are consecutive characters, so axis 0 to 2 maps straight to its letter:
            // {true, false, true} gives "XZ".
            name += c.positionFrozen[axis] ? std::string(1, static_cast<char>('X' + axis)) : "";
        }
        name = name.empty() ? "" : "Position" + name;
        // The underscore is added only after a position part: FreezeAll becomes
        // "PositionXYZ_Rotation", FreezeRotation just "Rotation". With nothing frozen the name
        // would be empty, which gtest does not accept, hence "Free".
        name += c.rotationFrozen ? (name.empty() ? "Rotation" : "_Rotation") : "";
        return name.empty() ? std::string("Free") : name;
    });

TEST(RigidbodyTest, SingleRotationAxisFreezeKeepsThatSpinZero) {
    PhysicsScene scene;
    Rigidbody* body = MakeBox(scene, glm::vec3(0, 10, 0));
    body->SetUseGravity(false);
    body->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationZ);
    body->SetAngularVelocity(glm::vec3(1, 2, 3));
    scene.Step(10);
    EXPECT_NEAR(body->angularVelocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(body->angularVelocity().z, 0.0f, 1e-5f);
    // The free axis keeps its spin. The tolerance leaves room for angular drag, which this test
    // does not set to zero.
    EXPECT_NEAR(body->angularVelocity().y, 2.0f, 0.05f);
}

TEST(RigidbodyTest, DragSlowsByTheStepFormula) {
    PhysicsScene scene;
    Rigidbody* body = MakeBox(scene, glm::vec3(0, 10, 0));
    body->SetUseGravity(false);
    body->SetDrag(2.0f);
    body->SetAngularDrag(2.0f);
    body->SetVelocity(glm::vec3(10, 0, 0));
    body->SetAngularVelocity(glm::vec3(0, 5, 0));
    scene.Step(10);
    // Each step divides the speed by 1 + 2 * 0.02 = 1.04, and ten steps leave 0.6756 of it, so 10
    // becomes 6.756. True exponential decay would give 6.703, which the tolerance rejects.
    const float factor = std::pow(1.0f / (1.0f + 2.0f * 0.02f), 10.0f);
    EXPECT_NEAR(body->velocity().x, 10.0f * factor, 1e-3f);
    EXPECT_NEAR(body->angularVelocity().y, 5.0f * factor, 1e-3f);
}

TEST(RigidbodyTest, InfiniteAngularDragStopsTheSpin) {
    PhysicsScene scene;
    Rigidbody* body = MakeBox(scene, glm::vec3(0, 10, 0));
    body->SetUseGravity(false);
    body->SetAngularDrag(std::numeric_limits<float>::infinity());
    body->SetAngularVelocity(glm::vec3(0, 5, 0));
    // The torque falls in the same step as the damping and must not leave any spin behind either.
    // The comparison with zero is exact.
    body->AddTorque(glm::vec3(0, 100, 0));
    scene.Step(1);
    EXPECT_EQ(body->angularVelocity(), glm::vec3(0.0f));
}

TEST(RigidbodyTest, AngularVelocityIsCapped) {
    PhysicsScene scene;
    Rigidbody* body = MakeBox(scene, glm::vec3(0, 10, 0));
    body->SetUseGravity(false);
    body->SetAngularDrag(0.0f);
    EXPECT_FLOAT_EQ(body->maxAngularVelocity(), 7.0f);
    body->SetAngularVelocity(glm::vec3(0, 50, 0));
    scene.Step(1);
    EXPECT_NEAR(glm::length(body->angularVelocity()), 7.0f, 1e-3f);
    body->SetMaxAngularVelocity(2.0f);
    for (int i = 0; i < 5; ++i) {
        // The body already spins about Y and is now turned about X, so checking the length shows
        // that the cap limits the whole vector and not each axis by itself.
        body->AddTorque(glm::vec3(1000, 0, 0));
        scene.Step(1);
    }
    EXPECT_NEAR(glm::length(body->angularVelocity()), 2.0f, 1e-3f);
}

TEST(RigidbodyTest, ForceModesScaleByMassAndStep) {
    PhysicsScene scene;
    // The boxes stand 5 m apart so that none reaches its neighbour: the fastest, d, covers only
    // 0.8 m in the single step.
    Rigidbody* a = MakeBox(scene, glm::vec3(0, 10, 0), "A");
    Rigidbody* b = MakeBox(scene, glm::vec3(5, 10, 0), "B");
    Rigidbody* c = MakeBox(scene, glm::vec3(10, 10, 0), "C");
    Rigidbody* d = MakeBox(scene, glm::vec3(15, 10, 0), "D");
    for (Rigidbody* r : {a, b, c, d}) {
        r->SetUseGravity(false);
        r->SetMass(4.0f);
    }
    // Force uses both step length and mass. Impulse uses only the mass (40 / 4), Acceleration only
    // the step (40 * 0.02), and VelocityChange neither.
    a->AddForce(glm::vec3(40, 0, 0));  // 40 N for 0.02 s on 4 kg: 0.2 m/s
    b->AddForce(glm::vec3(40, 0, 0), engine::ForceMode::Impulse);         // 10 m/s
    c->AddForce(glm::vec3(40, 0, 0), engine::ForceMode::Acceleration);    // 0.8 m/s
    d->AddForce(glm::vec3(40, 0, 0), engine::ForceMode::VelocityChange);  // 40 m/s
    scene.Step(1);
    EXPECT_NEAR(a->velocity().x, 0.2f, 1e-4f);
    EXPECT_NEAR(b->velocity().x, 10.0f, 1e-4f);
    EXPECT_NEAR(c->velocity().x, 0.8f, 1e-4f);
    EXPECT_NEAR(d->velocity().x, 40.0f, 1e-3f);
}

TEST(RigidbodyTest, ForceAtAPointAlsoTurns) {
    PhysicsScene scene;
    Rigidbody* body = MakeBox(scene, glm::vec3(0, 10, 0));
    body->SetUseGravity(false);
    // The point lies 1 m along +X from the centre, so the impulse of -10 along Z has a lever arm
    // and gives an angular impulse of 10 about Y.
    body->AddForceAtPosition(glm::vec3(0, 0, -10), glm::vec3(1, 10, 0), engine::ForceMode::Impulse);
    scene.Step(1);
    EXPECT_LT(body->velocity().z, 0.0f);
    EXPECT_GT(std::abs(body->angularVelocity().y), 1.0f);
}

TEST(RigidbodyTest, KinematicBodyIgnoresGravityAndPushesOthers) {
    PhysicsScene scene;
    physics_scenes::MakeGround(scene.world);
    Rigidbody* pusher = MakeBox(scene, glm::vec3(-3, 0.5f, 0), "Pusher");
    pusher->SetIsKinematic(true);
    Rigidbody* box = MakeBox(scene, glm::vec3(0, 0.5f, 0), "Pushed");
    scene.Step(10);
    EXPECT_NEAR(pusher->position().y, 0.5f, 1e-5f);
    for (int i = 0; i < 100; ++i) {
        // Each target builds on the position reached by the step before. 100 moves of 0.05 m add
        // up to 5 m, from -3 to 2.
        pusher->MovePosition(pusher->position() + glm::vec3(0.05f, 0, 0));
        scene.Step(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-3f);
    // Unit boxes touch when their centres are 1 m apart, so a pusher at 2 must have driven the box
    // to about 3.
    EXPECT_GT(box->position().x, 2.5f);
}

TEST(RigidbodyTest, MovingTheTransformTeleportsTheBody) {
    PhysicsScene scene;
    Rigidbody* body = MakeBox(scene, glm::vec3(0, 10, 0));
    scene.Step(5);
    body->transform().SetPosition(glm::vec3(50, 20, 0));
    scene.Step(1);
    EXPECT_NEAR(body->position().x, 50.0f, 1e-3f);
    EXPECT_GT(body->position().y, 19.5f);
    // Six steps of gravity give -1.18 m/s. Had the teleport reset the velocity, the last step
    // alone would give only -0.2.
    EXPECT_LT(body->velocity().y, -0.5f);  // the velocity is kept
}

TEST(RigidbodyTest, CentreOfMassAndInertiaDefaultsAndOverrides) {
    PhysicsScene scene;
    engine::GameObject& root = scene.world.CreateObject("Body");
    // The object stays at the origin and only its collider is raised, so the default centre of
    // mass has to come from the collider's shape.
    root.AddComponent<engine::BoxCollider>()->SetCenter(glm::vec3(0, 1, 0));
    Rigidbody* body = root.AddComponent<Rigidbody>();
    body->SetMass(12.0f);
    EXPECT_NEAR(body->centerOfMass().y, 1.0f, 1e-5f);
    // A solid cuboid has m / 12 * (h² + d²) about X, here 12 / 12 * (1 + 1) = 2.
    EXPECT_NEAR(body->inertiaTensor().x, 12.0f / 12.0f * 2.0f, 1e-3f);  // unit cube
    const glm::vec3 inertia = body->inertiaTensor();
    body->SetCenterOfMass(glm::vec3(0, -0.5f, 0));
    body->SetInertiaTensor(inertia);
    EXPECT_NEAR(body->centerOfMass().y, -0.5f, 1e-6f);
    EXPECT_EQ(body->inertiaTensor(), inertia);
    EXPECT_NEAR(body->worldCenterOfMass().y, -0.5f, 1e-5f);
    // The position is the object's origin, not its centre of mass, so moving the latter must leave
    // it alone.
    EXPECT_NEAR(body->position().y, 0.0f, 1e-5f);
}

}  // namespace
