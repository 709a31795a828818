/*
 * Checks how named axes turn held keys, mouse movement and values set by code into numbers, with
 * GetAxis giving the smoothed value and GetAxisRaw the immediate one for keys. Each test queues
 * events on an Input of its own and then calls Poll, which applies them and moves the key axes on
 * by one step of the frame time. The fixed frame time makes each expected value a whole number of
 * steps. The axis table starts with default entries, which code can add to, replace or remove.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::Key;

constexpr float kFrame = 0.05f;  // sensitivity 3 moves a key axis 0.15 per frame

void Frames(Input& input, int count) {
    for (int i = 0; i < count; ++i) {
        input.Poll(kFrame);
    }
}

TEST(InputAxisTest, KeyAxisRisesWithSensitivityAndFallsWithGravity) {
    Input input;
    input.QueueKey(Key::D, true);
    input.Poll(kFrame);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.15f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    // Three frames in all by now: 3 × 0.15 = 0.45.
    Frames(input, 2);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.45f);
    Frames(input, 10);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);  // capped at the target
    input.QueueKey(Key::D, false);
    input.Poll(kFrame);
    // Gravity works at the same rate as sensitivity: 1 - 0.15 = 0.85. The raw value drops to 0 at
    // once.
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.85f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
    // Ten steps could fall by 1.5, so this also shows that the axis stops at 0 and does not run on
    // below it.
    Frames(input, 10);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST(InputAxisTest, OppositeDirectionSnapsThroughZero) {
    Input input;
    input.QueueKey(Key::W, true);
    Frames(input, 4);  // 0.6
    input.QueueKey(Key::W, false);
    input.QueueKey(Key::S, true);
    // Easing back from 0.6 would give 0.45 here. The snap puts the axis at 0 first, and the same
    // frame's step then takes it to -0.15.
    input.Poll(kFrame);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -0.15f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), -1.0f);
}

// `name` becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct RawCase {
    const char* name;
    std::vector<Key> held;
    float horizontal;
    float vertical;
};

class InputRawAxisTest : public testing::TestWithParam<RawCase> {};

TEST_P(InputRawAxisTest, KeysGiveMinusOneZeroOrOne) {
    Input input;
    for (Key key : GetParam().held) {
        input.QueueKey(key, true);
    }
    input.Poll(kFrame);
    // An exact comparison is fine because raw key values are not built up from steps.
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), GetParam().horizontal);
    EXPECT_EQ(input.GetAxisRaw("Vertical"), GetParam().vertical);
}

// Opposite directions cancel to 0, also across letters and arrows. Two keys for the same direction
// still give -1, not -2.
INSTANTIATE_TEST_SUITE_P(Keys, InputRawAxisTest,
                         testing::Values(RawCase{"none", {}, 0.0f, 0.0f},
                                         RawCase{"a", {Key::A}, -1.0f, 0.0f},
                                         RawCase{"arrowRight", {Key::Right}, 1.0f, 0.0f},
                                         RawCase{"w", {Key::W}, 0.0f, 1.0f},
                                         RawCase{"down", {Key::Down}, 0.0f, -1.0f},
                                         RawCase{"aAndD", {Key::A, Key::D}, 0.0f, 0.0f},
                                         RawCase{"leftAndD", {Key::Left, Key::D}, 0.0f, 0.0f},
                                         RawCase{"aAndLeft", {Key::A, Key::Left}, -1.0f, 0.0f},
                                         RawCase{"wAndS", {Key::W, Key::S}, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputAxisTest, VirtualAxisAddsToKeysAndWorksWithoutAnEntry) {
    Input input;
    input.SetVirtualAxis("Horizontal", -0.4f);
    input.Poll(kFrame);
    // A virtual value shows in full after one Poll; it is not eased in as a key is.
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.4f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), -0.4f);
    input.QueueKey(Key::Left, true);
    // Ten frames bring the key part to -1. With the virtual -0.4 the sum would be -1.4.
    Frames(input, 10);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1.0f);  // clamped
    input.SetVirtualAxis("Steer Wheel", 0.7f);
    // No axis of this name was added and no Poll has run since the value was set, yet it can be
    // read.
    EXPECT_FLOAT_EQ(input.GetAxis("Steer Wheel"), 0.7f);
    input.ClearVirtualAxis("Horizontal");
    input.QueueKey(Key::Left, false);
    // Only the key part is left; it climbs from -1 to 0 in seven steps of 0.15, so ten are enough.
    Frames(input, 10);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST(InputAxisTest, MouseAxesAreThisFramesMovementScaled) {
    Input input;
    // Gives the pointer a known position, from which the next frame's movement is measured.
    input.QueueMouseMove({100.0f, 100.0f});
    input.Poll(kFrame);
    input.QueueMouseMove({110.0f, 95.0f});
    // Moves within a frame add up: from (100, 100) to (130, 80) is (30, -20), and the factor 0.1
    // makes that 3 and -2.
    input.QueueMouseMove({130.0f, 80.0f});
    input.QueueScroll({0.0f, 2.0f});
    input.Poll(kFrame);
    EXPECT_EQ(input.mousePosition(), glm::vec2(130.0f, 80.0f));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(input.mouseScrollDelta(), glm::vec2(0.0f, 2.0f));
    input.Poll(kFrame);  // no movement: back to 0 at once
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST(InputAxisTest, TableCanBeChangedInCode) {
    Input input;
    engine::InputAxisSettings boost;
    boost.name = "Boost";
    boost.positive = Key::B;
    boost.invert = true;
    input.AddAxis(boost);
    engine::InputAxisSettings steer;
    steer.name = "Horizontal";
    steer.negative = Key::Z;
    steer.positive = Key::C;
    input.SetAxis(steer);  // replaces the default A/D and arrows
    input.QueueKey(Key::B, true);
    // A is held together with C on purpose: if A were still bound to Horizontal, the two would
    // cancel and the axis would read 0.
    input.QueueKey(Key::A, true);
    input.QueueKey(Key::C, true);
    input.Poll(kFrame);
    EXPECT_EQ(input.GetAxisRaw("Boost"), -1.0f);
    // An inverted axis reads -1, but as a button it only matters that its key is held.
    EXPECT_TRUE(input.GetButton("Boost"));
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_TRUE(input.RemoveAxis("Boost"));
    EXPECT_EQ(input.GetAxis("Boost"), 0.0f);  // unknown now: 0 with a warning
    EXPECT_FALSE(input.RemoveAxis("Boost"));
}

TEST(InputAxisTest, TriggerAxesExistAndReadZeroUnbound) {
    Input input;
    input.Poll(kFrame);
    for (const char* name :
         {"L_Trigger", "R_Trigger", "L_Button", "R_Button", "Fire3", "Submit", "Cancel"}) {
        bool found = false;
        // The table itself is searched because GetAxis also gives 0 for an unknown name, so the
        // reading alone would not show that the entry exists.
        for (const auto& axis : input.axes()) {
            found = found || axis.name == name;
        }
        EXPECT_TRUE(found) << name;
        EXPECT_EQ(input.GetAxis(name), 0.0f) << name;
    }
}

}  // namespace
