// Steady-state frames of a busy scene allocate nothing on the heap.
#include "GameTestSetup.h"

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

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TB_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TB_SANITIZED 1
#endif
#endif

namespace {
std::atomic<long> allocations{0};
}

// Counting replacements of the global allocation functions for this test program only.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(FrameAllocationTest, SandboxFramesAllocateNothingOnceRunning) {
#ifdef TB_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator is in charge here";
#endif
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
    const long before = allocations.load();
    for (int i = 0; i < 120; ++i) {
        world.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(allocations.load() - before, 0);
}

// Drawing too: batching, culling, instance streaming and the frame graph reuse their
// memory from frame to frame at every quality level.
TEST(FrameAllocationTest, BattleScaleFramesDrawnOffscreenAllocateNothing) {
#ifdef TB_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator is in charge here";
#endif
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
        const long before = allocations.load();
        for (int i = 0; i < 30; ++i) {
            world.Frame(1.0f / 60.0f);
        }
        EXPECT_EQ(allocations.load() - before, 0) << "level " << level;
        EXPECT_EQ(renderer.stats().errors, 0);
    }
}

}  // namespace
