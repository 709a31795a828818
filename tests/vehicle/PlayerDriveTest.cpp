// The game's player tanks driving on the battle map with their own physics, headless on the
// fixed clock: top speed, a pivot turn, a climb and a stop on a slope with the parking brake,
// and the same run twice giving the same pose to the bit.

#include "LogCapture.h"
#include "VehicleScenes.h"

#include "core/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Key;
using Halvard::Gearwork::Drive_Control_CS;
using vehicle_scenes::OnBody;
using vehicle_scenes::VehicleWorld;

// A patch of the map's ground that slopes evenly: its middle and the way up.
struct Slope {
    glm::vec3 point;
    glm::vec3 normal;
    float uphillYaw;
    float degrees;
};

// The ground's normal under a point, if the ground there is the terrain itself.
std::optional<glm::vec3> TerrainNormal(engine::PhysicsWorld& physics, float x, float z,
                                       glm::vec3* point = nullptr) {
    engine::RaycastHit hit;
    if (!physics.Raycast({x, 200.0f, z}, {0.0f, -1.0f, 0.0f}, hit, 400.0f,
                         Layers::Mask(Layers::Default)) ||
        hit.collider->gameObject().GetComponent<engine::TerrainCollider>() == nullptr) {
        return std::nullopt;
    }
    if (point != nullptr) {
        *point = hit.point;
    }
    return hit.normal;
}

// The first evenly sloping patch of terrain, 16 units across, with a slope between the given
// angles all over it, leaning the same way.
std::optional<Slope> FindSlope(engine::PhysicsWorld& physics, float least, float most) {
    for (float z = -180.0f; z <= 180.0f; z += 8.0f) {
        for (float x = -180.0f; x <= 180.0f; x += 8.0f) {
            glm::vec3 middle;
            const auto n = TerrainNormal(physics, x, z, &middle);
            if (!n) {
                continue;
            }
            bool even = true;
            for (float dz = -8.0f; dz <= 8.0f && even; dz += 4.0f) {
                for (float dx = -8.0f; dx <= 8.0f && even; dx += 4.0f) {
                    const auto m = TerrainNormal(physics, x + dx, z + dz);
                    const float angle =
                        m ? std::acos(std::clamp(m->y, -1.0f, 1.0f)) * engine::math::kRad2Deg
                          : 0.0f;
                    even = m && angle >= least && angle <= most &&
                           glm::dot(glm::normalize(glm::vec2(m->x, m->z)),
                                    glm::normalize(glm::vec2(n->x, n->z))) > 0.9f;
                }
            }
            if (even) {
                // Uphill is against the normal's horizontal lean.
                const float yaw = std::atan2(-n->x, -n->z) * engine::math::kRad2Deg;
                return Slope{middle, *n, yaw, std::acos(n->y) * engine::math::kRad2Deg};
            }
        }
    }
    return std::nullopt;
}

// One of the game's player tanks on the battle map.
class PlayerDriveTest : public ::testing::Test {
  protected:
    void Place(const char* name, const glm::vec3& at, float yaw,
               const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f)) {
        tank = &scene.PlayerTank(name, at + up * 0.7f, yaw);
        engine::Transform& hull = tank->transform().Find("MainBody")->gameObject().transform();
        hull.SetRotation(engine::math::FromToRotation({0.0f, 1.0f, 0.0f}, up) * hull.rotation());
        drive = &OnBody<Drive_Control_CS>(*tank);
        body = &OnBody<engine::Rigidbody>(*tank);
        scene.Seconds(1.5f);  // the wheels grow and the tank settles
    }
    engine::Transform& Hull() { return body->transform(); }
    float ForwardSpeed() { return glm::dot(body->velocity(), Hull().forward()); }
    glm::vec3 Spawn(int k) {
        return map->transform().Find("SpawnPoints")->children()[static_cast<size_t>(k)]->position();
    }

    LogCapture log;
    VehicleWorld scene{11};
    engine::GameObject* map = &scene.Map();
    engine::GameObject* tank = nullptr;
    Drive_Control_CS* drive = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(PlayerDriveTest, FullThrottleForTenSecondsReachesTheTopSpeed) {
    // From the first spawn point, across the open ground toward the middle of the map.
    Place("PlayerTank03", Spawn(0), 20.0f);
    EXPECT_TRUE(drive->Parking_Brake);
    scene.Keys({Key::W}, true);
    float fastest = 0.0f;
    for (int k = 0; k < 100; ++k) {
        scene.Seconds(0.1f);
        if (k >= 70) {
            fastest = std::max(fastest, ForwardSpeed());
        }
    }
    EXPECT_GT(fastest, 0.9f * drive->maxSpeed);
    EXPECT_LT(fastest, 1.1f * drive->maxSpeed);
    EXPECT_GT(glm::distance(Hull().position(), Spawn(0)), 80.0f);
    EXPECT_GT(Hull().up().y, 0.9f) << "still on its tracks";
}

