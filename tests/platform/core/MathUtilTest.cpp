/*
 * Checks the rotation, angle and random number helpers against values worked out by hand, with
 * angles in degrees. Rotations are mostly compared by what they do to a probe vector, because a
 * quaternion and its negative turn vectors alike and several angle triples can describe one turn.
 * The random generator is checked by running two instances with the same seed in step and
 * expecting equal results.
 */
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

namespace math = engine::math;

namespace {

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MathUtilTest, EulerAppliesZThenXThenY) {
    // Yaw 90 turns forward (Z) to the right (X); pitch 90 turns forward down (-Y).
    ExpectVec(math::Euler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectVec(math::Euler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    ExpectVec(math::Euler({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
    // Z first, then X, then Y: the same as composing the single-axis turns in that order.
    const glm::quat composed =
        math::Euler({0, 30, 0}) * math::Euler({20, 0, 0}) * math::Euler({0, 0, 10});
    const glm::vec3 v(0.3f, -0.5f, 0.8f);
    ExpectVec(math::Euler({20, 30, 10}) * v, composed * v);
}

TEST(MathUtilTest, EulerAnglesReadBackInZeroTo360) {
    const glm::vec3 cases[] = {{0, 0, 0},      {10, 20, 30},   {-10, -20, -30}, {80, 190, 350},
                               {300, 45, 270}, {0, 359.5f, 0}, {45, 0, 180}};
    for (const glm::vec3& angles : cases) {
        const glm::vec3 back = math::EulerAngles(math::Euler(angles));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The upper bound is strict: a full turn has to read back as 0, not as 360.
            EXPECT_LT(back[i], 360.0f);
        }
        // The read-back angles give the same rotation.
        const glm::vec3 v(0.2f, 0.7f, -0.4f);
        ExpectVec(math::Euler(back) * v, math::Euler(angles) * v, 1e-3f);
    }
    ExpectVec(math::EulerAngles(math::Euler({-10, -20, -30})), {350, 340, 330}, 1e-3f);
}

TEST(MathUtilTest, AngleHelpers) {
    struct Case {
        float current, target, maxDelta, moved;
    };
    // From 350 to 10 the short way is 20 forward across the wrap, so a step of 5 gives 355. From 0
    // to 3 the step is longer than the way left and stops on 3. From 170 to -170 is also 20
    // forward, and the result 185 is not wrapped back into a range.
    const Case cases[] = {{350, 10, 5, 355}, {10, 350, 5, 5}, {0, 3, 5, 3}, {170, -170, 15, 185}};
    for (const Case& c : cases) {
        EXPECT_NEAR(math::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.moved, 1e-4f);
    }
    EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20);
    // Half a turn is equally far both ways; the positive answer is the one expected.
    EXPECT_FLOAT_EQ(math::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(math::MoveTowards(1.0f, 5.0f, 10.0f), 5.0f);
    EXPECT_FLOAT_EQ(math::MoveTowards(1.0f, -5.0f, 2.0f), -1.0f);
    EXPECT_FLOAT_EQ(math::WrapAngle360(-0.0001f) < 360.0f ? 1.0f : 0.0f, 1.0f);
}

TEST(MathUtilTest, LookRotationAndRotateTowards) {
    const glm::quat look = math::LookRotation({1, 0, 1});
    ExpectVec(look * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(1, 0, 1)));
    ExpectVec(look * glm::vec3(0, 1, 0), {0, 1, 0});
    // A zero direction has no heading, so the identity comes back. glm's constructor takes w
    // first.
    EXPECT_EQ(math::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0));
    const glm::quat from = math::Euler({0, 0, 0});
    const glm::quat to = math::Euler({0, 90, 0});
    EXPECT_NEAR(math::Angle(from, math::RotateTowards(from, to, 30)), 30, 1e-2f);
    // The turn is only 90 degrees, so a step of 200 has to stop at the target instead of passing
    // it.
    EXPECT_NEAR(math::Angle(to, math::RotateTowards(from, to, 200)), 0, 1e-2f);
    EXPECT_NEAR(math::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-3f);
}

TEST(RandomTest, RangesAndDeterminism) {
    engine::Random a(42);
    engine::Random b(42);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 10000; ++i) {
        const int v = a.Range(3, 7);
        // Both generators need the same calls in the same order, or their sequences drift apart.
        EXPECT_EQ(v, b.Range(3, 7));
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);  // the upper bound is excluded
        sawLow = sawLow || v == 3;
        sawHigh = sawHigh || v == 6;
        const float f = a.Range(-1.0f, 2.0f);
        EXPECT_EQ(f, b.Range(-1.0f, 2.0f));
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
    }
    // With four possible values and 10000 draws, an even spread will practically always hit both
    // ends.
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(a.Range(5, 5), 5);
    // A reversed range gives its first bound, just as an empty one does.
    EXPECT_EQ(a.Range(5, 2), 5);
    EXPECT_EQ(a.Range(2.0f, 2.0f), 2.0f);
    engine::Random c(43);
    EXPECT_NE(engine::Random(42).NextU32(), c.NextU32());
}

}  // namespace
