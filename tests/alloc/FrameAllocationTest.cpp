// Steady-state frames of a busy scene allocate nothing on the heap.
#include "GameTestSetup.h"
#include "alloc/AllocationCounter.h"

#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameAllocationTest, SandboxFramesAllocateNothingOnceRunning) {
    TB_SKIP_WHEN_SANITIZED();
    SetUpGameTypes();
    engine::World world({.seed = 3, .assetsRoot = TB_TEST_ASSETS});
    world.AddSystem(std::make_unique<engine::PhysicsWorld>());
    auto& input = world.AddSystem(std::make_unique<engine::Input>());
    world.AddSystem(std::make_unique<engine::TweenManager>());
    auto& ui = world.AddSystem(std::make_unique<engine::UiSystem>(world));
    auto& renderer = world.AddSystem(std::make_unique<engine::Renderer>(nullptr));
    renderer.SetOverlaySource(&ui);
    engine::AudioOptions audio;
    audio.backend = engine::AudioBackend::Null;
    world.AddSystem(std::make_unique<engine::AudioSystem>(audio));
    ASSERT_TRUE(world.LoadSceneNow("Sandbox"));
    // Drive and steer so wheels, contacts, the label and the sound all change.
    input.QueueKey(engine::Key::W, true);
    input.QueueKey(engine::Key::D, true);
    for (int i = 0; i < 180; ++i) {
        world.Frame(1.0f / 60.0f);
    }
    const long before = alloc_test::AllocationCount();
    const long mallocsBefore = alloc_test::MallocCount();
    for (int i = 0; i < 120; ++i) {
        world.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(alloc_test::AllocationCount() - before, 0);
    EXPECT_EQ(alloc_test::MallocCount() - mallocsBefore, 0);  // Bullet's and C code's too
}

}  // namespace
