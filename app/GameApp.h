#pragma once

#include "LaunchOptions.h"
#include "Scenario.h"
#include "ScenarioRunner.h"
#include "platform/core/Object.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class ReplayPlayback;
class ReplaySession;
class SpectatorStats;

namespace engine {
class FreeCamera;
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
#ifdef __EMSCRIPTEN__
    /// One frame of the browser's main loop (its frame callback).
    void BrowserFrame();
    /// Answers a request of the page's test hook: JSON in, JSON out (see GameAppWeb.cpp).
    std::string BrowserRequest(const std::string& request);
#endif

  private:
    bool Boot(std::string& error);
    // Checks the battle set-up (--tank, --no-enemy or the scenario's keys) for `scene`.
    bool CheckBattleSetup(const std::string& scene, std::string& error);
    // Hands the tank and mode to the carrier, as the start menu would.
    bool ApplyBattleSetup(std::string& error);
    bool CreateGraphics(std::string& error);
    // Makes the loaded battle a spectator battle: a free camera and the battle's figures.
    void SetUpSpectator();
    // The spectator battle's figures as one JSON line on stdout.
    void PrintSpectatorSummary();
    void AddViewer();
    int RunHeadless();
    int RunWindowed();
#ifdef __EMSCRIPTEN__
    // Hands the frame loop to the browser; never returns to main.
    int RunInBrowser();
    // Whether the page has a mouse or another fine pointer (a phone has none).
    static bool BrowserHasFinePointer();
    double lastFrameMs_ = 0.0;
#endif
    bool SaveScreenshot();
    // "FILE: " in front of errors that concern the scenario file.
    std::string ScenarioPlace(const char* key) const;

    // Replays (GameAppReplay.cpp): reading the replay to play, recording the run, playing,
    // and watching recorded battles from the menu.
    bool OpenReplay(std::string& error);
    bool StartRecording(std::string& error);
    bool ShowsViewer() const;
    void BeforeFirstScene();
    void BeforeFrame(float deltaTime);
    void AfterFrame();
    int RunReplay();
    int FinishRecording(int code);
    bool WatchRequested();
    int WatchReplays(int code);
    // --battles: when a battle's time is up, loads the next one with the next seed and moves
    // `deadline` on; false when the last one is over.
    bool NextBattle(double& deadline);
    // One JSON line for a battle that ended: its number, replay, end-state hash and the
    // resident memory then.
    void PrintBattleLine(const std::filesystem::path& file, uint64_t hash);

    LaunchOptions options_;
    std::optional<Scenario> scenario_;
    std::unique_ptr<ScenarioRunner> runner_;
    std::optional<int> tank_;  // the battle set-up asked for
    bool noEnemy_ = false;
    uint64_t seed_ = 0;  // the seed the world was made with
    std::filesystem::path assets_;
    std::unique_ptr<engine::PreferenceStore> prefs_;
    // The graphics context outlives the world and its renderer.
    std::unique_ptr<engine::GraphicsContext> graphics_;
    engine::Window* window_ = nullptr;
    std::unique_ptr<engine::World> world_;
    engine::Input* input_ = nullptr;
    engine::Renderer* renderer_ = nullptr;
    std::unique_ptr<ReplayPlayback> playback_;
    std::unique_ptr<ReplaySession> session_;
    std::string watchFile_;      // a recorded battle asked for from the menu
    int battlesStarted_ = 1;     // --battles: battles begun so far
    bool spectateNext_ = false;  // --battles --spectate: the battle loading is watched too
    engine::Ref<SpectatorStats> spectator_;
    engine::Ref<engine::FreeCamera> spectatorCamera_;
};
