/*
 * Gives each test a small game world that runs on scene files the test writes itself. SetUp makes
 * an empty folder, the test fills it through Scene and TemplateFile, and Boot then builds the
 * world over it and loads the first scene. After that the test advances time by hand with Frame or
 * Frames and inspects the result through Object and the system pointers, which stay null until
 * Boot has run.
 */
#pragma once

#include "GameTestSetup.h"
#include "LogCapture.h"

#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace optionstest {

/// A world over a folder of small scenes written by the test, with input, tweens, the UI,
/// physics and null sound; frames of a chosen length.
class OptionsWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUpGameTypes();
        // The process id and the test name keep tests that run in parallel out of each other's
        // files.
        folder = std::filesystem::temp_directory_path() /
                 ("tb-options-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "scenes");
        std::filesystem::create_directories(folder / "templates");
    }
    void TearDown() override {
        // The world goes first, while the folder that serves as its assets root still exists.
        world.reset();
        std::filesystem::remove_all(folder);
    }

    void Scene(const std::string& name, const std::string& json) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // later load reads it.
        std::ofstream(folder / "scenes" / (name + ".json")) << json;
    }
    void TemplateFile(const std::string& name, const std::string& json) {
        std::ofstream(folder / "templates" / (name + ".json")) << json;
    }

    /// Builds the world and loads the first scene.
    void Boot(const std::string& scene) {
        world =
            std::make_unique<engine::World>(engine::WorldOptions{.seed = 1, .assetsRoot = folder});
        physics = &world->AddSystem(std::make_unique<engine::PhysicsWorld>());
        input = &world->AddSystem(std::make_unique<engine::Input>());
        world->AddSystem(std::make_unique<engine::TweenManager>());
        ui = &world->AddSystem(std::make_unique<engine::UiSystem>(*world));
        engine::AudioOptions options;
        options.backend = engine::AudioBackend::Null;
        audio = &world->AddSystem(std::make_unique<engine::AudioSystem>(options));
        // A failed ASSERT leaves Boot only; the calling test carries on.
        ASSERT_TRUE(world->LoadSceneNow(scene))
            << (log.Lines(engine::LogLevel::Error).empty() ? ""
                                                           : log.Lines(engine::LogLevel::Error)[0]);
    }
    void Frame(float seconds) { world->Frame(seconds); }
    void Frames(int n, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            world->Frame(seconds);
        }
    }
    engine::GameObject& Object(const std::string& path) const {
        engine::GameObject* object = world->Find(path);
        // ASSERT_NE needs a void function, hence EXPECT_NE here; the path must name an existing
        // object.
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }

    LogCapture log;
    std::filesystem::path folder;
    std::unique_ptr<engine::World> world;
    engine::PhysicsWorld* physics = nullptr;
    engine::Input* input = nullptr;
    engine::UiSystem* ui = nullptr;
    engine::AudioSystem* audio = nullptr;
};

}  // namespace optionstest
