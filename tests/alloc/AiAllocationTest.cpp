// Steady frames of enemy AIs at work allocate nothing on the heap: driving along their paths
// every frame, the chase's new destination every second, distance checks, fire requests and
// the wanderers' discovery scans.
#include "ai/AiScenes.h"
#include "alloc/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AiAllocationTest, FramesOfWanderingChasingAndMadTanksAllocateNothing) {
    TB_SKIP_WHEN_SANITIZED();
    // A field wide enough that the wanderers, whose points stay inside it, meet nobody: the
    // physics' first contact between two tanks fills a pool, and that is not the AI's doing.
    ai_scenes::AiBattle b{{.size = 400.0f}};
    b.player.Pin();
    b.player.Place({-70.0f, 1.0f, -70.0f});
    // Two tanks that find each other and chase (and go mad, and back), two that only wander
    // and scan a layer nobody is on. Each gun fires once, then reloads for longer than the test
    // runs: shells are the combat model's, not the AI's.
    std::vector<ai_scenes::Tank> tanks;
    const glm::vec3 places[] = {
        {-40.0f, 1.0f, 0.0f}, {40.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 60.0f}, {0.0f, 1.0f, -60.0f}};
    for (int i = 0; i < 4; ++i) {
        tanks.push_back(b.Enemy("Enemy" + std::to_string(i), places[i],
                                90.0f * static_cast<float>(i),
                                i < 2 ? 1 << ai_scenes::kTankLayer : 1 << 20));
        tanks.back().status->reloadTime = 1.0e5f;  // read by the cannon at its start
    }
    b.Seconds(12.0f);
    ASSERT_NE(tanks[0].ai->aiState, AIState::Wander);
    ASSERT_EQ(tanks[2].ai->aiState, AIState::Wander);
    const long before = alloc_test::AllocationCount();
    const long mallocsBefore = alloc_test::MallocCount();
    b.Seconds(6.0f);
    EXPECT_EQ(alloc_test::AllocationCount() - before, 0);
    EXPECT_EQ(alloc_test::MallocCount() - mallocsBefore, 0);
}

}  // namespace
