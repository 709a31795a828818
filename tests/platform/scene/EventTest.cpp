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
    world.Frame(0.02f);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "owned1", "last1", "first2", "last2"}));
}

TEST(EventTest, ChangesDuringInvokeApplyFromTheNextCall) {
    engine::Event<> event;
    int added = 0;
    int second = 0;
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
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(event.HasSubscribers());
    event.Clear();
    EXPECT_FALSE(event.HasSubscribers());
}

}  // namespace
