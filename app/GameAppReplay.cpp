// The parts of GameApp that record and play replays and show recorded battles from the menu.
#include "CrashReport.h"
#include "GameApp.h"
#include "ReplayPlayback.h"
#include "ReplaySession.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/replay/ReplayFolder.h"
#include "platform/replay/ReplayService.h"
#include "platform/scene/World.h"

#include <iostream>
#include <utility>

namespace {

// The scene whose loads begin and end a recorded battle.
constexpr const char* kBattleScene = "02GameScene";
// Preference that turns the recording of battles off (0) or on (1, the default).
constexpr const char* kRecordBattles = "RecordBattles";

}  // namespace

bool GameApp::OpenReplay(std::string& error) {
    if (options_.replayFile.empty() || playback_) {
        return true;
    }
    playback_ = ReplayPlayback::Open(options_.replayFile, error);
    if (!playback_) {
        return false;
    }
    playback_->SetUp(options_);
    return true;
}

bool GameApp::StartRecording(std::string& error) {
    uint64_t seed = options_.seed;
    if (scenario_ && scenario_->seed && !options_.seedGiven) {
        seed = *scenario_->seed;
    }
    CrashReport::SetSeed(seed);
    if (playback_) {
        return true;  // a replay plays, it records nothing
    }
    CrashReport::AnnounceEarlier(prefs_->File().parent_path());
    if (scenario_ && !options_.recordFile.empty()) {
        // Calls, messages and clicks of a scenario reach the game without passing its input.
        for (const Scenario::InputEvent& event : scenario_->input) {
            using Kind = Scenario::InputEvent::Kind;
            if (event.kind == Kind::Click || event.kind == Kind::Call ||
                event.kind == Kind::Message) {
                error = "--record: " + options_.scenarioFile + ": input[" +
                        std::to_string(event.index) +
                        "]: clicks, calls and messages are not input a replay can play; "
                        "use keys and pointer events";
                return false;
            }
        }
    }
    ReplaySession::Settings settings;
    engine::ReplayHeader& run = settings.run;
    run.gameVersion = TB_VERSION;
    run.seed = seed;
    run.scene = scenario_ ? scenario_->scene : options_.scene;
    run.tank = options_.tank ? options_.tank : scenario_ ? scenario_->tank : std::nullopt;
    run.noEnemy = options_.noEnemy || (scenario_ && scenario_->noEnemy);
    run.spectate = options_.spectate;
    run.ads = options_.ads;
    settings.recordFile = options_.recordFile;
    settings.battleScene = kBattleScene;
    // Scenarios are scripted checks, not battles a player fought.
    if (!scenario_ && !prefs_->File().empty() && prefs_->GetInt(kRecordBattles, 1) != 0) {
        settings.battleFolder = engine::ReplayFolder::Beside(prefs_->File());
    }
    if (options_.battles > 1) {
        settings.onBattleSaved = [this](const std::filesystem::path& file, uint64_t hash) {
            PrintBattleLine(file, hash);
        };
    }
    const std::filesystem::path folder = settings.battleFolder;
    session_ = std::make_unique<ReplaySession>(std::move(settings));
    session_->SetViewer(ShowsViewer());
    session_->Attach(*world_, input_);
    if (!options_.headless) {
        world_->AddSystem(std::make_unique<engine::ReplayService>(folder));
    }
    return true;
}

bool GameApp::ShowsViewer() const {
    return playback_ ? playback_->header().viewer : !options_.scene.empty() && !scenario_;
}

void GameApp::BeforeFirstScene() {
    if (playback_) {
        playback_->BeforeFirstScene(*world_, input_);
    }
}

void GameApp::BeforeFrame(float deltaTime) {
    if (session_) {
        session_->BeforeFrame(deltaTime);
    }
}

void GameApp::AfterFrame() {
    if (session_) {
        session_->AfterFrame();
    }
    // --battles --spectate: each new battle is watched as the first one, right after its load.
    if (spectateNext_ && world_->activeSceneName() == kBattleScene) {
        spectateNext_ = false;
        SetUpSpectator();
    }
}

int GameApp::RunReplay() {
    if (options_.headless) {
        return playback_->RunHeadless(*world_, input_, renderer_, options_.screenshotFile,
                                      options_.screenshotAt);
    }
    bool stopped = false;
    return playback_->RunWindowed(*world_, input_, *window_, renderer_, options_.replaySpeed,
                                  options_.screenshotFile, options_.screenshotAt, stopped);
}

int GameApp::FinishRecording(int code) {
    if (!session_) {
        return code;
    }
    std::string error;
    const bool saved = session_->Finish(error);
    session_.reset();
    if (!saved) {
        std::cerr << "tankbattle: error: " << engine::Utf8::Repair(error) << "\n";
        return code == 0 ? 2 : code;
    }
    return code;
}

bool GameApp::WatchRequested() {
    auto* service = world_->GetSystem<engine::ReplayService>();
    if (service == nullptr) {
        return false;
    }
    if (auto file = service->TakeRequest()) {
        watchFile_ = file->string();
        return true;
    }
    return false;
}

int GameApp::WatchReplays(int code) {
    while (code == 0 && !watchFile_.empty()) {
        const std::string file = std::exchange(watchFile_, {});
        // The menu's world makes way for the replay's: its recording ends, its values are
        // saved, and the game's objects of one world never meet those of the other.
        code = FinishRecording(code);
        const LaunchOptions session = options_;
        world_.reset();
        input_ = nullptr;
        renderer_ = nullptr;
        prefs_->SaveIfDirty();
        prefs_.reset();
        options_.replayFile = file;
        options_.recordFile.clear();
        options_.screenshotFile.clear();
        std::string error;
        if (Boot(error)) {
            bool stopped = false;
            playback_->RunWindowed(*world_, input_, *window_, renderer_, 1.0f, "", 0.0, stopped);
        } else {
            engine::Log::Error("The battle cannot be shown: {}", error);
        }
        world_.reset();
        input_ = nullptr;
        renderer_ = nullptr;
        playback_.reset();
        prefs_.reset();
        // Back to the start menu, as after a battle.
        options_ = session;
        options_.scene.clear();
        options_.tank.reset();
        options_.noEnemy = false;
        if (!Boot(error)) {
            std::cerr << "tankbattle: error: " << engine::Utf8::Repair(error) << "\n";
            return 2;
        }
        code = RunWindowed();
    }
    return code;
}
