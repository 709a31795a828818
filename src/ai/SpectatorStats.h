#pragma once

#include "ai/AIState.h"
#include "platform/core/Value.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

class AI;
class SimpleCannon;
class SimpleTankStatus;

/// Watches a battle that the enemy tanks fight among themselves and against a player's tank
/// that stands still, and keeps its figures: kills, shots, shots that ended on a tank, the
/// longest time any AI tank stayed stuck on one spot, and the tanks that left the map. It
/// only looks: a shot is a new shell of a tank's cannon, and a shell that vanishes is swept
/// back along its last frame of flight to see what it struck. Put it in the battle scene
/// after the tanks have spawned.
class SpectatorStats : public engine::Component {
  public:
    /// Hold the player's tank still: its controller stops reading the keyboard.
    bool holdPlayer = true;
    /// A tank that stays within this horizontal distance of one spot is stuck there.
    float stuckRadius = 3.0f;
    /// Tanks killed.
    int kills = 0;
    /// Shots fired.
    int shots = 0;
    /// Shots that ended on another tank.
    int hits = 0;
    /// Longest time, in seconds, an AI tank that was trying to drive stayed on one spot.
    float longestStuck = 0.0f;
    /// Name of that tank.
    std::string longestStuckTank;
    /// Tanks that left the map: more than 30 units from any walkable ground (over the rim,
    /// through the fence) or fallen below it.
    int leftMap = 0;

    /// Template-facing fields.
    static void DeclareFields(engine::FieldList<SpectatorStats>& f);

    /// The figures as a JSON object: kills, shots, hits, longestStuck (seconds),
    /// longestStuckTank, leftMap, tanks, seconds (game time), a digest of the final poses
    /// (which two runs of the same battle share) and "stuck": for each AI tank that stayed
    /// on one spot for more than 3 s, its longest stay (tank, seconds, from, at, state); and
    /// "left": each tank found off the map (tank, time, at).
    engine::Value Summary() const;
    /// Number of tanks watched.
    int tankCount() const { return static_cast<int>(tanks_.size()); }

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    struct Watched {
        engine::Ref<SimpleTankStatus> status;
        engine::Ref<SimpleCannon> cannon;
        engine::Ref<AI> ai;
        // The cannon's last shell as last seen; a different live one is a new shot.
        engine::Ref<engine::GameObject> shell;
        std::string name;
        bool alive = true;
        bool left = false;
        double nextMapCheck = 0.0;
        // Where and when it was found off the map.
        glm::vec3 leftAt{0.0f};
        double leftTime = 0.0;
        glm::vec3 anchor{0.0f};
        double anchorTime = 0.0;
        // This tank's longest stay on one spot: how long, where, when it began, and the
        // AI's state then.
        float longestStuck = 0.0f;
        glm::vec3 stuckAt{0.0f};
        double stuckSince = 0.0;
        AIState stuckState = AIState::None;
    };
    // A shell in flight: where it was in the last two frames and where it was heading.
    struct Flight {
        engine::Ref<engine::GameObject> shell;
        engine::Ref<SimpleTankStatus> shooter;
        glm::vec3 previous{0.0f};
        glm::vec3 last{0.0f};
        glm::vec3 heading{0.0f, 0.0f, 1.0f};
    };
    void Watch();
    void Track(Watched& tank, double now);
    void FollowShells();
    // True when a shell that vanished after `flight` ended on a tank other than its shooter.
    bool EndedOnTank(const Flight& flight);
    // True when `position` is far from any walkable ground, or has fallen below it.
    bool LeftMap(const glm::vec3& position);

    std::vector<Watched> tanks_;
    std::vector<Flight> flights_;
    std::vector<engine::RaycastHit> hits_;  // the last shell's sweep
    bool watching_ = false;
    int longestStuckIndex_ = -1;
};
