#include "platform/render/MeshBuilder.h"

#include <gtest/gtest.h>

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
        glm::vec3 lo(1e9f);
        glm::vec3 hi(-1e9f);
        for (const glm::vec3& p : c.mesh->positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(hi[i] - lo[i], c.size[i], 1e-4f) << c.name << " axis " << i;
            EXPECT_NEAR(hi[i] + lo[i], 0.0f, 1e-4f) << c.name << " axis " << i;
        }
        for (const glm::vec3& n : c.mesh->normals) {
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f) << c.name;
        }
    }
}

}  // namespace
