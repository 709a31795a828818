/*
 * Gathers the figures of a running battle by looking at its tanks and shells in LateUpdate, and
 * packs them into a JSON value on request. Watch fixes the list of tanks once a GameManager
 * exists. Track compares each tank with what was remembered of it to notice deaths, new shells,
 * long stays and departures. A new shell becomes a Flight, which FollowShells updates until the
 * shell is gone; EndedOnTank then sweeps its last path to decide whether it was a hit.
 */
#include "ai/SpectatorStats.h"

#include "ai/AI.h"
#include "battle/GameManager.h"
#include "combat/ShellHit.h"
#include "combat/SimpleBullet.h"
#include "combat/SimpleCannon.h"
#include "combat/SimpleHEBullet.h"
#include "combat/SimpleTankController.h"
#include "combat/SimpleTankStatus.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// A tank has left the map when it is this far from the nearest walkable ground, or this far
// below the lowest; it is looked for this often (seconds).
constexpr float kOffMapDistance = 30.0f;
constexpr float kFallDistance = 10.0f;
constexpr double kMapCheckInterval = 1.0;

// Height is ignored, so a tank in the air above walkable ground is not far from it.
float Horizontal(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A shell's size for the sweep that finds what it struck, and how much further it looks.
constexpr float kShellRadius = 0.25f;
constexpr float kSweepSlack = 2.0f;
// Stays on one spot up to this long are not listed in the summary.
constexpr float kReportedStay = 3.0f;

// The scale is the number of steps per unit: 12.3456 with a scale of 100 becomes 1235 steps, which
// is 12.35.
double Rounded(double value, double scale) {
    return std::round(value * scale) / scale;
}

const char* StateName(AIState state) {
    switch (state) {
        case AIState::Wander:
            return "Wander";
        case AIState::Chase:
            return "Chase";
        case AIState::Mad:
            return "Mad";
        case AIState::Dead:
            return "Dead";
        case AIState::None:
            break;
    }
    return "None";
}

// FNV-1a over 32-bit words.
void Mix(uint64_t& hash, uint32_t word) {
    // The shifts feed the bytes in from the lowest up, so the digest does not depend on the
    // machine's byte order.
    for (int i = 0; i < 4; ++i) {
        hash ^= (word >> (8 * i)) & 0xffu;
        hash *= 1099511628211ull;
    }
}

}  // namespace

void SpectatorStats::DeclareFields(engine::FieldList<SpectatorStats>& f) {
    f("holdPlayer", &SpectatorStats::holdPlayer)("stuckRadius", &SpectatorStats::stuckRadius)(
        "kills", &SpectatorStats::kills)("shots", &SpectatorStats::shots)(
        "hits", &SpectatorStats::hits)("longestStuck", &SpectatorStats::longestStuck)(
        "longestStuckTank", &SpectatorStats::longestStuckTank)("leftMap", &SpectatorStats::leftMap);
    f.Range("stuckRadius", 0.0, 1000.0);
}

void SpectatorStats::Start() {
    Watch();
}

void SpectatorStats::Watch() {
    GameManager* manager = GameManager::instance;
    // Tried from Start and again every frame until a manager exists. The list is then filled once
    // and not rebuilt, so the tanks must have spawned by that time.
    if (watching_ || manager == nullptr) {
        return;
    }
    watching_ = true;
    // The registry forgets the dead; the watch keeps every tank of the battle's start.
    tanks_.reserve(manager->tankList.size());
    // Room for every shell the battle keeps in the air at once, so following them allocates
    // nothing.
    flights_.reserve(4 * manager->tankList.size() + 16);
    hits_.reserve(32);
    const double now = time().timeAsDouble();
    for (const auto& entry : manager->tankList) {
        SimpleTankStatus* status = entry.get();
        if (status == nullptr) {
            continue;
        }
        Watched& tank = tanks_.emplace_back();
        tank.status = status;
        tank.cannon = status->GetComponentInChildren<SimpleCannon>(true);
        tank.ai = status->selfAI;
        // Tanks of one kind share a name: the registry index tells them apart.
        tank.name = std::to_string(tanks_.size() - 1) + " " + status->gameObject().name();
        // A tank that is already dead at this point starts as not alive, so Track does not count
        // it as a kill.
        tank.alive = status->isAlive;
        tank.anchor = status->mainBody ? status->mainBody->transform().position() : glm::vec3(0);
        tank.anchorTime = now;
        if (holdPlayer && status->isPlayer && status->mainBody) {
            if (auto* controller = status->mainBody->GetComponent<SimpleTankController>()) {
                // The axes are cleared as well, since a controller that stops reading the keyboard
                // would otherwise keep the input it last held.
                controller->isAI = true;
                controller->horizontal = 0.0f;
                controller->vertical = 0.0f;
            }
        }
    }
}

void SpectatorStats::LateUpdate() {
    Watch();
    // Shells go before tanks, so a flight that Track adds in this frame gets its first update in
    // the next one.
    FollowShells();
    const double now = time().timeAsDouble();
    for (Watched& tank : tanks_) {
        Track(tank, now);
    }
}

