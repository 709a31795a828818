// The AI's driving: steering towards the path's next corner, the stuck check and its backing
// out, mad circling, frozen inputs without a way to go, and a real tank finding its way
// round a wall on the navigation mesh.

#include "AiScenes.h"

#include "combat/SimpleTank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using ai_scenes::AiBattle;
using ai_scenes::Tank;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Frames until `done` holds, at most `limit`; the count, or -1.
template <class Done>
int FramesUntil(AiBattle& b, int limit, Done&& done) {
    for (int i = 1; i <= limit; ++i) {
        b.Frames(1);
        if (done()) {
            return i;
        }
    }
    return -1;
}

class AiDrivingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        b.player.Pin();
        b.player.Place({-60.0f, 1.0f, -60.0f});
        enemy = b.Enemy("Enemy", {0.0f, 1.0f, 0.0f});
        enemy.Pin();
        b.Frames(1);  // started: wandering, its first wander step taken
    }
    // Heads the agent for the point `distance` away at `bearing` degrees (right positive).
    void Head(float bearing, float distance = 20.0f) {
        const float a = glm::radians(bearing);
        const glm::vec3 from = enemy.ai->transform().position();
        ASSERT_TRUE(enemy.agent->SetDestination(
            from + distance * glm::vec3(std::sin(a), 0.0f, std::cos(a))));
    }

    AiBattle b;
    Tank enemy;
};

struct SteerCase {
    const char* name;
    float bearing;
    float horizontal;  // full lock towards the corner, none within 5 degrees
};

class SteeringTest : public AiDrivingTest, public ::testing::WithParamInterface<SteerCase> {};

