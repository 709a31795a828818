/*
 * Covers single value and transform tweens: rounding, delays, callback order, loops, time scale,
 * pausing, and the ways a tween can end. Tests create a tween through the fixture's manager, step
 * the world by frames and read the value back. Steps of 0.25 s are exact in binary, which lets
 * most checks use equality. Handles are kept where a test steers the tween or asks whether it is
 * still active.
 */
#include "TweenFixture.h"

#include <glm/glm.hpp>

namespace {

using engine::Ease;
using engine::LoopType;
using tweentest::TweenFixture;

class ValueTweenTest : public TweenFixture {};

TEST_F(ValueTweenTest, IntStepsSetTheRoundedValueAndEndExactly) {
    int score = 0;
    std::vector<int> seen;
    tweens()
        .Int(
            owner, [&] { return score; },
            [&](int v) {
                score = v;
                seen.push_back(v);
            },
            6, 1.0f)
        .SetEase(Ease::Linear);
    // Ten frames reach the end and the eleventh shows that the setter is left alone afterwards.
    // The setter runs at each step even when the rounded number repeats, hence the doubled
    // entries.
    Frames(11, 0.1f);
    // 0.6, 1.2, 1.8, 2.4, 3.0, 3.6, 4.2, 4.8, 5.4, 6: rounded, and nothing after the end.
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 2, 3, 4, 4, 5, 5, 6}));
}

TEST_F(ValueTweenTest, ScoreCounterUsesTheDefaultEaseAndLandsOnTheEndValue) {
    int score = 0;
    auto counter = tweens().Int(
        owner, [&] { return score; }, [&](int v) { score = v; }, 5000, 2.0f);
    // 1/60 has no exact binary form, but rounding to whole points hides the small drift in the
    // summed time.
    Frames(60, 1.0f / 60.0f);
    EXPECT_EQ(score, 3750);  // OutQuad at half time: 1 - 0.5^2
    Frames(60, 1.0f / 60.0f);
    EXPECT_EQ(score, 5000);
    EXPECT_FALSE(counter.IsActive());
}

TEST_F(ValueTweenTest, StartValueIsReadAfterTheDelay) {
    float value = 1.0f;
    FloatTo(value, 5.0f, 1.0f).SetDelay(0.5f).OnStart([&] { log.push_back("start"); });
    Frames(1);
    EXPECT_TRUE(log.empty());
    value = 3.0f;  // changed while the tween waits: this is where it starts from
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    // The delay ends exactly at this frame, so the tween starts with no time elapsed and writes
    // its start value.
    EXPECT_EQ(value, 3.0f);
    Frames(1);
    // A quarter of the way from 3 to 5; with the value from creation time it would be 2.
    EXPECT_EQ(value, 3.5f);
    Frames(3);
    EXPECT_EQ(value, 5.0f);
}

TEST_F(ValueTweenTest, CallbacksComeInOrderAndOnce) {
    float value = 0.0f;
    float* v = &value;
    tweens()
        .Float(
            owner, [v] { return *v; },
            [&](float x) {
                *v = x;
                log.push_back("set");
            },
            1.0f, 0.5f)
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete"); });
    // The tween lasts two frames; the other two show that nothing fires after completion.
    Frames(4);
    EXPECT_EQ(log,
              (std::vector<std::string>{"start", "set", "update", "set", "update", "complete"}));
}

TEST_F(ValueTweenTest, CompleteJumpsToTheEndAndFiresOnce) {
    float value = 0.0f;
    int completed = 0;
    auto handle = FloatTo(value, 10.0f, 1.0f).OnComplete([&] { ++completed; });
    Frames(1);
    handle.Complete();
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(handle.IsActive());
    // The second call finds an ended tween: neither it nor the later frames write the value or
    // count again.
    handle.Complete();
    value = 0.0f;
    Frames(4);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(value, 0.0f);
}

