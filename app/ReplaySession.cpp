/*
 * Keeps up to two recordings of one running world: the whole run, opened in Attach and closed in
 * Finish, and the current battle, opened when the battle scene is built and closed by a scene
 * unload, EndBattle or Finish. Frames and outside input go to both while a battle is open. Attach
 * has to come first, because BeforeFrame uses world_ and run_ without a check. BeforeFrame and
 * AfterFrame must bracket the frame, since inFrame_ decides which queued events are recorded.
 */
#include "ReplaySession.h"

#include "CrashReport.h"
#include "StateHash.h"
#include "core/PassID.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/replay/PersistentFields.h"
#include "platform/replay/ReplayFolder.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/scene/World.h"

#include <chrono>
#include <system_error>

namespace {

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ReplaySession::ReplaySession(Settings settings) : settings_(std::move(settings)) {}

// The input tap and both subscriptions capture this, so they must be gone before the members are
// destroyed.
ReplaySession::~ReplaySession() {
    Detach();
}

// May run twice, from Finish and then from the destructor. The pointers are nulled on the way, so
// a second pass just clears the crash report's replay again.
void ReplaySession::Detach() {
    CrashReport::SetReplay(nullptr);
    if (input_ != nullptr) {
        input_->SetQueueTap(nullptr);
        input_ = nullptr;
    }
    if (world_ != nullptr) {
        world_->sceneUnloading.Unsubscribe(unloadingId_);
        world_->sceneBuilding.Unsubscribe(buildingId_);
        world_ = nullptr;
    }
}

engine::ReplayScreen ReplaySession::CurrentScreen() const {
    const engine::Screen& s = world_->screen();
    return {s.width, s.height, s.refreshRate, s.dpi, s.fullScreen};
}

void ReplaySession::Attach(engine::World& world, engine::Input* input) {
    world_ = &world;
    input_ = input;
    engine::ReplayHeader header = settings_.run;
    header.start = engine::ReplayHeader::Start::Boot;
    header.recordedAt = Now();
    // Preferences in the settings are dropped; the recording carries what the world's store holds
    // at this moment.
    header.prefs.clear();
    for (const auto& [key, value] : world.prefs().Values()) {
        header.prefs.emplace(key, value);
    }
    header.screen = CurrentScreen();
    run_ = std::make_unique<engine::ReplayRecorder>(header);
    // The crash report gets a raw pointer while run_ keeps ownership, so it must be cleared before
    // run_ is reset.
    CrashReport::SetReplay(run_.get());
    if (input != nullptr) {
        // Events queued from outside between frames are what a replay must queue again;
        // those the game queues itself during a frame come back by themselves.
        input->SetQueueTap([this](const engine::Input::QueuedEvent& event) {
            if (inFrame_) {
                return;
            }
            run_->OnInput(event);
            // Tested per event, because battles come and go while the tap stays installed.
            if (battle_) {
                battle_->OnInput(event);
            }
        });
    }
    unloadingId_ =
        world.sceneUnloading.Subscribe([this](const std::string&) { OnSceneUnloading(); });
    buildingId_ =
        world.sceneBuilding.Subscribe([this](const std::string& scene) { OnSceneBuilding(scene); });
}

// Records the frame before it runs. The screen is read once so that both recordings get the same
// values.
void ReplaySession::BeforeFrame(float deltaTime) {
    const engine::ReplayScreen screen = CurrentScreen();
    run_->OnFrame(deltaTime, screen);
    if (battle_) {
        battle_->OnFrame(deltaTime, screen);
    }
    // From the first frame on, a battle scene that loads no longer counts as the start-up load.
    booting_ = false;
    inFrame_ = true;
    CrashReport::TestCrash(static_cast<int64_t>(run_->frames()));
}

void ReplaySession::AfterFrame() {
    inFrame_ = false;
}

void ReplaySession::OnSceneUnloading() {
    // The battle's objects are still there: its end state is read before they go.
    if (battle_) {
        SaveBattle(StateHash::Of(*world_));
    }
}

void ReplaySession::OnSceneBuilding(const std::string& scene) {
    if (settings_.battleFolder.empty() || scene != settings_.battleScene) {
        return;
    }
    engine::World& world = *world_;
    engine::ReplayHeader header = settings_.run;
    header.start = engine::ReplayHeader::Start::Scene;
    header.recordedAt = Now();
    header.scene = scene;
    // Without a PassID instance, the tank and enemy choice from the settings stay in the header.
    if (PassID::instance != nullptr) {
        header.tank = PassID::instance->selectTankId;
        header.noEnemy = PassID::instance->isNoEnemy;
    }
    // Only the load at start-up is followed by the viewer's overlay.
    header.viewer = booting_ && settings_.run.viewer;
    header.prefs.clear();
    for (const auto& [key, value] : world.prefs().Values()) {
        header.prefs.emplace(key, value);
    }
    header.screen = CurrentScreen();
    // A battle starts in the middle of a run, so its header also needs the random state, clock,
    // held input and persistent fields, which the boot header does not take.
    header.random = world.random().state();
    header.clock = world.time().Save();
    if (input_ != nullptr) {
        header.input = input_->SaveState();
    }
    header.persistentFields = engine::PersistentFields::Capture(world);
    battle_ = std::make_unique<engine::ReplayRecorder>(header);
}

// Needs an open battle. The recorder is moved out first, so battle_ is empty whatever happens
// next; if saving fails the recording is dropped with a warning and the last-battle values keep
// their old contents.
void ReplaySession::SaveBattle(uint64_t hash) {
    std::unique_ptr<engine::ReplayRecorder> battle = std::move(battle_);
    // With an error code the call does not throw on a file system error; whether the battle was
    // kept is decided by Save.
    std::error_code ec;
    std::filesystem::create_directories(settings_.battleFolder, ec);
    const std::filesystem::path file = engine::ReplayFolder::NewFile(settings_.battleFolder);
    std::string error;
    if (!battle->Save(file, hash, error)) {
        engine::Log::Warning("The battle's replay was not saved: {}", error);
        return;
    }
    engine::ReplayFolder::Prune(settings_.battleFolder);
    ++battlesSaved_;
    lastBattleHash_ = hash;
    lastBattleFile_ = file;
    if (settings_.onBattleSaved) {
        settings_.onBattleSaved(file, hash);
    }
}

void ReplaySession::EndBattle() {
    if (battle_ && world_ != nullptr) {
        SaveBattle(StateHash::Of(*world_));
    }
}

// Returns true at once when nothing is attached, which includes a second call. A battle that fails
// to save is logged and does not change the result.
bool ReplaySession::Finish(std::string& error) {
    if (world_ == nullptr || !run_) {
        return true;
    }
    // Hashed once, because both recordings end in this same state.
    const uint64_t hash = StateHash::Of(*world_);
    if (battle_) {
        SaveBattle(hash);
    }
    bool saved = true;
    if (!settings_.recordFile.empty() && !run_->Save(settings_.recordFile, hash, error)) {
        error = settings_.recordFile.string() + ": the replay was not written: " + error;
        saved = false;
    }
    // Must precede the reset, since the crash report and the input tap still refer to run_.
    Detach();
    run_.reset();
    return saved;
}
