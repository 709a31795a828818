// A body whose state stops being a number is put back to its last finite pose, at rest,
// with one warning naming it, and what it touches is not dragged along.

#include "LogCapture.h"
#include "physics/PhysicsScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

using physics_scenes::PhysicsScene;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Fault {
    const char* name;
    void (*apply)(engine::Rigidbody& body);
};

// Failure messages name the case, not its bytes.
void PrintTo(const Fault& c, std::ostream* out) {
    *out << c.name;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class NonFiniteBodyTest : public ::testing::TestWithParam<Fault> {
  protected:
    // Two boxes side by side on the ground, touching; the first one gets the fault.
    void SetUp() override {
        physics_scenes::MakeGround(scene.world);
        for (int i = 0; i < 2; ++i) {
            engine::GameObject& box = scene.world.CreateObject(i == 0 ? "Faulty" : "Neighbour");
            box.transform().SetPosition({static_cast<float>(i) * 1.0f, 0.5f, 0.0f});
            box.AddComponent<engine::BoxCollider>();
            (i == 0 ? faulty : neighbour) = box.AddComponent<engine::Rigidbody>();
        }
        scene.Step(50);  // settled
        restPos = faulty->transform().position();
        neighbourPos = neighbour->transform().position();
    }

    PhysicsScene scene;
    engine::Rigidbody* faulty = nullptr;
    engine::Rigidbody* neighbour = nullptr;
    glm::vec3 restPos{0.0f};
    glm::vec3 neighbourPos{0.0f};
};

TEST_P(NonFiniteBodyTest, BodyIsPutBackAtRestWithOneWarningAndItsNeighbourIsUntouched) {
    LogCapture log;
    // The fault again and again: still one warning.
    for (int i = 0; i < 20; ++i) {
        GetParam().apply(*faulty);
        scene.Step();
        ASSERT_TRUE(Finite(faulty->transform().position())) << "step " << i;
        ASSERT_TRUE(Finite(faulty->velocity())) << "step " << i;
    }
    EXPECT_LT(glm::distance(faulty->transform().position(), restPos), 0.05f);
    EXPECT_LT(glm::length(faulty->velocity()), 1e-3f);
    const auto warnings = log.Lines(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'Faulty'"), std::string::npos) << warnings[0];

    // The neighbour never saw a number that was not one.
    EXPECT_TRUE(Finite(neighbour->transform().position()));
    EXPECT_LT(glm::distance(neighbour->transform().position(), neighbourPos), 0.05f);

    // Once the fault stops, the body simulates again: it falls when lifted.
    faulty->transform().SetPosition(restPos + glm::vec3(0.0f, 3.0f, 0.0f));
    scene.Step(10);
    EXPECT_LT(faulty->transform().position().y, restPos.y + 3.0f - 0.05f);
    EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NonFiniteBodyTest,
    ::testing::Values(Fault{"NaNForce",
                            [](engine::Rigidbody& b) {
                                b.AddForce({kNaN, 0.0f, 0.0f});
                            }},
                      Fault{"InfiniteForce",
                            [](engine::Rigidbody& b) {
                                b.AddForce({0.0f, kInf, 0.0f});
                            }},
                      Fault{"NaNTorque",
                            [](engine::Rigidbody& b) {
                                b.AddTorque({0.0f, 0.0f, kNaN});
                            }},
                      Fault{"NaNImpulseAtPoint",
                            [](engine::Rigidbody& b) {
                                b.AddForceAtPosition({kNaN, kNaN, kNaN}, b.transform().position(),
                                                     engine::ForceMode::Impulse);
                            }},
                      Fault{"NaNVelocity",
                            [](engine::Rigidbody& b) {
                                b.SetVelocity({kNaN, 0.0f, 0.0f});
                            }},
                      Fault{"HugeVelocity",
                            [](engine::Rigidbody& b) {
                                b.SetVelocity({0.0f, 1e30f, 0.0f});
                            }},
                      Fault{"NaNPosition",
                            [](engine::Rigidbody& b) {
                                b.transform().SetPosition({kNaN, 0.5f, 0.0f});
                            }}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