void SpectatorStats::FollowShells() {
    // The index advances only past a live shell. When a spent flight is replaced by the last one,
    // the same slot is looked at again, so the moved flight is not skipped.
    for (size_t i = 0; i < flights_.size();) {
        Flight& flight = flights_[i];
        if (engine::GameObject* shell = flight.shell.get()) {
            // The two sightings shift by one frame here; their difference gives EndedOnTank the
            // shell's last step.
            flight.previous = flight.last;
            flight.last = shell->transform().position();
            flight.heading = shell->transform().forward();
            ++i;
            continue;
        }
        if (EndedOnTank(flight)) {
            ++hits;
        }
        // Order does not matter here: the last flight takes the spent one's place.
        flight = flights_.back();
        flights_.pop_back();
    }
}

bool SpectatorStats::EndedOnTank(const Flight& flight) {
    engine::PhysicsWorld* physics = world().GetSystem<engine::PhysicsWorld>();
    if (physics == nullptr) {
        return false;
    }
    // From a frame before the last sighting, through it and a frame beyond.
    const glm::vec3 step = flight.last - flight.previous;
    const float length = glm::length(step);
    // A shell that vanishes before it is seen to move has a step of zero, which cannot be
    // normalized. Its heading is used instead, and the sweep is then just the slack of 2 units.
    const glm::vec3 direction = length > 1e-4f ? step / length : flight.heading;
    // With sightings at 0 and 5 units the sweep runs 12 units from the first: the 5 already flown,
    // 5 for the frame in which the shell vanished, and 2 to spare.
    physics->SphereCastAll(flight.previous, kShellRadius, direction, 2.0f * length + kSweepSlack,
                           engine::kDefaultRaycastLayers, hits_);
    // The first hit that is not the shooter decides, so a wall in front of a tank makes the shot a
    // miss. This needs the hits ordered nearest first.
    for (const engine::RaycastHit& hit : hits_) {
        // The body comes before the collider because a collider may sit on a child object of the
        // tank.
        engine::GameObject* struck = hit.rigidbody != nullptr  ? &hit.rigidbody->gameObject()
                                     : hit.collider != nullptr ? &hit.collider->gameObject()
                                                               : nullptr;
        const SimpleTankStatus* tank = shell_hit::StatusOf(struck);
        if (tank == flight.shooter.get()) {
            continue;  // the shooter's own hull near the muzzle
        }
        return tank != nullptr;
    }
    return false;
}

void SpectatorStats::Track(Watched& tank, double now) {
    SimpleTankStatus* status = tank.status.get();
    // The tank's object is gone; what was recorded for it so far stays in the summary.
    if (status == nullptr) {
        return;
    }
    // Clearing the flag with the count makes each death count once.
    if (tank.alive && !status->isAlive) {
        tank.alive = false;
        ++kills;
    }
    if (SimpleCannon* cannon = tank.cannon.get()) {
        // The casts give both branches the common base type that the conditional operator needs.
        engine::Component* last =
            cannon->isKarl ? static_cast<engine::Component*>(cannon->simpleHEBullet.get())
                           : static_cast<engine::Component*>(cannon->simpleBullet.get());
        // A reference to a spent shell reads null, even once its object flies again.
        if (last != nullptr && &last->gameObject() != tank.shell.get()) {
            engine::GameObject& shell = last->gameObject();
            tank.shell = &shell;
            ++shots;
            // Both sightings start at the shell's present position, so the step is zero until
            // FollowShells has seen it move.
            const glm::vec3 muzzle = shell.transform().position();
            flights_.push_back(
                Flight{&shell, tank.status, muzzle, muzzle, shell.transform().forward()});
        }
    }
    if (!status->mainBody) {
        return;
    }
    const glm::vec3 position = status->mainBody->transform().position();
    // Once set, left ends the checks for this tank, so it adds to leftMap once and keeps the place
    // and time at which it was first found outside.
    if (!tank.left && now >= tank.nextMapCheck) {
        // Once a second: the nearest walkable ground is a search, not a lookup.
        tank.nextMapCheck = now + kMapCheckInterval;
        if (LeftMap(position)) {
            tank.left = true;
            tank.leftAt = position;
            tank.leftTime = now;
            ++leftMap;
        }
    }
    // Stuck: an AI on its way somewhere (wandering or chasing) that stays on one spot. A mad
    // tank circles slowly near its target on purpose, so it is not counted.
    const AI* ai = tank.ai.get();
    const bool driving = ai != nullptr && status->isAlive &&
                         (ai->aiState == AIState::Wander || ai->aiState == AIState::Chase);
    // Distance is measured from the anchor, not from the last frame, so slow creeping still ends a
    // stay. With a radius of 3, drifting 2.9 units keeps the clock running, while 3.1 moves the
    // anchor and restarts it. Any frame without driving restarts it too.
    if (!driving || Horizontal(position, tank.anchor) > stuckRadius) {
        tank.anchor = position;
        tank.anchorTime = now;
        return;
    }
    const auto stuck = static_cast<float>(now - tank.anchorTime);
    // The record grows every frame while the longest stay lasts, so a stay still going on when the
    // summary is made is included.
    if (stuck > tank.longestStuck) {
        tank.longestStuck = stuck;
        tank.stuckAt = tank.anchor;
        tank.stuckSince = tank.anchorTime;
        tank.stuckState = ai->aiState;
    }
    if (stuck > longestStuck) {
        longestStuck = stuck;
        // The index comes from the element's address, so the tank passed in must be an element of
        // tanks_. Comparing it avoids copying the name again on every frame of the same stay.
        const int index = static_cast<int>(&tank - tanks_.data());
        if (index != longestStuckIndex_) {
            longestStuckIndex_ = index;
            longestStuckTank = tank.name;
        }
    }
}

