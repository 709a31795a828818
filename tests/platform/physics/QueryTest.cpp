/*
 * Checks rays, sphere casts and overlap tests against colliders whose places are known, so that
 * expected distances can be worked out by hand. No test here steps the simulation: the queries
 * must see colliders as soon as they are added, moved, disabled or put on another layer. The
 * single-hit forms are also compared with the first entry of the forms that return every hit, over
 * a crowd of mixed shapes. Result vectors are shared within a fixture and refilled by each query,
 * so a result has to be checked before the next call.
 */
#include "physics/PhysicsScenes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Collider;
using engine::RaycastHit;
using physics_scenes::PhysicsScene;

// Three unit boxes along +Z at z = 5, 10, 15 on layers "Ignore Raycast", 8 and 9.
class Queries : public testing::Test {
  protected:
    // The boxes have no Rigidbody, so hits on them report none. With a half size of 0.5, the faces
    // towards the origin lie at z = 4.5, 9.5 and 14.5.
    Queries() {
        const int layers[3] = {engine::kIgnoreRaycastLayer, 8, 9};
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& box = scene.world.CreateObject("Box" + std::to_string(i));
            box.SetLayer(layers[i]);
            box.transform().SetPosition(glm::vec3(0.0f, 0.0f, 5.0f * static_cast<float>(i + 1)));
            boxes[i] = box.AddComponent<engine::BoxCollider>();
        }
    }

    // Turns a layer number into its mask bit. The layer must be from 0 to 31; the unsigned 1 keeps
    // the shift into bit 31 well defined.
    static uint32_t Bit(int layer) { return 1u << layer; }

    PhysicsScene scene;
    engine::BoxCollider* boxes[3]{};
    std::vector<RaycastHit> hits;
    std::vector<Collider*> overlaps;
};

TEST_F(Queries, RaycastTakesTheNearestOnTheMask) {
    RaycastHit hit;
    ASSERT_TRUE(
        scene.physics->Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit, 100.0f, engine::kAllLayers));
    EXPECT_EQ(hit.collider, boxes[0]);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The default mask skips "Ignore Raycast".
    ASSERT_TRUE(scene.physics->Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, boxes[1]);
    // The two nearer boxes are on other layers, so they must not block the ray on its way to the
    // third.
    ASSERT_TRUE(scene.physics->Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit, 100.0f, Bit(9)));
    EXPECT_EQ(hit.collider, boxes[2]);
    EXPECT_FALSE(scene.physics->Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit, 100.0f, Bit(3)));
    // The range of 4 ends before the first face at 4.5.
    EXPECT_FALSE(
        scene.physics->Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit, 4.0f, engine::kAllLayers));
}

