#pragma once

#include "GameTestSetup.h"
#include "LogCapture.h"

#include "core/Constants.h"
#include "core/DataManager.h"
#include "core/GameRoot.h"
#include "core/PassID.h"
#include "frontend/StartMenu.h"
#include "frontend/TankSelect.h"
#include "platform/ads/HouseAdsService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace menutest {

/// The game's real services and scenes, headless on a 60 Hz fixed clock, over a preference
/// file of its own in a fresh folder; house ads with their settings from `adsSpec`.
class MenuFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUpGameTypes();
        folder = std::filesystem::temp_directory_path() /
                 ("tb-menu-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        prefs = std::make_unique<engine::PreferenceStore>(folder / "prefs.json");
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(folder);
    }

    /// Builds the world with its services and loads a scene.
    void Boot(const std::string& scene = "01StartMenu", const char* adsSpec = "") {
        world = std::make_unique<engine::World>(
            engine::WorldOptions{.seed = seed, .assetsRoot = TB_TEST_ASSETS, .prefs = prefs.get()});
        world->AddSystem(std::make_unique<engine::PhysicsWorld>());
        input = &world->AddSystem(std::make_unique<engine::Input>());
        input->SetMousePresent(false);
        world->AddSystem(std::make_unique<engine::TweenManager>());
        engine::ads::HouseAdsSettings settings;
        std::string error;
        EXPECT_TRUE(settings.Apply(adsSpec, error)) << error;
        ads = &world->AddSystem(
            std::make_unique<engine::ads::HouseAdsService>(*world, std::move(settings)));
        ui = &world->AddSystem(std::make_unique<engine::UiSystem>(*world));
        renderer = &world->AddSystem(std::make_unique<engine::Renderer>(nullptr));
        engine::AudioOptions audio;
        audio.backend = engine::AudioBackend::Null;
        audioSystem = &world->AddSystem(std::make_unique<engine::AudioSystem>(audio));
        // Started in a later scene, the game first makes what the launch scene brings.
        if (scene != "01StartMenu") {
            for (const char* name : {"GameRoot", "PassID", "SoundManager"}) {
                auto templ = world->templates().FindTemplate(name, error);
                ASSERT_TRUE(templ) << error;
                world->Instantiate(*templ);
            }
        }
        ASSERT_TRUE(world->LoadSceneNow(scene));
        Frames(1);  // the first frame shows the scene; nobody clicks before it
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world->Frame(1.0f / 60.0f);
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    /// Clicks a UI element by path and lets the frame run.
    void Click(const std::string& path) {
        ASSERT_TRUE(ui->Click(path)) << path;
        Frames(1);
    }
    /// Presses and releases a key over two frames.
    void Press(engine::Key key) {
        input->QueueKey(key, true);
        Frames(1);
        input->QueueKey(key, false);
        Frames(1);
    }

    engine::GameObject& Object(const std::string& path) const {
        engine::GameObject* object = world->Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    bool Shown(const std::string& path) const {
        const engine::GameObject* object = world->Find(path);
        return object != nullptr && object->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) const {
        const engine::GameObject* object = world->Find(path);
        const auto* text = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->text : "<no text at " + path + ">";
    }
    TankSelect& Select() const { return *Object("TankSelect").GetComponent<TankSelect>(); }
    StartMenu& Menu() const { return *Object("StartMenu").GetComponent<StartMenu>(); }
    DataManager& Wallet() const { return *GameRoot::Instance->Data(); }

    /// The preference file as saved, read afresh.
    engine::PreferenceStore Saved() const { return engine::PreferenceStore(folder / "prefs.json"); }
    int SavedInt(std::string_view key, int absent = -1) const {
        return Saved().GetInt(key, absent);
    }
    static std::string TankKey(int id) { return Constants::PerTank(Constants::Tank, id); }

    /// From the title screen to the selection screen, as the Play button does.
    void EnterSelection() {
        Click("Canvas/StartMenu/Play");
        ASSERT_TRUE(Shown("Canvas/ChooseMenu"));
    }

    LogCapture log;
    uint64_t seed = 1;
    std::filesystem::path folder;
    std::unique_ptr<engine::PreferenceStore> prefs;
    std::unique_ptr<engine::World> world;
    engine::Input* input = nullptr;
    engine::UiSystem* ui = nullptr;
    engine::Renderer* renderer = nullptr;
    engine::AudioSystem* audioSystem = nullptr;
    engine::ads::HouseAdsService* ads = nullptr;
};

}  // namespace menutest
