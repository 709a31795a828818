/*
 * Exercises engine::Event by subscribing lambdas that append to a string list or bump counters,
 * raising the event, and comparing what ran and in what order. The cases build up from plain
 * ordering, through changes made while a call is in progress, to an event raised from inside its
 * own handler. Together they pin two rules: a removal counts at once, while an addition waits
 * until the outermost call has ended.
 */
#include "platform/core/Event.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

namespace {

class Listener : public engine::Component {};

TEST(EventTest, HandlersRunInSubscriptionOrderAndDestroyedOwnersAreSkipped) {
    engine::World world;
    engine::GameObject& a = world.CreateObject("A");
    Listener* owner = a.AddComponent<Listener>();
    engine::Event<int> event;
    std::vector<std::string> calls;
    event.Subscribe([&](int v) { calls.push_back("first" + std::to_string(v)); });
    event.Subscribe(*owner, [&](int v) { calls.push_back("owned" + std::to_string(v)); });
    event.Subscribe([&](int v) { calls.push_back("last" + std::to_string(v)); });
    event.Invoke(1);
    world.Destroy(a);
    // Destroy takes effect at the end of a frame, so this frame has to pass before the owner is
    // gone and its handler is skipped.
    world.Frame(0.02f);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "owned1", "last1", "first2", "last2"}));
}

TEST(EventTest, ChangesDuringInvokeApplyFromTheNextCall) {
    engine::Event<> event;
    int added = 0;
    int second = 0;
    // Declared ahead of the first handler, which captures it by reference; the real id is known
    // only after the second Subscribe.
    engine::Event<>::Id secondId = 0;
    event.Subscribe([&] {
        event.Subscribe([&] { ++added; });
        event.Unsubscribe(secondId);
    });
    secondId = event.Subscribe([&] { ++second; });
    event.Invoke();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(second, 0);  // removed before its turn
    event.Invoke();
    // The second call adds another handler, but only the one added by the first call runs, hence 1
    // and not 2. It also unsubscribes an id that is already gone, which must do no harm.
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(event.HasSubscribers());
    event.Clear();
    EXPECT_FALSE(event.HasSubscribers());
}

// Handlers run in place, uncopied: one that removes itself, an earlier or a later handler
// while it runs must still be able to use its own captures (the sanitizer build catches a
// handler freed under its own feet).
TEST(EventTest, HandlersRemovedDuringTheCallAreSkippedFromThenOn) {
    engine::World world;
    Listener* owner = world.CreateObject("Owner").AddComponent<Listener>();
    engine::Event<int> event;
    std::vector<std::string> calls;
    engine::Event<int>::Id firstId = 0;
    engine::Event<int>::Id selfId = 0;
    engine::Event<int>::Id laterId = 0;
    firstId = event.Subscribe([&](int v) { calls.push_back("first" + std::to_string(v)); });
    const std::string name(40, 's');  // too long for any small-buffer storage
    selfId = event.Subscribe([&, name](int v) {
        event.Unsubscribe(selfId);
        event.Unsubscribe(firstId);
        event.Unsubscribe(laterId);
        event.UnsubscribeOwner(*owner);
        calls.push_back(name.substr(0, 4) + std::to_string(v));
    });
    laterId = event.Subscribe([&](int v) { calls.push_back("later" + std::to_string(v)); });
    event.Subscribe(*owner, [&](int v) { calls.push_back("owned" + std::to_string(v)); });
    event.Subscribe([&](int v) { calls.push_back("last" + std::to_string(v)); });
    event.Invoke(1);
    event.Invoke(2);
    // "first1" is there because that handler ran before its removal; "later" and "owned" were
    // removed before their turn.
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "ssss1", "last1", "last2"}));
}

TEST(EventTest, RaisingFromAHandlerRunsTheListAgainAndAdditionsStillWait) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    event.Subscribe([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        if (depth == 0) {
            event.Subscribe([&](int d) { calls.push_back("new" + std::to_string(d)); });
            event.Invoke(1);
        }
    });
    event.Subscribe([&](int depth) { calls.push_back("b" + std::to_string(depth)); });
    event.Invoke(0);
    // The nested call finishes before the outer one goes on, so "a1" and "b1" precede "b0". "new"
    // is absent from both, as the outer call is still running when it is added.
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
    calls.clear();
    event.Invoke(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"a5", "b5", "new5"}));
    // A handler added and removed within one call never runs.
    calls.clear();
    event.Clear();
    event.Subscribe([&](int) {
        const auto id = event.Subscribe([&](int) { calls.push_back("never"); });
        event.Unsubscribe(id);
    });
    event.Invoke(0);
    // The second call shows that the cancelled addition does not turn up late.
    event.Invoke(0);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
