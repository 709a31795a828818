// Steady-state frames of a busy scene allocate nothing on the heap.
#include "GameTestSetup.h"
#include "alloc/AllocationCounter.h"

#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/BattleScaleScene.h"
#include "platform/render/RenderTestScene.h"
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

// Drawing too: batching, culling, instance streaming and the frame graph reuse their
// memory from frame to frame at every quality level.
TEST(FrameAllocationTest, BattleScaleFramesDrawnOffscreenAllocateNothing) {
    TB_SKIP_WHEN_SANITIZED();
    auto context = engine::test::MakeContext(160, 90);
    ASSERT_NE(context, nullptr);
    engine::World world;
    auto& renderer = world.AddSystem(std::make_unique<engine::Renderer>(context.get()));
    renderer.SetFrameGraphVisible(true);
    engine::GameObject& battle = world.CreateObject("Battle");
    battle.SetActive(false);
    auto* scene = battle.AddComponent<engine::BattleScaleScene>();
    scene->tanks = 4;
    battle.SetActive(true);
    // A fixed view: the driver compiles a shader the first time a new kind of draw shows up
    // (its allocations are not ours), while the tanks still drive in and out of detail.
    scene->SetCameraAngle(30.0f);
    for (int level = 0; level <= 2; ++level) {
        renderer.SetQuality(level);
        renderer.settings().fog = level == 2;
        for (int i = 0; i < 30; ++i) {
            world.Frame(1.0f / 60.0f);
        }
        const long before = alloc_test::AllocationCount();
        for (int i = 0; i < 30; ++i) {
            world.Frame(1.0f / 60.0f);
        }
        EXPECT_EQ(alloc_test::AllocationCount() - before, 0) << "level " << level;
        EXPECT_EQ(renderer.stats().errors, 0);
    }
}

}  // namespace
