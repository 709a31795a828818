// Raising an event copies no handler: large captures cost nothing per call.
#include "alloc/AllocationCounter.h"

#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(EventAllocationTest, RaisingAllocatesNothing) {
    TB_SKIP_WHEN_SANITIZED();
    engine::Event<int> event;
    long sum = 0;
    for (int i = 0; i < 8; ++i) {
        // Beyond any small-buffer storage: a copy of this handler would allocate.
        std::array<long, 8> payload{};
        payload.fill(i);
        event.Subscribe([&sum, payload](int v) { sum += payload[0] + v; });
    }
    engine::Event<int>::Id once = 0;
    once = event.Subscribe([&event, &once](int) { event.Unsubscribe(once); });
    event.Invoke(0);
    const long before = alloc_test::AllocationCount();
    for (int i = 0; i < 100; ++i) {
        event.Invoke(1);
    }
    EXPECT_EQ(alloc_test::AllocationCount() - before, 0);
    EXPECT_EQ(sum, 28 + 100 * (28 + 8));
}

}  // namespace
