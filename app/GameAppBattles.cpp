// Battles one after another in one run (--battles), as a long session plays them: the
// soak tool's way to look for leaks and drift.
#include "GameApp.h"
#include "ReplaySession.h"
#include "StateHash.h"
#include "ai/SpectatorStats.h"
#include "platform/core/Json.h"
#include "platform/core/Utf8.h"
#include "platform/scene/World.h"

#include <unistd.h>

#include <fstream>
#include <iostream>

namespace {

constexpr const char* kBattleScene = "02GameScene";

// Resident memory of this process in KiB, from /proc (0 where there is none).
int64_t ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0;
    int64_t resident = 0;
    if (!(statm >> size >> resident)) {
        return 0;
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

bool GameApp::NextBattle(double& deadline) {
    if (battlesStarted_ >= options_.battles) {
        return false;
    }
    // The battle's recording ends before the world is told anything from outside. Each
    // battle of the run has a seed of its own; its replay starts from its load.
    if (session_) {
        session_->EndBattle();
    }
    world_->random().Seed(options_.seed + static_cast<uint64_t>(battlesStarted_));
    world_->LoadScene(kBattleScene);
    spectateNext_ = options_.spectate;
    ++battlesStarted_;
    deadline += *options_.seconds;
    return true;
}

void GameApp::PrintBattleLine(const std::filesystem::path& file, uint64_t hash) {
    engine::Value::Object line;
    const int battle = session_ ? session_->battlesSaved() : battlesStarted_;
    line["battle"] = engine::Value(battle);
    line["seed"] = engine::Value(options_.seed + static_cast<uint64_t>(battle - 1));
    line["replay"] = engine::Value(engine::Utf8::Repair(file.string()));
    line["hash"] = engine::Value(StateHash::Text(hash));
    line["frames"] = engine::Value(world_->time().frameCount());
    line["rssKiB"] = engine::Value(ResidentKiB());
    if (SpectatorStats* stats = spectator_.get()) {
        line["spectator"] = stats->Summary();
    }
    std::cout << engine::Json::Write(engine::Value(std::move(line))) << std::endl;
}