bool SpectatorStats::LeftMap(const glm::vec3& position) {
    // A NaN would make both distance comparisons below false, so a broken position has to be
    // caught first.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        return true;
    }
    auto* navigation = world().GetSystem<engine::NavigationSystem>();
    engine::NavMesh* mesh = navigation != nullptr ? navigation->activeMesh() : nullptr;
    glm::vec3 ground;
    // Without a mesh or a nearest point there is nothing to measure against, and the tank counts
    // as still on the map.
    if (mesh == nullptr || !mesh->ClosestPoint(position, ground)) {
        return false;
    }
    // Either test is enough. If the mesh's lowest point is at -5, a tank has fallen off once it is
    // below -15, even straight under walkable ground.
    return Horizontal(position, ground) > kOffMapDistance ||
           position.y < mesh->boundsMin().y - kFallDistance;
}

engine::Value SpectatorStats::Summary() const {
    // The digest: every tank's final pose and hit points, to a millimetre.
    uint64_t hash = 14695981039346656037ull;
    for (const Watched& tank : tanks_) {
        const SimpleTankStatus* status = tank.status.get();
        if (status == nullptr) {
            // A tank whose object is gone still leaves a fixed word in the digest in its place.
            Mix(hash, 0xdeadu);
            continue;
        }
        Mix(hash, static_cast<uint32_t>(status->currentHP));
        if (status->mainBody) {
            const glm::vec3 p = status->mainBody->transform().position();
            // Each axis becomes whole thousandths, so 1.25 is mixed in as 1250. Going through a
            // signed integer first keeps negative coordinates well defined.
            for (int axis = 0; axis < 3; ++axis) {
                Mix(hash,
                    static_cast<uint32_t>(static_cast<int32_t>(std::lround(p[axis] * 1000.0f))));
            }
        }
    }
    for (int figure : {kills, shots, hits, leftMap}) {
        Mix(hash, static_cast<uint32_t>(figure));
    }
    // Sixteen hex digits and the terminator. The digest is written as text because a double cannot
    // hold every 64-bit value exactly.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(hash));
    engine::Value::Object out;
    out["kills"] = engine::Value(kills);
    out["shots"] = engine::Value(shots);
    out["hits"] = engine::Value(hits);
    out["longestStuck"] = engine::Value(Rounded(longestStuck, 100.0));
    out["longestStuckTank"] = engine::Value(longestStuckTank);
    out["leftMap"] = engine::Value(leftMap);
    out["tanks"] = engine::Value(static_cast<int>(tanks_.size()));
    out["seconds"] = engine::Value(Rounded(time().timeAsDouble(), 1000.0));
    out["digest"] = engine::Value(std::string(digest));
    engine::Value::Array stays;
    for (const Watched& tank : tanks_) {
        if (tank.longestStuck <= kReportedStay) {
            continue;
        }
        engine::Value::Object stay;
        stay["tank"] = engine::Value(tank.name);
        stay["seconds"] = engine::Value(Rounded(tank.longestStuck, 100.0));
        stay["from"] = engine::Value(Rounded(tank.stuckSince, 100.0));
        // Only x and z are given, matching the horizontal distance by which a stay is judged.
        stay["at"] =
            engine::Value(engine::Value::Array{engine::Value(Rounded(tank.stuckAt.x, 10.0)),
                                               engine::Value(Rounded(tank.stuckAt.z, 10.0))});
        stay["state"] = engine::Value(StateName(tank.stuckState));
        stays.emplace_back(std::move(stay));
    }
    out["stuck"] = engine::Value(std::move(stays));
    engine::Value::Array gone;
    for (const Watched& tank : tanks_) {
        if (!tank.left) {
            continue;
        }
        engine::Value::Object left;
        left["tank"] = engine::Value(tank.name);
        left["time"] = engine::Value(Rounded(tank.leftTime, 100.0));
        // The height is included here because it tells a fall from a drive over the rim.
        left["at"] =
            engine::Value(engine::Value::Array{engine::Value(Rounded(tank.leftAt.x, 10.0)),
                                               engine::Value(Rounded(tank.leftAt.y, 10.0)),
                                               engine::Value(Rounded(tank.leftAt.z, 10.0))});
        gone.emplace_back(std::move(left));
    }
    out["left"] = engine::Value(std::move(gone));
    return engine::Value(std::move(out));
}