// Not stuck, the throttle falls from 1 (corner ahead) to 0 (behind) and the steering is
// full lock towards the corner outside 5 degrees; stuck, the tank reverses at half throttle
// with full lock away from the corner.
TEST_P(SteeringTest, TheNextCornerSetsThrottleAndSteering) {
    const SteerCase& c = GetParam();
    Head(c.bearing);
    b.Frames(1);
    AI& ai = *enemy.ai;
    ASSERT_FALSE(ai.isStuck);
    ASSERT_GE(ai.agentPath.cornerCount(), 2);
    EXPECT_EQ(ai.cornerPos, ai.agentPath.corner(1));
    EXPECT_FLOAT_EQ(ai.targetPos.y, ai.transform().position().y);
    EXPECT_NEAR(ai.targetAngle, c.bearing, 0.05f);
    EXPECT_FLOAT_EQ(ai.targetAngleAbs, std::abs(ai.targetAngle));
    EXPECT_NEAR(enemy.controller->vertical, (180.0f - std::abs(c.bearing)) / 180.0f, 1e-3f);
    EXPECT_EQ(enemy.controller->horizontal, c.horizontal);
    // Held still, it counts as stuck and backs out.
    ASSERT_GT(FramesUntil(b, 120, [&] { return ai.isStuck; }), 0);
    EXPECT_EQ(enemy.controller->vertical, -0.5f);
    EXPECT_EQ(enemy.controller->horizontal, c.bearing > 0.0f ? -1.0f : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Corners, SteeringTest,
                         ::testing::Values(SteerCase{"SlightlyRight", 4.5f, 0.0f},
                                           SteerCase{"SlightlyLeft", -4.5f, 0.0f},
                                           SteerCase{"Right", 30.0f, 1.0f},
                                           SteerCase{"Left", -60.0f, -1.0f},
                                           SteerCase{"FarRight", 150.0f, 1.0f},
                                           SteerCase{"AlmostBehind", -179.0f, -1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Below a squared speed of 1 for more than 1.5 s the tank backs out for just over 1.5 s, then
// drives on (and, still held, counts towards the next backing out).
TEST_F(AiDrivingTest, AStandstillOfMoreThanStuckTimeBacksOutForStuckTime) {
    Head(40.0f);
    AI& ai = *enemy.ai;
    ai.stuckTimer = 0.0f;
    const int before = FramesUntil(b, 200, [&] { return ai.isStuck; });
    EXPECT_GT(before * kFrame, 1.5f - kFrame);
    EXPECT_LE(before * kFrame, 1.5f + 2.0f * kFrame);
    EXPECT_EQ(ai.stuckTimer, 0.0f);
    const int backing = FramesUntil(b, 200, [&] {
        // Throughout the backing out: reverse, full lock away from the corner on the right.
        EXPECT_EQ(enemy.controller->vertical, ai.isStuck ? -0.5f : (180.0f - 40.0f) / 180.0f);
        return !ai.isStuck;
    });
    EXPECT_GT(backing * kFrame, 1.5f - kFrame);
    EXPECT_LE(backing * kFrame, 1.5f + 2.0f * kFrame);
    EXPECT_NEAR(enemy.controller->vertical, (180.0f - 40.0f) / 180.0f, 1e-3f);
    EXPECT_EQ(enemy.controller->horizontal, 1.0f);
    // Moving again, the count starts over.
    enemy.body->SetIsKinematic(false);
    enemy.body->SetVelocity(enemy.status->mainBody->transform().forward() * 3.0f);
    b.Frames(2);  // the drive measures the speed in its own frame step
    EXPECT_EQ(ai.stuckTimer, 0.0f);
}

// Still caught on the spot where it last backed out, the tank backs out again for twice as
// long with the lock the other way, by turns; away from that spot, the first backing out is
// the plain one again.
TEST_F(AiDrivingTest, CaughtAgainOnTheSameSpotItBacksOutLongerWithTheOtherLock) {
    AI& ai = *enemy.ai;
    struct Backing {
        float seconds;
        float horizontal;
    };
    // The next backing out: how long it lasts and its lock, which holds throughout.
    auto backOut = [&]() -> Backing {
        EXPECT_GT(FramesUntil(b, 200, [&] { return ai.isStuck; }), 0);
        const float lock = enemy.controller->horizontal;
        const int frames = FramesUntil(b, 400, [&] {
            EXPECT_EQ(enemy.controller->horizontal, ai.isStuck ? lock : 1.0f);
            return !ai.isStuck;
        });
        return {static_cast<float>(frames) * kFrame, lock};
    };
    auto expectBacking = [&](const Backing& got, const Backing& want, int i) {
        SCOPED_TRACE("backing out " + std::to_string(i));
        EXPECT_GT(got.seconds, want.seconds - kFrame);
        EXPECT_LE(got.seconds, want.seconds + 2.0f * kFrame);
        EXPECT_EQ(got.horizontal, want.horizontal);
    };
    Head(40.0f);  // the corner on the right: the first lock is to the left
    ai.stuckTimer = 0.0f;
    const Backing inTurn[] = {{1.5f, -1.0f}, {3.0f, 1.0f}, {3.0f, -1.0f}, {3.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        expectBacking(backOut(), inTurn[i], i);
    }
    enemy.Place(enemy.position() + glm::vec3(6.0f, 0.0f, 0.0f));
    Head(40.0f);
    expectBacking(backOut(), {1.5f, -1.0f}, 4);
}

// Mad: a slow circle to one side; stuck, reverse with the opposite steering five times over.
TEST_F(AiDrivingTest, MadTanksCircleSlowlyAndBackOutTheOtherWay) {
    Tank near = b.Enemy("Near", {0.0f, 1.0f, 20.0f});
    near.Pin();
    enemy.ai->SetTarget(*near.status);
    ASSERT_EQ(enemy.ai->aiState, AIState::Mad);
    const float side = enemy.ai->madDirection;
    ASSERT_EQ(std::abs(side), 0.15f);
    enemy.ai->stuckTimer = 0.0f;
    b.Frames(1);
    EXPECT_EQ(enemy.controller->vertical, 0.2f);
    EXPECT_EQ(enemy.controller->horizontal, side);
    ASSERT_GT(FramesUntil(b, 120, [&] { return enemy.ai->isStuck; }), 0);
    EXPECT_EQ(enemy.controller->vertical, -0.5f);
    EXPECT_FLOAT_EQ(enemy.controller->horizontal, side * -5.0f);
}

// With no way to go (no path, or the destination reached) the inputs stay as they were.
TEST_F(AiDrivingTest, WithoutAPathTheInputsStayAsTheyAre) {
    enemy.agent->ResetPath();
    enemy.controller->vertical = 0.3f;
    enemy.controller->horizontal = -0.7f;
    b.Seconds(3.0f);  // held still too: the stuck check alone changes nothing
    EXPECT_EQ(enemy.ai->aiState, AIState::Wander);
    EXPECT_EQ(enemy.ai->agentPath.cornerCount(), 0);
    EXPECT_EQ(enemy.controller->vertical, 0.3f);
    EXPECT_EQ(enemy.controller->horizontal, -0.7f);
}

TEST_F(AiDrivingTest, TheAgentsObjectRidesOnTheHull) {
    engine::Transform& own = enemy.ai->transform();
    own.SetLocalPositionAndRotation({1.0f, 2.0f, 3.0f},
                                    glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f)));
    b.Frames(1);
    EXPECT_EQ(own.localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(own.localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // So does a dead tank's.
    enemy.ai->StartDie();
    own.SetLocalPosition({0.0f, 5.0f, 0.0f});
    b.Frames(1);
    EXPECT_EQ(own.localPosition(), glm::vec3(0.0f));
}

// One of the game's own tanks, chasing a tank 120 units away behind a wall, drives round the
// wall's end (never over its footprint) and comes within madness range; it never stays on
// one spot for long.
TEST(AiDrivingRoundAWall, ARealTankChasesRoundTheWall) {
    AiBattle b(ai_scenes::FieldOptions{.size = 200.0f, .wall = true});
    b.player.Pin();
    b.player.Place({-80.0f, 1.0f, -80.0f});
    Tank quarry = b.Enemy("Quarry", {60.0f, 1.0f, 0.0f});
    quarry.Pin();
    quarry.ai->SetEnabled(false);
    Tank hunter = b.RealEnemy("EnemyTank0", {-60.0f, 0.5f, 0.0f}, 90.0f);
    b.Frames(2);
    hunter.ai->SetTarget(*quarry.status);
    ASSERT_EQ(hunter.ai->aiState, AIState::Chase);
    float longestStill = 0.0f;
    glm::vec3 spot = hunter.position();
    double since = b.Now();
    bool crossedWall = false;
    bool wentRound = false;
    for (int frame = 0; frame < 60 * 60 && hunter.ai->aiState != AIState::Mad; ++frame) {
        b.Frames(1);
        const glm::vec3 p = hunter.position();
        // The wall's footprint (2 by 60, at the origin) is never under the hull's centre.
        crossedWall |= std::abs(p.x) < 1.0f && std::abs(p.z) < 30.0f;
        wentRound |= std::abs(p.x) < 2.0f && std::abs(p.z) > 30.0f;
        if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(spot.x, spot.z)) > 3.0f) {
            spot = p;
            since = b.Now();
        }
        longestStill = std::max(longestStill, static_cast<float>(b.Now() - since));
    }
    EXPECT_EQ(hunter.ai->aiState, AIState::Mad);
    EXPECT_FALSE(crossedWall);
    EXPECT_TRUE(wentRound);
    EXPECT_LT(longestStill, 10.0f);
    EXPECT_LT(glm::distance(hunter.position(), quarry.position()), 40.0f);
}

}  // namespace
