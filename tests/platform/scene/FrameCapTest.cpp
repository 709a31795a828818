// A frame that took far too long runs a bounded number of physics steps and drops the rest
// of its backlog: the next frames run as many steps as their own time asks for, and game
// time stays with the time physics covered instead of running ahead of it.

#include "platform/scene/Component.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

class StepCounter : public engine::Component {
  public:
    int steps = 0;

  protected:
    void FixedUpdate() override { ++steps; }
};

struct SlowFrame {
    const char* name;
    float seconds;    // real time of the slow frame
    float timeScale;  // game time per real second
};

// Failure messages name the case, not its bytes.
void PrintTo(const SlowFrame& c, std::ostream* out) {
    *out << c.name;
}

class FrameCapTest : public ::testing::TestWithParam<SlowFrame> {};

TEST_P(FrameCapTest, SlowFrameRunsAtMostTheBoundAndDropsTheBacklog) {
    const SlowFrame& c = GetParam();
    engine::World world;
    auto* counter = world.CreateObject("Counter").AddComponent<StepCounter>();
    world.time().SetTimeScale(c.timeScale);
    world.Frame(1.0f / 60.0f);  // the first frame starts the counter
    const engine::Time& time = world.time();
    const float step = time.fixedDeltaTime();
    const int bound = static_cast<int>(std::ceil(time.maximumDeltaTime() / step));

    counter->steps = 0;
    world.Frame(c.seconds);
    EXPECT_LE(counter->steps, bound);
    EXPECT_GE(counter->steps, 1);
    // What was not simulated is gone from game time as well: at most a step is left over.
    EXPECT_LT(time.timeAsDouble() - time.fixedTime(), step + 1e-4);

    // Normal frames afterwards run only their own steps: no backlog is carried.
    counter->steps = 0;
    for (int i = 0; i < 30; ++i) {
        world.Frame(1.0f / 60.0f);
    }
    const double expected = 30.0 / 60.0 * c.timeScale / step;
    EXPECT_LE(counter->steps, static_cast<int>(std::ceil(expected)) + 1);
    EXPECT_GE(counter->steps, static_cast<int>(std::floor(expected)) - 1);
    EXPECT_LT(time.timeAsDouble() - time.fixedTime(), step + 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameCapTest,
                         ::testing::Values(SlowFrame{"TwoSeconds", 2.0f, 1.0f},
                                           SlowFrame{"OneThird", 1.0f / 3.0f, 1.0f},
                                           SlowFrame{"TenSeconds", 10.0f, 1.0f},
                                           SlowFrame{"TwoSecondsAtDoubleSpeed", 2.0f, 2.0f},
                                           SlowFrame{"TwoSecondsAtFourTimes", 2.0f, 4.0f},
                                           SlowFrame{"HalfSecondAtEightTimes", 0.5f, 8.0f}),
                         [](const ::testing::TestParamInfo<SlowFrame>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
