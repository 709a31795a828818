/*
 * Checks when coroutines started on a component resume and when they end. RoutineOwner's routines
 * write the frame or fixed step number at each stage into marks, so one list shows both the order
 * and the timing. A routine runs at once up to its first co_await inside StartRoutine, and the
 * World resumes it during later frames. The tests also stop routines by id, from inside, and by
 * destroying the owner.
 */
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RoutineOwner : public engine::Component {
  public:
    std::vector<std::string> marks;

    engine::Routine Seconds(float s) {
        marks.push_back("begin@" + std::to_string(time().frameCount()));
        co_await engine::WaitSeconds{s};
        marks.push_back("after@" + std::to_string(time().frameCount()));
    }
    engine::Routine Frames() {
        co_await engine::NextFrame{};
        marks.push_back("f1@" + std::to_string(time().frameCount()));
        co_await engine::NextFrame{};
        marks.push_back("f2@" + std::to_string(time().frameCount()));
    }
    engine::Routine Steps() {
        co_await engine::NextFixedStep{};
        marks.push_back("s1@" + std::to_string(time().fixedStepCount()));
        co_await engine::NextFixedStep{};
        marks.push_back("s2@" + std::to_string(time().fixedStepCount()));
    }
    // Counts before waiting, so StartRoutine alone already adds one. The counter lives in the test
    // and can be read after the component is gone.
    engine::Routine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await engine::NextFrame{};
        }
    }
    // Stopping doesn't cut off the code that is running. The body goes on to its next co_await and
    // is not resumed from there.
    engine::Routine StopsItself() {
        marks.push_back("running");
        StopAllRoutines();
        co_await engine::NextFrame{};
        marks.push_back("never");
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    RoutineOwner& Owner() {
        engine::GameObject& go = world.CreateObject("Owner");
        return *go.AddComponent<RoutineOwner>();
    }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) {
            world.Frame(dt);
        }
    }
    engine::World world;
};

TEST_F(RoutineTest, WaitSecondsResumesInTheFirstFrameAtOrAfterTheTime) {
    RoutineOwner& owner = Owner();
    Frames(1, 0.1f);  // frame 1 ends at t = 0.1
    owner.StartRoutine(owner.Seconds(0.25f));
    // Started in frame 1 (t = 0.1): due at 0.35, so frame 4 (t = 0.4) resumes it.
    Frames(4, 0.1f);
    EXPECT_EQ(owner.marks, (std::vector<std::string>{"begin@1", "after@4"}));
}

TEST_F(RoutineTest, NextFrameAndNextStepResumeOncePerFrameOrStep) {
    RoutineOwner& owner = Owner();
    owner.StartRoutine(owner.Frames());
    owner.StartRoutine(owner.Steps());
    Frames(3);
    // Within a frame the fixed step resumes before the frame wait, so s1 comes ahead of f1. The
    // third frame adds nothing because both routines have ended.
    EXPECT_EQ(owner.marks, (std::vector<std::string>{"s1@1", "f1@1", "s2@2", "f2@2"}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirObject) {
    RoutineOwner& owner = Owner();
    int counter = 0;
    owner.StartRoutine(owner.Forever(&counter));
    Frames(3);
    // One count from StartRoutine and one from each of three frames.
    EXPECT_EQ(counter, 4);
    // Destruction lands at the end of the next frame, which still resumes the routine once.
    world.Destroy(owner.gameObject());
    Frames(3);
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, StopFromInsideAndStopById) {
    RoutineOwner& owner = Owner();
    owner.StartRoutine(owner.StopsItself());
    int counter = 0;
    const engine::RoutineId id = owner.StartRoutine(owner.Forever(&counter));
    owner.StopRoutine(id);
    Frames(2);
    EXPECT_EQ(owner.marks, std::vector<std::string>{"running"});
    // The single count comes from StartRoutine. StopRoutine took effect before the first frame
    // could add another.
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, WaitSecondsUsesScaledGameTime) {
    RoutineOwner& owner = Owner();
    // Each frame of 0.1 seconds now adds only 0.05 to the game time, so a wait of 0.1 takes two
    // frames.
    world.time().SetTimeScale(0.5f);
    owner.StartRoutine(owner.Seconds(0.1f));
    Frames(3, 0.1f);  // game time 0.15 after three frames: due at 0.1 -> frame 2
    EXPECT_EQ(owner.marks, (std::vector<std::string>{"begin@0", "after@2"}));
}

}  // namespace