// Wheels measure their springs with rays: a ray lands on the face of a large box exactly,
// wherever it strikes.
TEST(QueryPrecision, RaycastLandsOnTheFaceOfALargeBox) {
    PhysicsScene scene;
    // The ground's top is at y = 0, so a ray starting at y = 0.7 must report 0.7. The last point
    // is about 398 from the centre, where an error that grows with the size of the box would show
    // most.
    physics_scenes::MakeGround(scene.world, 1000.0f);
    for (const glm::vec2 xz : {glm::vec2(0.0f), glm::vec2(3.3f, 4.3f), glm::vec2(-17.1f, 22.2f),
                               glm::vec2(250.0f, -310.0f)}) {
        SCOPED_TRACE(xz.x);
        RaycastHit hit;
        ASSERT_TRUE(scene.physics->Raycast(glm::vec3(xz.x, 0.7f, xz.y), glm::vec3(0, -1, 0), hit,
                                           1.0f, engine::kAllLayers));
        EXPECT_NEAR(hit.distance, 0.7f, 1e-4f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
}

TEST_F(Queries, RaycastAllIsSortedAndMasked) {
    // Shooting back from z = 30 meets the faces at 15.5, 10.5 and 5.5, at distances 14.5, 19.5 and
    // 24.5. That is the reverse of creation order, so only sorting by distance gives the expected
    // list.
    EXPECT_EQ(scene.physics->RaycastAll(glm::vec3(0, 0, 30), glm::vec3(0, 0, -1), hits, 100.0f,
                                        engine::kAllLayers),
              3);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, boxes[2]);
    EXPECT_EQ(hits[1].collider, boxes[1]);
    EXPECT_EQ(hits[2].collider, boxes[0]);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_EQ(scene.physics->RaycastAll(glm::vec3(0, 0, 30), glm::vec3(0, 0, -1), hits), 2);
    EXPECT_EQ(hits[1].collider, boxes[1]);
    EXPECT_EQ(scene.physics->RaycastAll(glm::vec3(0, 0, 30), glm::vec3(0, 0, -1), hits, 100.0f,
                                        Bit(engine::kIgnoreRaycastLayer) | Bit(9)),
              2);
    EXPECT_EQ(hits[0].collider, boxes[2]);
    EXPECT_EQ(hits[1].collider, boxes[0]);
}

TEST_F(Queries, SphereCastAllIsSortedAndCatchesNearMisses) {
    // Passes 0.8 to the side of the boxes' faces: only a fat sphere touches them.
    const glm::vec3 origin(1.3f, 0.0f, 30.0f);
    EXPECT_EQ(
        scene.physics->RaycastAll(origin, glm::vec3(0, 0, -1), hits, 100.0f, engine::kAllLayers),
        0);
    // The sphere's centre runs at x = 1.3 and its radius is 1, so it reaches in to x = 0.3, past
    // the box sides at x = 0.5.
    ASSERT_EQ(scene.physics->SphereCastAll(origin, 1.0f, glm::vec3(0, 0, -1), 100.0f,
                                           engine::kAllLayers, hits),
              3);
    EXPECT_EQ(hits[0].collider, boxes[2]);
    EXPECT_EQ(hits[2].collider, boxes[0]);
    EXPECT_LE(hits[0].distance, hits[1].distance);
    ASSERT_EQ(scene.physics->SphereCastAll(origin, 1.0f, glm::vec3(0, 0, -1), 100.0f, Bit(8), hits),
              1);
    EXPECT_EQ(hits[0].collider, boxes[1]);
    // After 10 units the front of the sphere is at z = 30 - 10 - 1 = 19, still short of the
    // nearest face at 15.5.
    EXPECT_EQ(scene.physics->SphereCastAll(origin, 1.0f, glm::vec3(0, 0, -1), 10.0f,
                                           engine::kAllLayers, hits),
              0);
}

TEST_F(Queries, OverlapSphereHonoursMaskEnabledAndActivity) {
    // The sphere covers z from 4.5 to 10.5, which leaves out the third box. The other two both
    // have their nearest face 2 away from the centre, so distance cannot decide the order expected
    // below.
    EXPECT_EQ(
        scene.physics->OverlapSphere(glm::vec3(0, 0, 7.5f), 3.0f, engine::kAllLayers, overlaps), 2);
    EXPECT_EQ(overlaps[0], boxes[0]);
    EXPECT_EQ(overlaps[1], boxes[1]);
    EXPECT_EQ(scene.physics->OverlapSphere(glm::vec3(0, 0, 7.5f), 3.0f, Bit(8), overlaps), 1);
    EXPECT_EQ(overlaps[0], boxes[1]);
    // A collider can drop out in two ways, by being disabled itself or by its object being
    // inactive. Each is applied to one box, and the ray at the end must pass through both.
    boxes[1]->SetEnabled(false);
    EXPECT_EQ(
        scene.physics->OverlapSphere(glm::vec3(0, 0, 7.5f), 3.0f, engine::kAllLayers, overlaps), 1);
    boxes[0]->gameObject().SetActive(false);
    EXPECT_EQ(
        scene.physics->OverlapSphere(glm::vec3(0, 0, 7.5f), 3.0f, engine::kAllLayers, overlaps), 0);
    RaycastHit hit;
    EXPECT_TRUE(
        scene.physics->Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit, 100.0f, engine::kAllLayers));
    EXPECT_EQ(hit.collider, boxes[2]);
}

TEST_F(Queries, TriggersOnlyWhenAsked) {
    // Triggers are left out unless the last argument asks for them, even when the mask covers
    // every layer. The ray therefore goes on to the second box.
    boxes[0]->SetIsTrigger(true);
    RaycastHit hit;
    ASSERT_TRUE(
        scene.physics->Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit, 100.0f, engine::kAllLayers));
    EXPECT_EQ(hit.collider, boxes[1]);
    ASSERT_TRUE(scene.physics->Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit, 100.0f,
                                       engine::kAllLayers, true));
    EXPECT_EQ(hit.collider, boxes[0]);
}

