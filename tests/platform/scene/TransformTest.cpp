/*
 * Checks transform hierarchies, path and component lookups and references in an engine world by
 * building small object trees and reading them back. Each test owns its World, so objects of one
 * test cannot turn up in the searches or counts of another. Poses are set through a parent and
 * read through its child, and destruction needs a stepped frame before it shows.
 */
#include "platform/core/MathUtil.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

namespace math = engine::math;

namespace {

class Marker : public engine::Component {};

// The tolerance absorbs float rounding: a 90 degree turn can leave a tiny residue where zero is
// expected.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(TransformTest, WorldPoseFollowsParentsAndReparentingKeepsIt) {
    engine::World world;
    engine::GameObject& parent = world.CreateObject("Parent");
    engine::GameObject& child = world.CreateObject("Child", &parent.transform());
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and added
    // to (10, 0, 0).
    ExpectVec(child.transform().position(), {12, 0, 0});
    ExpectVec(child.transform().forward(), {1, 0, 0});

    engine::GameObject& other = world.CreateObject("Other");
    other.transform().SetPosition({0, 5, 0});
    child.transform().SetParent(&other.transform());
    ExpectVec(child.transform().position(), {12, 0, 0});
    ExpectVec(child.transform().forward(), {1, 0, 0});
    ExpectVec(child.transform().lossyScale(), {2, 2, 2});
    // The new parent is at y = 5, unrotated and unscaled, so keeping the world point (12, 0, 0)
    // takes a local y of -5.
    ExpectVec(child.transform().localPosition(), {12, -5, 0});

    // Moving the old parent no longer moves the child; moving the new one does.
    parent.transform().SetPosition({-50, 0, 0});
    ExpectVec(child.transform().position(), {12, 0, 0});
    other.transform().Translate({0, 1, 0}, engine::Space::World);
    ExpectVec(child.transform().position(), {12, 1, 0});

    // Without keeping the world pose, the local values stay.
    child.transform().SetParent(nullptr, false);
    // The local (12, -5, 0) now counts from the origin; under the parent at y = 6 it gave y = 1.
    ExpectVec(child.transform().position(), {12, -5, 0});
    // A transform cannot move below its own child.
    other.transform().SetParent(&child.transform());
    // Refused, since it would close a loop; the child stays a root.
    child.transform().SetParent(&other.transform());
    EXPECT_EQ(child.transform().parent(), nullptr);
}

TEST(TransformTest, PathsAndFirstMatchInSubtree) {
    engine::World world;
    engine::GameObject& tank = world.CreateObject("Tank");
    engine::GameObject& body = world.CreateObject("MainBody", &tank.transform());
    engine::GameObject& look = world.CreateObject("Look_At_Point", &body.transform());
    engine::GameObject& cam = world.CreateObject("Main Camera", &look.transform());
    engine::GameObject& hidden = world.CreateObject("Hidden", &tank.transform());
    hidden.AddComponent<Marker>();
    Marker* deep = cam.AddComponent<Marker>();
    hidden.SetActive(false);

    EXPECT_EQ(tank.transform().Find("MainBody/Look_At_Point/Main Camera"), &cam.transform());
    EXPECT_EQ(tank.transform().Find("MainBody/Nothing"), nullptr);
    EXPECT_EQ(world.Find("Tank/MainBody/Look_At_Point"), &look);
    EXPECT_EQ(world.Find("Tank/Hidden"), &hidden);  // inactive objects are found by path
    // Depth-first from the object itself; inactive objects skipped unless asked.
    EXPECT_EQ(tank.GetComponentInChildren<Marker>(), deep);
    // Hidden has a Marker too, but MainBody was created first, so its whole subtree is searched
    // before Hidden.
    EXPECT_EQ(tank.GetComponentInChildren<Marker>(true), deep);
    EXPECT_NE(hidden.GetComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(hidden.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(cam.GetComponentInParent<Marker>(), deep);
    EXPECT_EQ(cam.Path(), "Tank/MainBody/Look_At_Point/Main Camera");
    // Tag search is depth-first over active objects.
    hidden.SetTag("MainCamera");
    // The tag's sole holder is inactive at this point.
    EXPECT_EQ(world.FindWithTag("MainCamera"), nullptr);
    cam.SetTag("MainCamera");
    EXPECT_EQ(world.FindWithTag("MainCamera"), &cam);
}

TEST(TransformTest, RefsReadNullAfterDestruction) {
    engine::World world;
    engine::GameObject& go = world.CreateObject("Gone");
    engine::Ref<engine::GameObject> ref(&go);
    engine::Ref<Marker> marker(go.AddComponent<Marker>());
    world.Destroy(go);
    EXPECT_TRUE(ref);  // destruction lands at the end of the frame
    world.Frame(0.02f);
    EXPECT_FALSE(ref);
    // The component's reference goes null together with its object's.
    EXPECT_FALSE(marker);
    EXPECT_EQ(world.objectCount(), 0u);
}

}  // namespace
