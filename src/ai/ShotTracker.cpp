#include "ai/ShotTracker.h"

#include "ai/SpectatorStats.h"
#include "combat/ShellHit.h"
#include "combat/SimpleTankStatus.h"

void ShotTracker::DeclareFields(engine::FieldList<ShotTracker>& f) {
    f("shooter", &ShotTracker::shooter)("stats", &ShotTracker::stats)("armed", &ShotTracker::armed);
}

void ShotTracker::OnCollisionEnter(const engine::Collision& collision) {
    if (!armed) {
        return;
    }
    armed = false;
    // Judged as the shells judge what they strike: the tank at the root of the struck body.
    const SimpleTankStatus* tank = shell_hit::StatusOf(shell_hit::StruckObject(collision));
    if (tank != nullptr && tank != shooter.get() && stats) {
        stats->CountHit();
    }
}
