// Frame pacing: the counter's average and 1 % worst frame, and the automatic render scale
// that trades resolution for frame rate. Fed made-up frame times; no clock involved.
#include "RenderTestScene.h"

#include "platform/render/FrameTimeHistory.h"
#include "platform/render/RenderScaleController.h"

namespace engine::test {
namespace {

TEST(FrameTimeHistoryTest, AverageAndOnePercentWorstFrame) {
    FrameTimeHistory h;
    EXPECT_EQ(h.AverageFps(), 0.0f);
    EXPECT_EQ(h.WorstOnePercent(), 0.0f);
    // 300 smooth frames with three hitches: 1 % of 300 is three frames, so the third
    // longest is the figure; the average hardly notices them.
    for (int i = 0; i < 300; ++i) {
        h.Add(i == 50 ? 0.100f : i == 150 ? 0.080f : i == 250 ? 0.050f : 1.0f / 60.0f);
    }
    EXPECT_NEAR(h.WorstOnePercent(), 0.050f, 1e-6f);
    EXPECT_NEAR(h.Longest(), 0.100f, 1e-6f);
    EXPECT_NEAR(h.AverageFps(0.5f), 60.0f, 0.5f) << "the last half second was smooth";
    EXPECT_NEAR(h.Newest(0), 1.0f / 60.0f, 1e-6f);
    EXPECT_NEAR(h.Newest(49), 0.050f, 1e-6f);
    // Old frames fall out once the history is full.
    for (size_t i = 0; i < FrameTimeHistory::kCapacity; ++i) {
        h.Add(0.020f);
    }
    EXPECT_EQ(h.count(), FrameTimeHistory::kCapacity);
    EXPECT_NEAR(h.WorstOnePercent(), 0.020f, 1e-6f);
    EXPECT_NEAR(h.AverageFps(), 50.0f, 0.1f);
}

// Runs the controller for `seconds` of frames whose time is `cost(scale)`.
template <class Cost>
float RunFrames(RenderScaleController& c, float seconds, Cost cost) {
    for (float t = 0.0f; t < seconds;) {
        const float dt = cost(c.scale());
        c.Update(dt, 60.0f, 0.5f, 1.0f);
        t += dt;
    }
    return c.scale();
}

TEST(RenderScaleControllerTest, FindsTheLargestScaleThatHoldsTheTarget) {
    RenderScaleController c;
    c.Reset(1.0f);
    // 10 ms that does not scale plus 20 ms of pixels at full size: 60 fps needs about 0.6.
    auto cost = [](float s) { return 0.010f + 0.020f * s * s; };
    const float settled = RunFrames(c, 20.0f, cost);
    EXPECT_LT(cost(settled), 1.0f / 60.0f * 1.08f);
    EXPECT_GT(settled, 0.5f) << "not lower than needed";
    EXPECT_GT(cost(settled + 0.05f), 1.0f / 60.0f) << "one step larger would miss the target";
    // Held there: no swinging between two values.
    const float later = RunFrames(c, 10.0f, cost);
    EXPECT_FLOAT_EQ(later, settled);
}

TEST(RenderScaleControllerTest, StaysWithinItsBoundsAndRecovers) {
    RenderScaleController c;
    c.Reset(1.0f);
    EXPECT_FLOAT_EQ(RunFrames(c, 10.0f, [](float) { return 0.1f; }), 0.5f)
        << "never below the floor";
    EXPECT_FLOAT_EQ(RunFrames(c, 30.0f, [](float) { return 0.005f; }), 1.0f) << "back to full size";
    // A single slow frame in a smooth half second changes nothing.
    RunFrames(c, 1.0f, [](float) { return 0.008f; });
    c.Update(0.2f, 60.0f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(RunFrames(c, 0.4f, [](float) { return 0.008f; }), 1.0f);
}

TEST(AutoRenderScaleTest, TheRendererFollowsTheFrameRateOfTheWorld) {
    World world;
    Renderer& renderer = world.AddSystem(std::make_unique<Renderer>(nullptr));
    renderer.SetQuality(2);
    renderer.SetRenderScale(0.9f);
    EXPECT_FLOAT_EQ(renderer.renderScale(), 0.9f);
    renderer.SetAutoRenderScale(true, 60.0f, 0.6f);
    for (int i = 0; i < 200; ++i) {
        world.Frame(1.0f / 20.0f);  // far too slow for 60 fps
    }
    EXPECT_FLOAT_EQ(renderer.renderScale(), 0.6f);
    EXPECT_FLOAT_EQ(renderer.stats().renderScale, 0.6f);
    renderer.SetRenderScale(0.8f);
    EXPECT_FALSE(renderer.autoRenderScale()) << "a fixed scale ends the automatic one";
    EXPECT_FLOAT_EQ(renderer.renderScale(), 0.8f);
    renderer.SetRenderScale(7.0f);
    EXPECT_FLOAT_EQ(renderer.renderScale(), 1.0f);
}

}  // namespace
}  // namespace engine::test
