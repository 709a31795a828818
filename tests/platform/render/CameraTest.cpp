/*
 * Checks that a camera's conversions between world and screen agree with each other for
 * perspective and orthographic projection, and for viewports that fill only part of the screen.
 * Each parameterized case builds a fresh world with a fixed screen size and one tilted camera,
 * then sends points to the screen and back. A separate test covers how the main camera is chosen.
 */
#include "RenderTestScene.h"

namespace engine::test {
namespace {

struct CameraCase {
    const char* name;
    bool orthographic;
    glm::vec4 rect;
};

// Test listings show the case by name.
void PrintTo(const CameraCase& c, std::ostream* out) {
    *out << c.name;
}

class CameraTest : public ::testing::TestWithParam<CameraCase> {
  protected:
    void SetUp() override {
        // The viewport test repeats 800 and 600 in its expected values, so change them together.
        world.screen().width = 800;
        world.screen().height = 600;
        camera = Spawn<Camera>(world, "Cam", {3, 4, -5}, {20, 30, 0});
        camera->orthographic = GetParam().orthographic;
        camera->rect = GetParam().rect;
    }
    World world;
    Camera* camera = nullptr;
};

TEST_P(CameraTest, ScreenPointAndRayRoundTrip) {
    // Points must lie in front of the camera, or the check that `along` is positive fails.
    const glm::vec3 points[] = {{3, 2, 5}, {0, 0, 0}, {6, 5, 10}};
    for (const glm::vec3& p : points) {
        const glm::vec3 s = camera->WorldToScreenPoint(p);
        const glm::vec3 view = camera->transform().InverseTransformPoint(p);
        EXPECT_NEAR(s.z, view.z, 1e-3f) << "z is the distance in front";
        const Ray ray = camera->ScreenPointToRay(glm::vec2(s));
        // The point lies on the ray through its own screen position.
        const glm::vec3 toPoint = p - ray.origin;
        // This projection needs a unit-length direction; what remains after subtracting it is the
        // point's perpendicular distance from the ray.
        const float along = glm::dot(toPoint, ray.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_NEAR(glm::length(toPoint - ray.direction * along), 0.0f, 2e-3f);
        EXPECT_NEAR(glm::length(camera->ScreenToWorldPoint(s) - p), 0.0f, 2e-3f);
    }
}

TEST_P(CameraTest, ViewportRectPlacesTheCentre) {
    const glm::vec4 r = GetParam().rect;
    const glm::vec3 ahead = camera->transform().position() + camera->transform().forward() * 10.0f;
    const glm::vec3 s = camera->WorldToScreenPoint(ahead);
    // The rect holds x, y, width and height as screen fractions: {0.5, 0.25, 0.5, 0.5} puts the
    // centre at (600, 300).
    EXPECT_NEAR(s.x, (r.x + r.z * 0.5f) * 800.0f, 0.01f);
    EXPECT_NEAR(s.y, (r.y + r.w * 0.5f) * 600.0f, 0.01f);
    EXPECT_NEAR(s.z, 10.0f, 1e-3f);
    const Ray ray = camera->ScreenPointToRay(glm::vec2(s));
    EXPECT_NEAR(glm::dot(ray.direction, camera->transform().forward()), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Projections, CameraTest,
    ::testing::Values(CameraCase{"PerspectiveFull", false, {0, 0, 1, 1}},
                      CameraCase{"PerspectiveCorner", false, {0.0f, 0.0f, 0.3f, 0.3f}},
                      CameraCase{"OrthographicInset", true, {0.5f, 0.25f, 0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraMainTest, MainIsTheFirstEnabledTaggedCamera) {
    World world;
    world.AddSystem(std::make_unique<Renderer>());
    // Spawned first and left untagged, so a lookup that ignored tags would return it and fail.
    Camera* untagged = Spawn<Camera>(world, "A", {0, 0, 0});
    Camera* first = Spawn<Camera>(world, "B", {0, 0, 0});
    Camera* second = Spawn<Camera>(world, "C", {0, 0, 0});
    first->gameObject().SetTag("MainCamera");
    second->gameObject().SetTag("MainCamera");
    (void)untagged;
    EXPECT_EQ(Camera::Main(world), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), second);
}

}  // namespace
}  // namespace engine::test
