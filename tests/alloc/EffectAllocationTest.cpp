// Once warm, a steady stream of pooled battle effects (muzzle flashes, shell blasts on armour
// and on the ground, ricochets) with their lights, particles and sounds allocates nothing.
#include "GameTestSetup.h"
#include "TestAssets.h"
#include "alloc/AllocationCounter.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectAllocationTest, PooledShotAndImpactEffectsAllocateNothingOnceWarm) {
    TB_SKIP_WHEN_SANITIZED();
    SetUpGameTypes();
    engine::World world{{.seed = 2, .assetsRoot = TB_TEST_ASSETS}};
    world.AddSystem(std::make_unique<engine::PhysicsWorld>());
    engine::AudioOptions options;
    options.backend = engine::AudioBackend::Null;
    world.AddSystem(std::make_unique<engine::AudioSystem>(options));
    world.CreateObject("Ears").AddComponent<engine::AudioListener>();
    engine::GameObject& plate = world.CreateObject("Plate");
    plate.SetTag("Armor");
    plate.transform().SetPosition({0.0f, 0.0f, 20.0f});
    plate.AddComponent<engine::BoxCollider>();
    std::string error;
    // All four lookups share one error string, and the pointers are held for the whole test, so no
    // template is looked up again while frames are counted.
    std::shared_ptr<const engine::Template> effects[] = {
        world.templates().FindTemplate("MuzzleFlash", error),
        world.templates().FindTemplate("ShellBlast", error),
        world.templates().FindTemplate("ShellDud", error),
        world.templates().FindTemplate("HEBlast", error)};
    for (const auto& templ : effects) {
        ASSERT_TRUE(templ) << error;
    }
    // Four effects and five places have no common factor, so the two indexes drift apart and each
    // effect visits each place once in 20 spawns. Spawn 7, for example, takes effect 3 at place 2.
    const glm::vec3 places[] = {{0.0f, 1.0f, 2.0f},
                                {0.0f, 0.0f, 19.6f},
                                {5.0f, 0.0f, 30.0f},
                                {0.0f, 0.0f, 19.6f},
                                {-20.0f, 0.0f, 90.0f}};
    int spawned = 0;
    // The frame index restarts with each call, so the first frame of a run spawns at once. 600
    // frames give 100 spawns and 240 give 40, which is the total of 140 checked below.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            if (i % 6 == 0) {  // ten effects a second
                world.Instantiate(*effects[spawned % 4], places[spawned % 5],
                                  glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                ++spawned;
            }
            world.Frame(1.0f / 60.0f);
        }
    };
    // The warm-up is ten seconds long and brings every pairing of effect and place five times, so
    // first-time allocations fall before the counters are read.
    run(600);
    const long newsBefore = alloc_test::AllocationCount();
    const long mallocsBefore = alloc_test::MallocCount();
    run(240);
    // Both differences are stored before any check, since a failing check allocates for its
    // message and would spoil the second figure.
    const long news = alloc_test::AllocationCount() - newsBefore;
    const long mallocs = alloc_test::MallocCount() - mallocsBefore;
    EXPECT_EQ(news, 0);
    EXPECT_EQ(mallocs, 0);
    EXPECT_EQ(spawned, 140);
    // Without this the zero counts would say little: an instance waiting in the pool shows that
    // finished effects do come back for reuse.
    EXPECT_GT(world.PooledCount(*effects[1]), 0);
}

}  // namespace
