// Steady frames of the start menu allocate nothing: the showcase camera, the turning tank,
// the coin counter counting, open panels, the UI overlay built each frame, the pad walking
// the buttons, and a rewarded video's page counting down.
#include "GameTestSetup.h"
#include "alloc/AllocationCounter.h"

#include "ads/AdManager.h"
#include "core/DataManager.h"
#include "core/GameRoot.h"
#include "platform/ads/HouseAdsService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiDrawList.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuAllocationTest, MenuFramesAllocateNothingOnceRunning) {
    TB_SKIP_WHEN_SANITIZED();
    SetUpGameTypes();
    engine::World world({.seed = 3, .assetsRoot = TB_TEST_ASSETS});
    world.AddSystem(std::make_unique<engine::PhysicsWorld>());
    auto& input = world.AddSystem(std::make_unique<engine::Input>());
    input.SetMousePresent(false);
    world.AddSystem(std::make_unique<engine::TweenManager>());
    world.AddSystem(std::make_unique<engine::ads::HouseAdsService>(world));
    auto& ui = world.AddSystem(std::make_unique<engine::UiSystem>(world));
    auto& renderer = world.AddSystem(std::make_unique<engine::Renderer>(nullptr));
    renderer.SetOverlaySource(&ui);
    engine::AudioOptions audio;
    audio.backend = engine::AudioBackend::Null;
    world.AddSystem(std::make_unique<engine::AudioSystem>(audio));
    ASSERT_TRUE(world.LoadSceneNow("01StartMenu"));
    engine::UiDrawList overlay;
    auto frame = [&] {
        world.Frame(1.0f / 60.0f);
        ui.BuildOverlay(overlay, 1280, 720);
    };
    // Past start-up: the ads service has started and loaded its first ads.
    for (int i = 0; i < 120; ++i) {
        frame();
    }
    // The title screen, its camera circling.
    long before = alloc_test::AllocationCount();
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    EXPECT_EQ(alloc_test::AllocationCount() - before, 0) << "title screen";

    // Selection with the upgrade panel open, a finger turning the tank, coins counting.
    ASSERT_TRUE(ui.Click("Canvas/StartMenu/Play"));
    ASSERT_TRUE(ui.Click("Canvas/ChooseMenu/Upgrade"));
    GameRoot::Instance->Data()->AddCoins(50000);  // the counter grows a digit
    for (int i = 0; i < 80; ++i) {
        frame();
    }
    GameRoot::Instance->Data()->AddCoins(5000);
    input.QueueTouch(0, engine::TouchPhase::Began, {300, 300});
    frame();
    input.QueueTouch(0, engine::TouchPhase::Moved, {310, 300});
    frame();
    before = alloc_test::AllocationCount();
    for (int i = 0; i < 40; ++i) {
        input.QueueTouch(0, engine::TouchPhase::Moved, {310.0f + 3.0f * i, 300});
        frame();
    }
    EXPECT_EQ(alloc_test::AllocationCount() - before, 0) << "selection";
    input.QueueTouch(0, engine::TouchPhase::Ended, {430, 300});
    frame();

    // The pad walking the garage's buttons, the focus outlined, a held stick repeating.
    const auto pad = [&](engine::PadButton button) {
        input.QueuePadButton(button, true);
        frame();
        input.QueuePadButton(button, false);
        frame();
    };
    pad(engine::PadButton::DPadDown);
    pad(engine::PadButton::DPadRight);
    before = alloc_test::AllocationCount();
    for (engine::PadButton button : {engine::PadButton::DPadLeft, engine::PadButton::DPadUp,
                                     engine::PadButton::DPadRight, engine::PadButton::DPadDown}) {
        pad(button);
    }
    input.QueuePadAxis(engine::PadAxis::LeftX, 1.0f);
    for (int i = 0; i < 40; ++i) {
        frame();
    }
    input.QueuePadAxis(engine::PadAxis::LeftX, 0.0f);
    frame();
    EXPECT_TRUE(ui.focus().visible());
    EXPECT_EQ(alloc_test::AllocationCount() - before, 0) << "pad in the garage";

    // A rewarded video counting down over the menu.
    AdManager& ads = *GameRoot::Instance->AdManager();
    ASSERT_TRUE(ads.IsRewardedAdReady());
    ads.ShowRewardedAd();
    for (int i = 0; i < 660; ++i) {  // every digit of the count-down has been drawn once
        frame();
    }
    before = alloc_test::AllocationCount();
    for (int i = 0; i < 180; ++i) {
        frame();
    }
    EXPECT_EQ(alloc_test::AllocationCount() - before, 0) << "video page";
}

}  // namespace
