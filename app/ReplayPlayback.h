#pragma once

#include "LaunchOptions.h"
#include "platform/core/Object.h"
#include "platform/replay/Replay.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Input;
class PreferenceStore;
class Renderer;
class Text;
class Window;
class World;
}  // namespace engine

/// Plays a replay: boots the recorded run the way it was set up (on the recorded
/// preferences, in a store of its own), feeds the world the recorded frame times, input
/// and screen changes, and ends by printing the hash of the final state, which must be the
/// one recorded. Headless it runs as fast as it can; in a window it is a viewer with the
/// game's own cameras, a pause key and speeds from 0.25x to 8x.
class ReplayPlayback {
  public:
    /// Viewer speeds.
    static constexpr float kMinSpeed = 0.25f;
    static constexpr float kMaxSpeed = 8.0f;

    /// Reads and checks a replay of this version of the game; null with a one-line reason.
    static std::unique_ptr<ReplayPlayback> Open(const std::filesystem::path& file,
                                                std::string& error);
    ~ReplayPlayback();

    const engine::Replay& replay() const { return *replay_; }
    const engine::ReplayHeader& header() const { return replay_->header(); }
    /// Points the options at the recorded set-up: scene, seed, battle set-up, ads.
    void SetUp(LaunchOptions& options) const;
    /// A store without a file holding the recorded preferences.
    std::unique_ptr<engine::PreferenceStore> MakePrefs() const;
    /// Just before the first scene loads: a replay that began at a load in the middle of a
    /// run puts back that moment (the objects kept across loads, the clock, the random
    /// source, the input, the screen).
    void BeforeFirstScene(engine::World& world, engine::Input* input);
    /// Plays every frame without a window; a screenshot is taken at `shotAt` seconds into
    /// the replay when `shotFile` is set. Returns the exit code: 0, or 1 when the final
    /// state differs from the recorded one.
    int RunHeadless(engine::World& world, engine::Input* input, engine::Renderer* renderer,
                    const std::string& shotFile, double shotAt);
    /// Shows the replay in a window, starting at `speed`; the viewer stops at the end (or
    /// on Escape, F10 or a closed window). The exit code as RunHeadless's; `stopped` tells
    /// whether the viewer was left before the end.
    int RunWindowed(engine::World& world, engine::Input* input, engine::Window& window,
                    engine::Renderer* renderer, float speed, const std::string& shotFile,
                    double shotAt, bool& stopped);

  private:
    ReplayPlayback(std::unique_ptr<engine::Replay> replay, std::filesystem::path file);
    // Runs the next recorded frame; false when none is left.
    bool Step(engine::World& world, engine::Input* input);
    // The end: the hash, the result line, and the exit code.
    int Report(engine::World& world, bool complete);
    void MakeOverlay(engine::World& world);
    void UpdateOverlay(engine::World& world, bool paused, float speed, bool ended);

    std::unique_ptr<engine::Replay> replay_;
    std::filesystem::path file_;
    engine::Replay::Cursor cursor_;
    engine::ReplayScreen screen_;
    bool lastFrame_ = false;
    std::optional<uint64_t> endHash_;  // taken when the last frame leaves the recorded scene
    double startTime_ = 0.0;           // unscaled time when the replay began
    double totalSeconds_ = 0.0;        // of all frames
    engine::Ref<engine::Text> label_;
    engine::Ref<engine::Text> hint_;
};
