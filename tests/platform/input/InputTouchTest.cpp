/*
 * Drives Input's touch list through its own queue, without SDL. Queued mouse and touch events
 * become visible with the next Poll, which gives each listed finger one phase for that frame. A
 * finger therefore goes from Began through Moved or Stationary to Ended or Canceled, stays
 * readable for the frame in which it ends, and is gone after the following Poll.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::TouchPhase;

constexpr float kFrame = 1.0f / 60.0f;

TEST(InputTouchTest, LeftMouseButtonActsAsFingerZero) {
    Input input;
    // Moved before the press, so the finger begins at this point.
    input.QueueMouseMove({10.0f, 20.0f});
    input.QueueMouseButton(0, true);
    input.Poll(kFrame);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(10.0f, 20.0f));

    input.QueueMouseMove({15.0f, 22.0f});
    input.Poll(kFrame);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the way since the previous Poll: 15 - 10 and 22 - 20.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(5.0f, 2.0f));

    // Nothing was queued, yet the finger stays listed as long as the button is held.
    input.Poll(kFrame);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0.0f));

    input.QueueMouseButton(0, false);
    input.Poll(kFrame);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    input.Poll(kFrame);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTouchTest, MouseMovesWithoutTheButtonOrWithEmulationOffMakeNoFinger) {
    Input input;
    input.QueueMouseMove({10.0f, 20.0f});
    // Button 1 makes no finger; button 0 alone stands in for one.
    input.QueueMouseButton(1, true);
    input.Poll(kFrame);
    EXPECT_EQ(input.touchCount(), 0);
    // Switched off before the press below, which then remains a plain mouse button.
    input.SetMouseEmulatesTouch(false);
    input.QueueMouseButton(0, true);
    input.Poll(kFrame);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(input.GetMouseButton(0));
}

TEST(InputTouchTest, TapWithinOneFrameBeginsThenEndsNextFrame) {
    Input input;
    input.QueueTouch(3, TouchPhase::Began, {1.0f, 1.0f});
    // Both events arrive before one Poll, but a finger shows one phase a frame. The end waits for
    // the next frame; otherwise game code would miss the tap's beginning or its end.
    input.QueueTouch(3, TouchPhase::Ended, {1.0f, 1.0f});
    input.Poll(kFrame);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    input.Poll(kFrame);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    input.Poll(kFrame);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTouchTest, SeveralFingersKeepTheirIdsAndPhases) {
    Input input;
    input.SetMouseEmulatesTouch(false);
    input.QueueTouch(0, TouchPhase::Began, {100.0f, 100.0f});
    input.QueueTouch(1, TouchPhase::Began, {300.0f, 100.0f});
    input.Poll(kFrame);
    ASSERT_EQ(input.touchCount(), 2);

    input.QueueTouch(1, TouchPhase::Moved, {290.0f, 130.0f});
    // Queued after finger 1's move, yet finger 0 is still reported first: the list keeps the order
    // in which fingers began, not the order of their events.
    input.QueueTouch(0, TouchPhase::Canceled, {100.0f, 100.0f});
    input.QueueTouch(2, TouchPhase::Began, {500.0f, 50.0f});
    input.Poll(kFrame);
    ASSERT_EQ(input.touchCount(), 3);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(1).deltaPosition, glm::vec2(-10.0f, 30.0f));
    EXPECT_EQ(input.GetTouch(2).fingerId, 2);
    EXPECT_EQ(input.GetTouch(2).phase, TouchPhase::Began);

    // The canceled finger drops out and the others close the gap, so finger 1 is now found at
    // index 0.
    input.Poll(kFrame);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(1).fingerId, 2);
    EXPECT_EQ(input.GetTouch(-1).phase, TouchPhase::Began);  // blank touch, logged
}

TEST(InputTouchTest, AnEndedIdThatComesBackIsANewFingerNextFrame) {
    Input input;
    input.QueueTouch(0, TouchPhase::Began, {0.0f, 0.0f});
    input.Poll(kFrame);
    input.QueueTouch(0, TouchPhase::Ended, {0.0f, 0.0f});
    // The same id again within the frame must not overwrite the end of the old finger. Its start
    // is held back and keeps its own position, (50, 50), for the next Poll.
    input.QueueTouch(0, TouchPhase::Began, {50.0f, 50.0f});
    input.Poll(kFrame);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    input.Poll(kFrame);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(50.0f, 50.0f));
}

}  // namespace