TEST_F(Queries, CompoundPartsReportTheirOwnColliderLayerAndBody) {
    // A body whose child part sits on another layer.
    engine::GameObject& root = scene.world.CreateObject("Body");
    // Moved to x = 10 so that rays along this line miss the fixture's three boxes.
    root.transform().SetPosition(glm::vec3(10.0f, 0.0f, 0.0f));
    auto* rootBox = root.AddComponent<engine::BoxCollider>();
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    engine::GameObject& part = scene.world.CreateObject("Part", &root.transform());
    part.SetLayer(9);
    part.transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 3.0f));
    // The child has no Rigidbody of its own, so its collider joins the body of its parent. A hit
    // on it must still name this collider and go by the child's layer, not the root's.
    auto* partBox = part.AddComponent<engine::BoxCollider>();

    ASSERT_EQ(scene.physics->RaycastAll(glm::vec3(10, 0, -10), glm::vec3(0, 0, 1), hits), 2);
    EXPECT_EQ(hits[0].collider, rootBox);
    EXPECT_EQ(hits[1].collider, partBox);
    EXPECT_EQ(hits[1].rigidbody, body);
    EXPECT_EQ(partBox->attachedRigidbody(), body);
    ASSERT_EQ(
        scene.physics->RaycastAll(glm::vec3(10, 0, -10), glm::vec3(0, 0, 1), hits, 100.0f, Bit(9)),
        1);
    EXPECT_EQ(hits[0].collider, partBox);
    // The part's centre is at z = 3 and its near face at 2.5, which is 12.5 from the start at z =
    // -10.
    EXPECT_NEAR(hits[0].distance, 12.5f, 1e-3f);
}

// A crowd along the Z axis, made far side first so creation order and distance disagree:
// boxes and spheres of assorted sizes on assorted layers, some of them triggers, some parts
// of one body's compound. Two twins share a place to test the tie-break.
class CrowdedQueries : public testing::Test {
  protected:
    CrowdedQueries() {
        uint32_t seed = 12345u;
        // Gives numbers from 0 up to but not including 1. The unsigned multiplication wraps around
        // by definition, and the 24 bits kept fit a float exactly. The fixed seed means that
        // repeated runs of the same build get the same crowd.
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        engine::GameObject& bodyRoot = scene.world.CreateObject("Body");
        bodyRoot.transform().SetPosition(glm::vec3(0.0f, 0.0f, 100.0f));
        bodyRoot.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        // Counting down puts the first object at z = 96 and the last at z = 1.2. Every seventh
        // becomes a part of the body, every fifth a trigger, and 35 and 70 are both.
        for (int i = 80; i > 0; --i) {
            const float z = 1.2f * static_cast<float>(i);
            const bool part = i % 7 == 0;
            engine::GameObject& o = scene.world.CreateObject(
                "C" + std::to_string(i), part ? &bodyRoot.transform() : nullptr);
            // This sets the world position after parenting, so the parts stay in line with the
            // crowd instead of being offset from the body at z = 100.
            o.transform().SetPosition(glm::vec3(next() - 0.5f, next() - 0.5f, z));
            // Yields layers 8 to 11: 0.99 * 4 = 3.96 is cut to 3, which gives 11. The masks in the
            // agreement test pick from these four layers.
            o.SetLayer(static_cast<int>(next() * 4.0f) + 8);
            Collider* c = nullptr;
            if (i % 2 == 0) {
                auto* box = o.AddComponent<engine::BoxCollider>();
                box->SetSize(glm::vec3(0.3f + next()));
                c = box;
            } else {
                auto* sphere = o.AddComponent<engine::SphereCollider>();
                sphere->SetRadius(0.2f + 0.4f * next());
                c = sphere;
            }
            c->SetIsTrigger(i % 5 == 0);
        }
        // The twins match in place, shape and size, so a query can only tell them apart by which
        // was made first. At x = 30 they are well clear of the crowd.
        for (int i = 0; i < 2; ++i) {
            engine::GameObject& twin = scene.world.CreateObject("Twin" + std::to_string(i));
            twin.transform().SetPosition(glm::vec3(30.0f, 0.0f, 10.0f));
            twins[i] = twin.AddComponent<engine::BoxCollider>();
        }
    }

