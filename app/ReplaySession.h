#pragma once

#include "platform/replay/ReplayHeader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Input;
class ReplayRecorder;
class World;
}  // namespace engine

/// Records a run while it is played: the whole run from its start (for --record and for
/// crash reports) and, when a folder is given, every battle from the load of its scene to
/// the load that leaves it, saved there as a replay that starts at that load (the newest
/// ReplayFolder::kKept are kept). Each recording ends with the hash of the state it ended
/// in, which its replay must reproduce.
class ReplaySession {
  public:
    /// What to record.
    struct Settings {
        /// How the run was set up; the start, the clock and input parts are filled in here.
        engine::ReplayHeader run;
        /// --record: the file the whole run goes to; empty for none.
        std::filesystem::path recordFile;
        /// Folder of recorded battles; empty: battles are not kept.
        std::filesystem::path battleFolder;
        /// The scene a battle is fought in.
        std::string battleScene;
        /// Called when a battle's replay was saved, with its file and end-state hash.
        std::function<void(const std::filesystem::path& file, uint64_t hash)> onBattleSaved;
    };

    explicit ReplaySession(Settings settings);
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    /// Starts listening to the world's input and scene loads; before the first scene loads.
    void Attach(engine::World& world, engine::Input* input);
    /// Says whether the scene viewer's overlay is added after the first load (it then is in
    /// the replays that start there too).
    void SetViewer(bool viewer) { settings_.run.viewer = viewer; }
    /// The loop is about to run a frame of `deltaTime` seconds.
    void BeforeFrame(float deltaTime);
    /// The loop ran it.
    void AfterFrame();
    /// Ends the battle under way here, before the application itself changes the world (a
    /// new seed, a scene it loads): a replay cannot know of those.
    void EndBattle();
    /// The run is over: saves --record's file and the battle under way. False with a reason
    /// when --record's file could not be written.
    bool Finish(std::string& error);
    /// The recording of the whole run.
    const engine::ReplayRecorder* runRecorder() const { return run_.get(); }
    /// Battles saved so far.
    int battlesSaved() const { return battlesSaved_; }
    /// Hash of the state the last saved battle ended in.
    std::optional<uint64_t> lastBattleHash() const { return lastBattleHash_; }
    /// File of the last saved battle.
    const std::filesystem::path& lastBattleFile() const { return lastBattleFile_; }

  private:
    engine::ReplayScreen CurrentScreen() const;
    // Stops listening to the world and its input.
    void Detach();
    void OnSceneUnloading();
    void OnSceneBuilding(const std::string& scene);
    void SaveBattle(uint64_t hash);

    Settings settings_;
    engine::World* world_ = nullptr;
    engine::Input* input_ = nullptr;
    std::unique_ptr<engine::ReplayRecorder> run_;
    std::unique_ptr<engine::ReplayRecorder> battle_;
    int unloadingId_ = 0;
    int buildingId_ = 0;
    bool inFrame_ = false;
    bool booting_ = true;  // the first load, at start-up, is still to come
    int battlesSaved_ = 0;
    std::optional<uint64_t> lastBattleHash_;
    std::filesystem::path lastBattleFile_;
};
