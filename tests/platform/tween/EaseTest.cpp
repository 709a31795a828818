/*
 * Compares easing curves with values worked out by hand, then checks the ends of the curves by
 * walking the enum. The table test is named after its ease and time, so a failure points at one
 * curve.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

namespace {

using engine::Ease;

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, MatchesHandValues) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(engine::ApplyEase(c.ease, c.t), c.expected, 1e-5f);
}

// "InOutQuad_at25": the ease, then t in hundredths.
std::string EaseCaseName(const ::testing::TestParamInfo<EaseCase>& info) {
    // Indexed by the enum's value, so the order here must follow Ease; a name out of place would
    // mislabel the tests.
    static constexpr const char* kNames[] = {
        "Linear",  "InQuad",    "OutQuad",    "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",
        "InQuart", "OutQuart",  "InOutQuart", "InSine",    "OutSine",   "InOutSine",  "InExpo",
        "OutExpo", "InOutExpo", "InBack",     "OutBack",   "InOutBack", "OutElastic", "OutBounce"};
    // The time is part of the name because gtest needs unique names and InOutQuad occurs twice, as
    // _at25 and _at75.
    return std::string(kNames[static_cast<int>(info.param.ease)]) + "_at" +
           std::to_string(static_cast<int>(info.param.t * 100));
}

// For example, OutQuad at 0.5 is 1 - 0.5^2 = 0.75, and OutBack passes 1 before it settles.
INSTANTIATE_TEST_SUITE_P(
    Eases, EaseTable,
    ::testing::Values(
        EaseCase{Ease::Linear, 0.5f, 0.5f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
        EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
        EaseCase{Ease::InOutQuad, 0.75f, 0.875f}, EaseCase{Ease::InCubic, 0.5f, 0.125f},
        EaseCase{Ease::OutCubic, 0.5f, 0.875f}, EaseCase{Ease::InOutCubic, 0.25f, 0.0625f},
        EaseCase{Ease::OutBack, 0.5f, 1.0876975f}, EaseCase{Ease::InSine, 0.5f, 0.2928932f},
        EaseCase{Ease::OutSine, 0.5f, 0.7071068f}, EaseCase{Ease::InOutSine, 0.25f, 0.1464466f},
        EaseCase{Ease::OutBounce, 0.5f, 0.765625f}),
    EaseCaseName);

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
    // Relies on the eases being numbered from 0 without gaps up to OutBounce.
    for (int i = 0; i <= static_cast<int>(Ease::OutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_EQ(engine::ApplyEase(ease, 0.0f), 0.0f) << i;
        EXPECT_EQ(engine::ApplyEase(ease, 1.0f), 1.0f) << i;
        // Times past the end are clamped to it.
        EXPECT_EQ(engine::ApplyEase(ease, 1.5f), 1.0f) << i;
        // Continuous near the ends: no curve jumps at the first or last step.
        EXPECT_NEAR(engine::ApplyEase(ease, 1e-4f), 0.0f, 0.01f) << i;
        EXPECT_NEAR(engine::ApplyEase(ease, 1.0f - 1e-4f), 1.0f, 0.01f) << i;
    }
}

}  // namespace