TEST_F(PlayerDriveTest, APivotTurnTurnsAQuarterInFiveSecondsOnTheSpot) {
    Place("PlayerTank11", Spawn(3), 0.0f);
    const glm::vec3 start = Hull().position();
    scene.Keys({Key::D}, true);
    float turned = 0.0f;
    float last = Hull().eulerAngles().y;
    for (int k = 0; k < 50; ++k) {
        scene.Seconds(0.1f);
        turned += engine::math::DeltaAngle(last, Hull().eulerAngles().y);
        last = Hull().eulerAngles().y;
    }
    EXPECT_GE(turned, 90.0f);
    const glm::vec3 moved = Hull().position() - start;
    EXPECT_LT(glm::length(glm::vec2(moved.x, moved.z)), 1.5f) << "turned about its middle";
}

TEST_F(PlayerDriveTest, ItClimbsAHillThenStopsOnTheSlopeWithoutSinkingOrCreeping) {
    const auto slope = FindSlope(*scene.physics, 8.0f, 18.0f);
    ASSERT_TRUE(slope) << "no even slope on the map";
    // Set down lying along the slope, as it would arrive there.
    Place("PlayerTank05", slope->point, slope->uphillYaw, slope->normal);
    const float startHeight = Hull().position().y;
    // From a standstill the drive ramps up over its acceleration time.
    scene.Keys({Key::W}, true);
    scene.Seconds(5.0f);
    EXPECT_GT(Hull().position().y - startHeight, 2.0f) << "climbing " << slope->degrees;
    EXPECT_GT(ForwardSpeed(), 2.0f);
    scene.Keys({Key::W}, false);
    scene.Seconds(3.0f);
    EXPECT_TRUE(drive->Stop_Flag);
    EXPECT_TRUE(drive->Parking_Brake);
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
    // Parked: over the next seconds the hull neither sinks nor creeps nor shakes.
    const glm::vec3 parked = Hull().position();
    float lowest = parked.y;
    float highest = parked.y;
    for (int k = 0; k < 150; ++k) {
        scene.Steps(1);
        lowest = std::min(lowest, Hull().position().y);
        highest = std::max(highest, Hull().position().y);
    }
    EXPECT_LT(highest - lowest, 0.01f);
    EXPECT_LT(glm::distance(Hull().position(), parked), 0.01f);
    EXPECT_TRUE(drive->Parking_Brake);
}

TEST_F(PlayerDriveTest, TheWheeledVehicleRunsAtItsTopSpeedAndStops) {
    Place("PlayerTank02", Spawn(0), 20.0f);
    scene.Keys({Key::W}, true);
    float fastest = 0.0f;
    for (int k = 0; k < 100; ++k) {
        scene.Seconds(0.1f);
        fastest = std::max(fastest, ForwardSpeed());
    }
    EXPECT_GT(fastest, 0.85f * drive->maxSpeed);
    EXPECT_LT(fastest, 1.1f * drive->maxSpeed);
    scene.Keys({Key::W}, false);
    scene.Seconds(4.0f);
    EXPECT_TRUE(drive->Parking_Brake);
}

// Keys pressed and let go at fixed frames; the hull's and every wheel's pose at the end.
std::vector<float> DriveAndRecord(uint64_t seed) {
    LogCapture log;
    VehicleWorld scene(seed);
    engine::GameObject& map = scene.Map();
    const glm::vec3 spawn = map.transform().Find("SpawnPoints/Spawn08")->position();
    engine::GameObject& tank =
        scene.PlayerTank("PlayerTank07", spawn + glm::vec3(0, 0.6f, 0), 75.0f);
    const struct {
        int frame;
        Key key;
        bool down;
    } script[] = {{60, Key::W, true},  {240, Key::D, true},  {330, Key::D, false},
                  {420, Key::A, true}, {450, Key::W, false}, {540, Key::A, false},
                  {560, Key::S, true}, {680, Key::S, false}};
    int frame = 0;
    for (const auto& event : script) {
        scene.Frames(event.frame - frame);
        frame = event.frame;
        scene.input->QueueKey(event.key, event.down);
    }
    scene.Frames(120);
    std::vector<float> pose;
    std::vector<engine::Rigidbody*> bodies;
    tank.GetComponentsInChildren(bodies);
    for (engine::Rigidbody* b : bodies) {
        const glm::vec3 p = b->position();
        const glm::quat q = b->rotation();
        pose.insert(pose.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return pose;
}

TEST(PlayerDriveDeterminismTest, TheSameSeedAndInputGiveTheSamePoseToTheBit) {
    const std::vector<float> first = DriveAndRecord(5);
    const std::vector<float> second = DriveAndRecord(5);
    ASSERT_EQ(first.size(), second.size());
    ASSERT_GT(first.size(), 7u * 10u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], second[i]) << i;  // exact, not near
    }
}

}  // namespace
