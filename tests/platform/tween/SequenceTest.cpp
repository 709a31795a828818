/*
 * Plays sequences of tweens, pauses and callbacks through the world's frames and checks when each
 * part runs. A frame lasts 0.25 s, so a log entry such as "call@6" means 1.5 s on the timeline.
 * The tests build a sequence, step frames, then compare the tweened floats and the shared log,
 * which also fixes the order within one frame.
 */
#include "TweenFixture.h"

namespace {

using engine::LoopType;
using tweentest::TweenFixture;

class SequenceTest : public TweenFixture {};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbackFollowTheTimeline) {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    engine::Sequence seq = tweens().CreateSequence();
    // On the timeline a covers 0 to 1 s, b joins it from 0 to 0.5 s, the pause lasts until 1.5 s,
    // where the callback sits, and c ends at 2.5 s, which is frame 10.
    seq.Append(FloatTo(a, 1.0f, 1.0f).OnComplete(Mark("a")))
        .Join(FloatTo(b, 2.0f, 0.5f).OnComplete(Mark("b")))
        .AppendInterval(0.5f)
        .AppendCallback(Mark("call"))
        .Append(FloatTo(c, 1.0f, 1.0f).OnComplete(Mark("c")))
        .OnComplete(Mark("seq"));
    Frames(1);
    EXPECT_EQ(a, 0.25f);
    EXPECT_EQ(b, 1.0f);
    Frames(4);  // t = 1.25: in the interval
    EXPECT_EQ(a, 1.0f);
    c = 0.5f;   // C reads its start value when the playhead reaches it
    Frames(3);  // t = 2.0
    // Half of the way from the changed start: 0.5 + 0.5 * 0.5.
    EXPECT_EQ(c, 0.75f);
    Frames(3);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"b@2", "a@4", "call@6", "c@10", "seq@10"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, InsertPlacesAtAnAbsoluteTime) {
    float a = 0.0f;
    float b = 0.0f;
    // The inserted tween runs from 0.5 to 1.5 s, past the appended one, and so moves the
    // sequence's end to frame 6.
    tweens()
        .CreateSequence()
        .Append(FloatTo(a, 1.0f, 1.0f))
        .Insert(0.5f, FloatTo(b, 1.0f, 1.0f).OnStart(Mark("b")))
        .InsertCallback(0.25f, Mark("call"))
        .OnComplete(Mark("seq"));
    Frames(7);
    EXPECT_EQ(log, (std::vector<std::string>{"call@1", "b@2", "seq@6"}));
}

struct LoopCase {
    LoopType type;
    std::vector<float> values;
    int calls;
};

// Takes the parameter through the interface class because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class SequenceLoops : public SequenceTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(SequenceLoops, RestartRewindsAndYoyoPlaysBackWithoutCallbacks) {
    float a = 0.0f;
    std::vector<float> seen;
    int calls = 0;
    int completed = 0;
    tweens()
        .CreateSequence()
        .Append(FloatTo(a, 1.0f, 0.5f))
        .AppendCallback([&] { ++calls; })
        .SetLoops(2, GetParam().type)
        .OnUpdate([&] { seen.push_back(a); })
        .OnComplete([&] { ++completed; });
    // Two passes of 0.5 s take four frames; the fifth shows that no further update or completion
    // follows.
    Frames(5);
    EXPECT_EQ(seen, GetParam().values);
    EXPECT_EQ(calls, GetParam().calls);
    EXPECT_EQ(completed, 1);
}

// At 0.5 s, where the passes meet, Restart already shows the rewound 0 while Yoyo shows the peak
// of 1. The callback runs in both Restart passes but not on Yoyo's way back.
INSTANTIATE_TEST_SUITE_P(Types, SequenceLoops,
                         ::testing::Values(LoopCase{LoopType::Restart, {0.5f, 0.0f, 0.5f, 1.0f}, 2},
                                           LoopCase{LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f}, 1}),
                         [](const auto& info) {
                             return std::string(info.param.type == LoopType::Restart ? "Restart"
                                                                                     : "Yoyo");
                         });

TEST_F(SequenceTest, NestedSequencePlaysInsideItsParent) {
    float a = 0.0f;
    engine::Sequence inner = tweens().CreateSequence();
    inner.Append(FloatTo(a, 1.0f, 0.5f)).AppendCallback(Mark("inner"));
    // The pause shifts the inner sequence to 0.5 to 1 s, so after three frames its tween is
    // halfway. Both ends fall in frame 4, the inner callback first.
    tweens().CreateSequence().AppendInterval(0.5f).Append(inner).OnComplete(Mark("outer"));
    Frames(3);
    EXPECT_EQ(a, 0.5f);
    Frames(1);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner@4", "outer@4"}));
}

TEST_F(SequenceTest, DestroyedChildOwnerStopsOnlyThatChild) {
    float a = 0.0f;
    float b = 0.0f;
    engine::GameObject& doomed = world.CreateObject("Doomed");
    tweens()
        .CreateSequence()
        .Append(FloatTo(a, 1.0f, 1.0f, &doomed).OnComplete(Mark("a")))
        .Join(FloatTo(b, 1.0f, 1.0f))
        .OnComplete(Mark("seq"));
    Frames(1);
    world.Destroy(doomed);
    Frames(3);
    // The value of frame 1: no step reaches the tween once its owner is destroyed, while the
    // sequence keeps its length and still ends in frame 4.
    EXPECT_EQ(a, 0.25f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(log, std::vector<std::string>{"seq@4"});
}

TEST_F(SequenceTest, DestroyedSequenceOwnerStopsEverything) {
    float a = 0.0f;
    engine::GameObject& panel = world.CreateObject("Panel");
    engine::Sequence seq = tweens().CreateSequence(&panel);
    // The tween belongs to the fixture's owner, which lives on; losing the sequence's own owner is
    // enough to stop it.
    seq.Append(FloatTo(a, 1.0f, 1.0f).OnComplete(Mark("a"))).OnComplete(Mark("seq"));
    Frames(1);
    world.Destroy(panel);
    Frames(4);
    EXPECT_EQ(a, 0.25f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, CompleteRunsTheRestAndKillStopsIt) {
    float a = 0.0f;
    float b = 0.0f;
    engine::Sequence done = tweens().CreateSequence();
    done.Append(FloatTo(a, 1.0f, 1.0f)).AppendCallback(Mark("call")).OnComplete(Mark("seq"));
    engine::Sequence killed = tweens().CreateSequence();
    killed.Append(FloatTo(b, 1.0f, 1.0f)).OnComplete(Mark("killed"));
    Frames(1);
    done.Complete();
    killed.Kill();
    Frames(4);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.25f);
    // Both entries carry frame 1, because Complete runs the remaining callbacks inside the call.
    EXPECT_EQ(log, (std::vector<std::string>{"call@1", "seq@1"}));
}

TEST_F(SequenceTest, StartedTweensAndSelfAreRefused) {
    float a = 0.0f;
    auto running = FloatTo(a, 1.0f, 1.0f);
    Frames(1);
    engine::Sequence seq = tweens().CreateSequence();
    // Both appends are refused, which leaves the sequence empty, so it completes in its first
    // frame.
    seq.Append(running).Append(seq).OnComplete(Mark("seq"));
    Frames(1);
    EXPECT_EQ(a, 0.5f);  // still driven by the manager
    EXPECT_EQ(log, std::vector<std::string>{"seq@2"});
}

}  // namespace
