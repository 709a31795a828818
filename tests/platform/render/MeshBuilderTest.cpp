/*
 * Builds shapes and examines their raw vertices and indices, with no renderer or graphics context.
 * One test measures positions and normals against the size asked for; the other asks closed() of
 * good shells and of meshes damaged on purpose. The damaged ones are made by editing a built mesh
 * in place, and such an edit has to be followed by MarkDirty before closed() is asked again.
 */
#include "platform/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Every built shape fits exactly the box it was asked for, and each face has unit normals.
TEST(MeshBuilderTest, ShapesFillTheirRequestedBounds) {
    struct Case {
        const char* name;
        std::shared_ptr<engine::Mesh> mesh;
        glm::vec3 size;
    };
    const Case cases[] = {
        {"box", engine::MeshBuilder::Box({2, 1, 4}), {2, 1, 4}},
        {"cylinder", engine::MeshBuilder::Cylinder(0.5f, 2.0f), {1, 2, 1}},
        {"sphere", engine::MeshBuilder::Sphere(0.5f), {1, 1, 1}},
        {"plane", engine::MeshBuilder::Plane(10, 6), {10, 0, 6}},
    };
    for (const Case& c : cases) {
        // Starts inside out, so that the first vertex replaces both ends on each axis.
        glm::vec3 lo(1e9f);
        glm::vec3 hi(-1e9f);
        for (const glm::vec3& p : c.mesh->positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(hi[i] - lo[i], c.size[i], 1e-4f) << c.name << " axis " << i;
            // Ends that add up to zero mean the shape is centred on the origin: a box 2 wide runs
            // from -1 to 1. The flat plane passes on Y with 0 and 0.
            EXPECT_NEAR(hi[i] + lo[i], 0.0f, 1e-4f) << c.name << " axis " << i;
        }
        for (const glm::vec3& n : c.mesh->normals) {
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f) << c.name;
        }
    }
}

// Only a closed mesh wound outwards may lose its back faces: an open or inside-out one
// would show holes where the inside can be seen.
TEST(MeshBuilderTest, ClosedOnlyForOutwardShells) {
    const auto withoutOneTriangle = [] {
        auto m = engine::MeshBuilder::Box();
        // Three indices are one triangle. Its vertices stay behind, so only the index list shows
        // the hole.
        m->indices.resize(m->indices.size() - 3);
        m->MarkDirty();
        return m;
    };
    const auto insideOut = [] {
        auto m = engine::MeshBuilder::Sphere();
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            // Swapping two corners reverses a triangle. With all of them reversed the edges still
            // pair up, so this mesh can be told from a proper sphere only by which way it faces.
            std::swap(m->indices[i + 1], m->indices[i + 2]);
        }
        m->MarkDirty();
        return m;
    };
    const auto twoBoxes = [] {
        auto m = engine::MeshBuilder::Box();
        auto other = engine::MeshBuilder::Box();
        // The second box's indices count from 0, so they are shifted past the vertices already
        // there. Moved 3 along X, the two boxes do not touch: a mesh may hold several separate
        // shells.
        const auto base = static_cast<uint32_t>(m->positions.size());
        for (const glm::vec3& p : other->positions) {
            m->positions.push_back(p + glm::vec3(3, 0, 0));
        }
        for (const uint32_t i : other->indices) {
            m->indices.push_back(base + i);
        }
        m->MarkDirty();
        return m;
    };
    // Nine heights for a grid of 3 by 3.
    const std::vector<float> heights(9, 0.5f);
    struct Case {
        const char* name;
        std::shared_ptr<engine::Mesh> mesh;
        bool closed;
    };
    const Case cases[] = {
        {"box", engine::MeshBuilder::Box({2, 1, 4}), true},
        {"cylinder", engine::MeshBuilder::Cylinder(), true},
        {"sphere", engine::MeshBuilder::Sphere(), true},
        {"dome", engine::MeshBuilder::Dome(), true},
        {"capsule", engine::MeshBuilder::Capsule(), true},
        {"two boxes in one mesh", twoBoxes(), true},
        {"plane", engine::MeshBuilder::Plane(), false},
        {"quad", engine::MeshBuilder::Quad(), false},
        {"terrain", engine::MeshBuilder::Terrain(heights, 3, 3, 2.0f), false},
        {"box missing a triangle", withoutOneTriangle(), false},
        {"sphere wound inwards", insideOut(), false},
        {"empty", std::make_shared<engine::Mesh>(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mesh->closed(), c.closed) << c.name;
    }
    // Worked out again after an edit.
    auto box = engine::MeshBuilder::Box();
    // Asked once before the edit, so an answer remembered from here would show up below.
    ASSERT_TRUE(box->closed());
    // Six indices are the two triangles of one face.
    box->indices.resize(box->indices.size() - 6);
    box->MarkDirty();
    EXPECT_FALSE(box->closed()) << "a box without its last face";
}

}  // namespace
