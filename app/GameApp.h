#pragma once

#include "LaunchOptions.h"
#include "Scenario.h"
#include "platform/core/Value.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class GameObject;
class GraphicsContext;
class Input;
class PreferenceStore;
class Renderer;
class Window;
class World;
}  // namespace engine

/// Sets up the world with its services and the first scene, and runs the frame loop with a
/// window or headless on a fixed clock.
class GameApp {
  public:
    explicit GameApp(LaunchOptions options);
    ~GameApp();

    /// Runs to the end; returns the process exit code.
    int Run();

  private:
    bool Boot(std::string& error);
    bool CreateGraphics(std::string& error);
    void AddViewer();
    int RunHeadless();
    int RunWindowed();
    void Probe(const Scenario::Probe& probe);
    void ApplyInput(const Scenario::InputEvent& event);
    void ProbeTransform(engine::GameObject& object, const Scenario::Probe& probe,
                        engine::Value::Object& line);

    LaunchOptions options_;
    std::optional<Scenario> scenario_;
    std::filesystem::path assets_;
    std::unique_ptr<engine::PreferenceStore> prefs_;
    // The graphics context outlives the world and its renderer.
    std::unique_ptr<engine::GraphicsContext> graphics_;
    engine::Window* window_ = nullptr;
    std::unique_ptr<engine::World> world_;
    engine::Input* input_ = nullptr;
    engine::Renderer* renderer_ = nullptr;
};