TEST_F(ValueTweenTest, CompleteBeforeTheStartStartsAndEnds) {
    float value = 2.0f;
    auto handle =
        FloatTo(value, 4.0f, 1.0f).SetDelay(3.0f).OnStart([&] { log.push_back("start"); });
    // No frame is stepped here: Complete skips the 3 s delay, yet still fires the start callback
    // before the end.
    handle.OnComplete([&] { log.push_back("complete"); }).Complete();
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(ValueTweenTest, OwnCallbacksMayCompleteOrKillTheirTween) {
    float a = 0.0f;
    float b = 0.0f;
    // Declared ahead of the tweens because the callbacks capture the handles by reference and use
    // them in the first frame, after both have been assigned.
    engine::TweenHandle ha;
    engine::TweenHandle hb;
    ha = FloatTo(a, 1.0f, 1.0f).OnUpdate([&] { ha.Complete(); }).OnComplete(Mark("a"));
    hb = FloatTo(b, 1.0f, 1.0f).OnUpdate([&] { hb.Kill(); }).OnComplete(Mark("b"));
    Frames(3);
    EXPECT_EQ(a, 1.0f);
    // Killed from its first update, the tween keeps that step's value and never reports
    // completion.
    EXPECT_EQ(b, 0.25f);
    EXPECT_EQ(log, std::vector<std::string>{"a@1"});
}

TEST_F(ValueTweenTest, KillStopsSilentlyOrCompletes) {
    float a = 0.0f;
    float b = 0.0f;
    int completed = 0;
    auto ka = FloatTo(a, 1.0f, 1.0f).OnComplete([&] { ++completed; });
    auto kb = FloatTo(b, 1.0f, 1.0f);
    Frames(1);
    ka.Kill();
    // Passing true jumps to the end value, while the plain Kill above leaves the value where it
    // was.
    kb.Kill(true);
    Frames(4);
    EXPECT_EQ(a, 0.25f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(ka.IsActive());
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(ValueTweenTest, DestroyedOwnerStopsTheTweenWithoutCalls) {
    float value = 0.0f;
    int calls = 0;
    engine::GameObject& label = world.CreateObject("Label");
    auto handle =
        FloatTo(value, 1.0f, 1.0f, &label).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    Frames(1);
    world.Destroy(label);
    Frames(6);
    EXPECT_EQ(value, 0.25f);
    // The one call is the update of frame 1; neither callback runs once the owner is destroyed.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(handle.IsActive());
    handle.Complete();  // a no-op on a dead tween
    EXPECT_EQ(value, 0.25f);
}

TEST_F(ValueTweenTest, YoyoLoopsGoThereAndBack) {
    float value = 0.0f;
    std::vector<float> seen;
    int completed = 0;
    FloatTo(value, 1.0f, 1.0f)
        .SetLoops(2, LoopType::Yoyo)
        .OnUpdate([&] { seen.push_back(value); })
        .OnComplete([&] { ++completed; });
    Frames(9);
    // Each direction takes four frames. The peak is seen once, and two loops finish back at the
    // start value.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f}));
    EXPECT_EQ(completed, 1);
}

TEST_F(ValueTweenTest, TimeScaleZeroHoldsScaledTweensButNotUnscaledOnes) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    FloatTo(scaled, 1.0f, 1.0f);
    FloatTo(unscaled, 1.0f, 1.0f).SetUnscaledTime();
    world.time().SetTimeScale(0.0f);
    Frames(2);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 0.5f);
    world.time().SetTimeScale(1.0f);
    Frames(1);
    // One frame's worth: the two frames at scale zero are not caught up.
    EXPECT_EQ(scaled, 0.25f);
}

TEST_F(ValueTweenTest, PauseHoldsUntilPlay) {
    float value = 0.0f;
    auto handle = FloatTo(value, 1.0f, 1.0f);
    Frames(1);
    handle.Pause();
    Frames(2);
    EXPECT_EQ(value, 0.25f);
    EXPECT_TRUE(handle.IsActive());
    EXPECT_FALSE(handle.IsPlaying());
    handle.Play();
    Frames(1);
    // Time spent paused is lost, so the tween goes on from 0.25.
    EXPECT_EQ(value, 0.5f);
}

TEST_F(ValueTweenTest, TransformTweensMoveAndScale) {
    engine::GameObject& parent = world.CreateObject("Parent");
    parent.transform().SetPosition({10.0f, 0.0f, 0.0f});
    engine::GameObject& child = world.CreateObject("Child", &parent.transform());
    engine::Transform& t = child.transform();
    // Move works in world space. The child starts at (10, 0, 0) through its parent, so halfway it
    // is at (15, 2, 0), which is (5, 2, 0) locally. The scale tween runs on the same transform at
    // the same time.
    tweens().Move(t, {20.0f, 4.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    tweens().ScaleLocal(t, {3.0f, 3.0f, 3.0f}, 1.0f).SetEase(Ease::Linear);
    engine::GameObject& other = world.CreateObject("Other");
    tweens().MoveLocal(other.transform(), {0.0f, 0.0f, 8.0f}, 1.0f).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_EQ(t.position(), glm::vec3(15.0f, 2.0f, 0.0f));
    EXPECT_EQ(t.localPosition(), glm::vec3(5.0f, 2.0f, 0.0f));
    EXPECT_EQ(t.localScale(), glm::vec3(2.0f));
    EXPECT_EQ(other.transform().localPosition(), glm::vec3(0.0f, 0.0f, 4.0f));
}

TEST_F(ValueTweenTest, TweensRunInCreationOrderAndCallbacksMayCreateOrKill) {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    engine::TweenHandle killed;
    FloatTo(a, 1.0f, 0.5f)
        .OnUpdate([&] { log.push_back("a@" + std::to_string(frame())); })
        .OnComplete([&] {
            // Tween a steps before b, so in frame 2 this kill lands before b's turn; that is why
            // the log has no "b@2" and b stays at 0.25.
            killed.Kill();
            // Created while tweens step: its first step is next frame.
            FloatTo(c, 1.0f, 1.0f).OnUpdate([&] { log.push_back("c@" + std::to_string(frame())); });
        });
    killed =
        FloatTo(b, 1.0f, 1.0f).OnUpdate([&] { log.push_back("b@" + std::to_string(frame())); });
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@1", "a@2", "c@3"}));
    EXPECT_EQ(b, 0.25f);
    EXPECT_EQ(c, 0.25f);
}

TEST_F(ValueTweenTest, KillByOwnerEndsOnlyThatOwnersTweens) {
    float a = 0.0f;
    float b = 0.0f;
    engine::GameObject& other = world.CreateObject("Other");
    FloatTo(a, 1.0f, 1.0f);
    FloatTo(b, 1.0f, 1.0f, &other);
    // Returns how many tweens it ended; true also takes them to their end values.
    EXPECT_EQ(tweens().Kill(owner, true), 1);
    Frames(1);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.25f);
}

}  // namespace