    PhysicsScene scene;
    Collider* twins[2]{};
    std::vector<RaycastHit> all;
};

TEST_F(CrowdedQueries, NearestFormsAgreeWithTheFirstOfEveryHit) {
    const uint32_t masks[] = {engine::kAllLayers, 1u << 8, (1u << 9) | (1u << 11), 1u << 10};
    // One start lies in front of the crowd, one within it and one beyond it. The last shoots back
    // along -Z, so it meets the objects in the order they were made, while the other two meet them
    // in reverse.
    const glm::vec3 origins[] = {{0.0f, 0.0f, -5.0f}, {0.3f, -0.2f, 40.0f}, {-0.4f, 0.4f, 200.0f}};
    for (const glm::vec3& origin : origins) {
        const glm::vec3 dir = origin.z > 100.0f ? glm::vec3(0, 0, -1) : glm::vec3(0, 0, 1);
        for (const uint32_t mask : masks) {
            for (const bool triggers : {false, true}) {
                SCOPED_TRACE(testing::Message() << "origin z " << origin.z << " mask " << mask
                                                << " triggers " << triggers);
                RaycastHit hit;
                const int count =
                    scene.physics->RaycastAll(origin, dir, all, 300.0f, mask, triggers);
                // With a single hit the two forms would agree however the nearest was chosen, so
                // there must be at least two.
                ASSERT_GT(count, 1);
                ASSERT_TRUE(scene.physics->Raycast(origin, dir, hit, 300.0f, mask, triggers));
                EXPECT_EQ(hit.collider, all[0].collider);
                EXPECT_EQ(hit.rigidbody, all[0].rigidbody);
                EXPECT_FLOAT_EQ(hit.distance, all[0].distance);
                EXPECT_EQ(hit.point, all[0].point);
                EXPECT_EQ(hit.normal, all[0].normal);

                // This overwrites the ray hits in the shared vector, so the ray comparisons above
                // have to be finished first.
                ASSERT_GT(
                    scene.physics->SphereCastAll(origin, 0.3f, dir, 300.0f, mask, all, triggers),
                    1);
                ASSERT_TRUE(
                    scene.physics->SphereCast(origin, 0.3f, dir, hit, 300.0f, mask, triggers));
                EXPECT_EQ(hit.collider, all[0].collider);
                EXPECT_FLOAT_EQ(hit.distance, all[0].distance);
                EXPECT_EQ(hit.point, all[0].point);
            }
        }
    }
}

TEST_F(CrowdedQueries, TwinsAtOneDistanceGoToTheFirstMade) {
    RaycastHit hit;
    ASSERT_TRUE(scene.physics->Raycast(glm::vec3(30, 0, 0), glm::vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, twins[0]);
    ASSERT_TRUE(scene.physics->SphereCast(glm::vec3(30, 0, 0), 0.2f, glm::vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, twins[0]);
    // Nothing nearer than the end of a short ray, and nothing at all off to the side.
    EXPECT_FALSE(scene.physics->Raycast(glm::vec3(30, 0, 0), glm::vec3(0, 0, 1), hit, 9.0f));
    EXPECT_FALSE(scene.physics->SphereCast(glm::vec3(60, 0, 0), 1.0f, glm::vec3(0, 0, 1), hit));
}

TEST(TerrainQueries, RayMeetsTheHeightField) {
    PhysicsScene scene;
    // The expected height comes from the collider's own SampleHeight, so the test does not depend
    // on the shape of the terrain. A normal with y above 0.5 leans less than 60 degrees from
    // straight up.
    engine::TerrainCollider& terrain = physics_scenes::MakeTerrain(scene.world, 65, 2.0f, 3.0f);
    for (float x : {-20.0f, 3.0f, 17.5f}) {
        for (float z : {-11.0f, 0.0f, 24.0f}) {
            RaycastHit hit;
            ASSERT_TRUE(scene.physics->Raycast(glm::vec3(x, 50, z), glm::vec3(0, -1, 0), hit));
            EXPECT_NEAR(hit.point.y, terrain.SampleHeight(x, z), 0.1f) << x << "," << z;
            EXPECT_GT(hit.normal.y, 0.5f);
        }
    }
}

}  // namespace
