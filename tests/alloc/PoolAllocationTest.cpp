// Once warm, a scene that fires 50 pooled objects a second makes no heap allocation at all:
// the frame loop, physics with contacts, routines waiting for seconds and for steps, timed
// destructions, tweens and visibility included.
#include "SpawnScene.h"
#include "alloc/AllocationCounter.h"

#include <gtest/gtest.h>

namespace {

TEST(PoolAllocationTest, FiftyPooledObjectsASecondAllocateNothingOnceWarm) {
    TB_SKIP_WHEN_SANITIZED();
    spawn_scene::Scene scene(64);
    scene.Run(240);
    const spawn_scene::Counters before = spawn_scene::counters;
    const long newsBefore = alloc_test::AllocationCount();
    const long mallocsBefore = alloc_test::MallocCount();
    scene.Run(120);
    // Both counts are read before a failure message could allocate.
    const long news = alloc_test::AllocationCount() - newsBefore;
    const long mallocs = alloc_test::MallocCount() - mallocsBefore;
    EXPECT_EQ(news, 0);
    EXPECT_EQ(mallocs, 0);
    // The scene did what it says: shells flew, struck the ground, were seen and counted
    // their steps, and came back from the pool.
    EXPECT_EQ(scene.launcher->fired, 300);
    EXPECT_GT(spawn_scene::counters.contacts - before.contacts, 50);
    EXPECT_GT(spawn_scene::counters.routineSteps - before.routineSteps, 1000);
    EXPECT_GT(spawn_scene::counters.sightings - before.sightings, 50);
    EXPECT_GT(scene.physics.world.PooledCount(*scene.shell), 0);
    EXPECT_LT(scene.physics.world.objectCount(), 2u * 64u);
}

}  // namespace
