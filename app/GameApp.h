#pragma once

#include "LaunchOptions.h"
#include "Scenario.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class PreferenceStore;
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
    int RunHeadless();
    void Probe(const Scenario::Probe& probe);

    LaunchOptions options_;
    std::optional<Scenario> scenario_;
    std::filesystem::path assets_;
    std::unique_ptr<engine::PreferenceStore> prefs_;
    std::unique_ptr<engine::World> world_;
};
