// The enemy AI's state machine and its timed routines: who it chases and when, when it goes
// mad and back, when it fires, where its wander steps lead, and what its death ends. Tanks
// are held in place so that only the AI decides what happens.

#include "AiScenes.h"
#include "platform/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using ai_scenes::AiBattle;
using ai_scenes::Tank;

namespace {

constexpr int kHullLayerMask = 1 << ai_scenes::kTankLayer;

// Runs frames until `done` holds (checked after each frame) or `seconds` pass; the time
// taken, or a negative value.
template <class Done>
double Until(AiBattle& b, float seconds, Done&& done) {
    const double start = b.Now();
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) {
        b.Frames(1);
        if (done()) {
            return b.Now() - start;
        }
    }
    return -1.0;
}

// The point `distance` straight ahead of a tank's AI object, at its height.
glm::vec3 Ahead(const Tank& tank, float distance) {
    const engine::Transform& ai = tank.ai->transform();
    return ai.position() + distance * ai.forward();
}

// The box sideways wander points keep to: the navigation mesh's, 40 units in from each side.
struct WanderBox {
    glm::vec3 lo;
    glm::vec3 hi;

    explicit WanderBox(AiBattle& b) {
        const engine::NavMesh& mesh = *b.navigation->activeMesh();
        lo = mesh.boundsMin() + glm::vec3(40.0f, 0.0f, 40.0f);
        hi = mesh.boundsMax() - glm::vec3(40.0f, 0.0f, 40.0f);
    }
    glm::vec3 Clamped(glm::vec3 p) const {
        p.x = std::clamp(p.x, lo.x, hi.x);
        p.z = std::clamp(p.z, lo.z, hi.z);
        return p;
    }
    bool Holds(const glm::vec3& p) const {
        return p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z;
    }
};

// True when `now` is a sideways wander step from `before`: 100 units to either side along
// `right`, kept inside `box`.
bool IsSidewaysStep(const WanderBox& box, const glm::vec3& before, const glm::vec3& now,
                    const glm::vec3& right) {
    for (float side : {-100.0f, 100.0f}) {
        if (glm::distance(now, box.Clamped(before + right * side)) < 1e-2f) {
            return true;
        }
    }
    return false;
}

class AiStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        b.player.Pin();
        b.player.Place({-60.0f, 1.0f, -60.0f});
    }
    // An enemy pinned at `at`, started (its first frame run).
    Tank Pinned(const char* name, const glm::vec3& at, int discovery = 0) {
        Tank tank = b.Enemy(name, at, 0.0f, discovery);
        tank.Pin();
        return tank;
    }

    AiBattle b;
};

TEST_F(AiStateTest, StartsWanderingFromAPointOfItsOwn) {
    Tank enemy = Pinned("Enemy", {0.0f, 1.0f, 0.0f});
    const glm::vec3 spawn = enemy.ai->transform().position();
    b.Frames(1);
    AI& ai = *enemy.ai;
    EXPECT_EQ(ai.aiState, AIState::Wander);
    ASSERT_TRUE(ai.startTarget);
    EXPECT_EQ(ai.startTarget->name(), "EnemyRandomTarget");
    EXPECT_EQ(ai.target.get(), ai.startTarget.get());
    EXPECT_GE(ai.moveToPlayerTime, 15.0f);
    EXPECT_LE(ai.moveToPlayerTime, 60.0f);
    EXPECT_EQ(ai.tankStatus.get(), enemy.status);
    EXPECT_TRUE(enemy.controller->isAI);
    // The first wander step came at once: 100 units to one side of where the tank began,
    // or as far as the walkable area allows (the field is narrower than that).
    const glm::vec3 point = ai.startTarget->transform().position();
    EXPECT_TRUE(IsSidewaysStep(WanderBox(b), spawn, point, ai.mainBody->transform().right()))
        << point.x << " " << point.z;
    EXPECT_GT(glm::distance(point, spawn), 30.0f);  // the box's edge, 38 units out here
    EXPECT_TRUE(enemy.agent->hasDestination());
}

// A hit from any tank, the player's or another enemy's, turns a wandering tank on its
// attacker at once; the first fire request comes a second later.
TEST_F(AiStateTest, AHitWhileWanderingChasesTheAttackerAndFiresASecondLater) {
    for (const bool byPlayer : {false, true}) {
        SCOPED_TRACE(byPlayer ? "hit by the player" : "hit by another enemy");
        AiBattle battle;
        battle.player.Pin();
        Tank enemy = battle.Enemy("Enemy", {0.0f, 1.0f, 0.0f});
        enemy.Pin();
        Tank other = byPlayer ? battle.player : battle.Enemy("Other", {70.0f, 1.0f, 0.0f});
        other.Pin();
        other.Place({70.0f, 1.0f, 0.0f});
        battle.Seconds(3.0f);
        ASSERT_EQ(enemy.ai->aiState, AIState::Wander);
        enemy.status->TakeDamge(10, *other.status);
        EXPECT_EQ(enemy.ai->aiState, AIState::Chase);
        EXPECT_EQ(enemy.ai->currentEnemyStatus.get(), other.status);
        EXPECT_EQ(enemy.ai->target.get(), other.status->mainBody.get());
        EXPECT_EQ(enemy.ai->simpleTurret->target.get(), other.status->mainBody.get());
        EXPECT_TRUE(enemy.ai->simpleTurret->isAming);
        // The chase plans a way to the attacker at once.
        EXPECT_NEAR(glm::distance(enemy.agent->destination(), other.position()), 0.0f, 3.0f);
        const double fired = Until(battle, 2.0f, [&] { return !enemy.cannon->isReloaded; });
        EXPECT_NEAR(fired, 1.0, 0.5 / 60.0);
    }
}

struct MadCase {
    const char* name;
    float distance;
    AIState after;
};

class MadDistanceTest : public AiStateTest, public ::testing::WithParamInterface<MadCase> {};

// The first distance check of a chase does not wait: within 40 units the tank turns mad at
// once; at 40 exactly it keeps chasing.
TEST_P(MadDistanceTest, AChaseStartingThisCloseTurnsMadAtOnceOrNot) {
    const MadCase& c = GetParam();
    Tank enemy = Pinned("Enemy", {0.0f, 1.0f, -40.0f});
    Tank other = Pinned("Other", {40.0f, 1.0f, 40.0f});
    b.Frames(2);
    // Exactly `distance` from the AI's own object, straight ahead of it.
    other.Place(Ahead(enemy, c.distance));
    ASSERT_FLOAT_EQ(glm::distance(enemy.ai->transform().position(), other.position()), c.distance);
    enemy.ai->SetTarget(*other.status);
    EXPECT_EQ(enemy.ai->aiState, c.after);
    b.Seconds(2.0f);
    EXPECT_EQ(enemy.ai->aiState, c.after);
}

INSTANTIATE_TEST_SUITE_P(Distances, MadDistanceTest,
                         ::testing::Values(MadCase{"Within", 39.9f, AIState::Mad},
                                           MadCase{"ExactlyForty", 40.0f, AIState::Chase},
                                           MadCase{"Beyond", 45.0f, AIState::Chase}),
                         [](const auto& info) { return std::string(info.param.name); });

// Madness ends only beyond 80 units: at 80 exactly the tank stays mad; a little farther and
// it chases again within a second, planning its way at once.
TEST_F(AiStateTest, MadnessEndsBeyondEightyAndTheChasePlansAtOnce) {
    Tank enemy = Pinned("Enemy", {0.0f, 1.0f, -40.0f});
    Tank other = Pinned("Other", {0.0f, 1.0f, -10.0f});
    b.Frames(2);
    other.Place(Ahead(enemy, 30.0f));
    enemy.ai->SetTarget(*other.status);
    ASSERT_EQ(enemy.ai->aiState, AIState::Mad);
    EXPECT_FLOAT_EQ(std::abs(enemy.ai->madDirection), 0.15f);
    other.Place(Ahead(enemy, 80.0f));
    ASSERT_FLOAT_EQ(glm::distance(enemy.ai->transform().position(), other.position()), 80.0f);
    b.Seconds(3.0f);
    EXPECT_EQ(enemy.ai->aiState, AIState::Mad);
    // Moved away: the next mad check (each second) chases, and the destination moves there.
    const glm::vec3 far = Ahead(enemy, 80.5f);
    other.Place(far);
    const double chased = Until(b, 2.0f, [&] { return enemy.ai->aiState == AIState::Chase; });
    ASSERT_GE(chased, 0.0);
    EXPECT_LE(chased, 1.0 + 1e-6);
    EXPECT_NEAR(glm::distance(enemy.agent->destination(), far), 0.0f, 3.0f);
}

// Mad tanks keep firing every second; a SetTarget while mad is a chase again.
TEST_F(AiStateTest, MadTanksFireAndASetTargetChasesAgain) {
    Tank enemy = Pinned("Enemy", {0.0f, 1.0f, 0.0f});
    Tank other = Pinned("Other", {0.0f, 1.0f, 20.0f});
    Tank third = Pinned("Third", {60.0f, 1.0f, 0.0f});
    b.Frames(2);
    enemy.ai->SetTarget(*other.status);
    ASSERT_EQ(enemy.ai->aiState, AIState::Mad);
    const double fired = Until(b, 2.0f, [&] { return !enemy.cannon->isReloaded; });
    EXPECT_NEAR(fired, 1.0, 0.5 / 60.0);
    enemy.ai->SetTarget(*third.status);
    EXPECT_EQ(enemy.ai->aiState, AIState::Chase);
    EXPECT_EQ(enemy.ai->simpleTurret->target.get(), third.status->mainBody.get());
}

// Wander steps go 100 units sideways until the wander time passes the draw from [15, 60];
// that step heads for the player, and from then on every step after more than 10 s of
// wandering does.
TEST_F(AiStateTest, WanderStepsHeadForThePlayerAfterTheFirstPeriodThenEveryTenSeconds) {
    Tank enemy = Pinned("Enemy", {0.0f, 1.0f, 0.0f});
    b.Frames(1);
    AI& ai = *enemy.ai;
    const float firstPeriod = ai.moveToPlayerTime;
    const glm::vec3 right = ai.mainBody->transform().right();
    const WanderBox box(b);
    const glm::vec3 player = b.player.position();
    glm::vec3 point = ai.startTarget->transform().position();
    float timer = ai.wanderTimer;
    float limit = ai.moveToPlayerTime;
    int sideways = 0;
    std::vector<float> towardsPlayer;  // wander time at each step that heads for the player
    for (int frame = 0; frame < 60 * 150; ++frame) {
        b.Frames(1);
        const float checked = timer + b.scene.world->time().deltaTime();
        const glm::vec3 now = ai.startTarget->transform().position();
        if (now != point) {
            if (checked > limit) {
                EXPECT_EQ(now, player);
                EXPECT_FLOAT_EQ(ai.wanderTimer, 0.0f);
                EXPECT_FLOAT_EQ(ai.moveToPlayerTime, 10.0f);
                towardsPlayer.push_back(checked);
            } else {
                EXPECT_TRUE(IsSidewaysStep(box, point, now, right)) << now.x << " " << now.z;
                ++sideways;
            }
            point = now;
        }
        timer = ai.wanderTimer;
        limit = ai.moveToPlayerTime;
    }
    ASSERT_GE(towardsPlayer.size(), 3u);
    EXPECT_GT(towardsPlayer[0], firstPeriod);
    EXPECT_LT(towardsPlayer[0], firstPeriod + 10.0f);  // the first step after the period
    for (size_t i = 1; i < towardsPlayer.size(); ++i) {
        EXPECT_GT(towardsPlayer[i], 10.0f);
        EXPECT_LT(towardsPlayer[i], 20.0f);
    }
    EXPECT_GE(sideways, 2);
}

// Left to itself a wander point would drift off the map 100 units at a time, and every
// destination would snap to the same corner of the mesh. Kept inside the walkable area, the
// points stay where the agent can go (each destination snaps to the point itself) and keep
// spreading, for a tank square to the field and one at an angle.
TEST_F(AiStateTest, SidewaysWanderPointsStayInsideTheWalkableArea) {
    Tank square = Pinned("Square", {30.0f, 1.0f, 20.0f});
    Tank slanted = b.Enemy("Slanted", {-20.0f, 1.0f, -30.0f}, 35.0f);
    slanted.Pin();
    b.Frames(1);
    const WanderBox box(b);
    for (Tank* tank : {&square, &slanted}) {
        tank->ai->moveToPlayerTime = 1e6f;  // sideways steps only
    }
    std::vector<glm::vec3> points[2];
    for (int frame = 0; frame < 60 * 120; ++frame) {
        b.Frames(1);
        for (int i = 0; i < 2; ++i) {
            const glm::vec3 now =
                (i == 0 ? square : slanted).ai->startTarget->transform().position();
            if (points[i].empty() || now != points[i].back()) {
                points[i].push_back(now);
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "square" : "slanted");
        const Tank& tank = i == 0 ? square : slanted;
        ASSERT_GE(points[i].size(), 12u);
        float spread = 0.0f;
        for (const glm::vec3& p : points[i]) {
            EXPECT_TRUE(box.Holds(p)) << p.x << " " << p.z;
            spread = std::max(spread, glm::distance(p, points[i].front()));
        }
        const glm::vec3 goal = tank.agent->destination();
        const glm::vec3 last = points[i].back();
        EXPECT_LT(glm::distance(glm::vec2(goal.x, goal.z), glm::vec2(last.x, last.z)), 0.5f);
        EXPECT_GT(spread, 60.0f);
    }
}

TEST_F(AiStateTest, AScanThatFindsOnlyItselfChangesNothing) {
    Tank enemy = Pinned("Enemy", {0.0f, 1.0f, 0.0f}, kHullLayerMask);
    b.Frames(1);
    AI& ai = *enemy.ai;
    b.Seconds(2.5f);                                // past the first scan
    EXPECT_EQ(ai.enemyStatus.get(), enemy.status);  // its own hull was handled
    EXPECT_EQ(ai.aiState, AIState::Wander);
    EXPECT_EQ(ai.target.get(), ai.startTarget.get());
    EXPECT_FALSE(ai.currentEnemyStatus);
}

// The scan does not stop at the first tank: every other tank it reports is chased in turn,
// so the last one reported becomes the target.
TEST_F(AiStateTest, TheLastTankTheScanReportsIsTheTarget) {
    Tank enemy = Pinned("Enemy", {0.0f, 1.0f, 0.0f}, kHullLayerMask);
    Pinned("First", {0.0f, 1.0f, 60.0f});
    Tank second = Pinned("Second", {60.0f, 1.0f, 0.0f});
    b.Frames(1);
    ASSERT_EQ(enemy.ai->aiState, AIState::Wander);
    const double found = Until(b, 3.0f, [&] { return enemy.ai->aiState != AIState::Wander; });
    EXPECT_NEAR(found, 2.0, 1.0 / 60.0);
    EXPECT_EQ(enemy.ai->currentEnemyStatus.get(), second.status);
    EXPECT_EQ(enemy.ai->enemyStatus.get(), second.status);
    EXPECT_EQ(enemy.ai->simpleTurret->target.get(), second.status->mainBody.get());
}

// A wrecked tank whose collider is still about (the player's keeps it) is no quarry.
TEST_F(AiStateTest, TheScanPassesOverAWreck) {
    Tank enemy = Pinned("Enemy", {0.0f, 1.0f, 0.0f}, 1 << 8);
    b.player.Place({0.0f, 1.0f, 50.0f});
    b.player.status->TakeDamge(b.player.status->currentHP, *enemy.status);
    ASSERT_FALSE(b.player.status->isAlive);
    b.Seconds(5.0f);
    EXPECT_EQ(enemy.ai->aiState, AIState::Wander);
    EXPECT_FALSE(enemy.ai->currentEnemyStatus);
}

TEST_F(AiStateTest, NeverFiresWhileWandering) {
    Tank enemy = Pinned("Enemy", {0.0f, 1.0f, 0.0f});
    Pinned("Neighbour", {0.0f, 1.0f, 15.0f});
    b.Frames(1);
    for (int second = 0; second < 40; ++second) {
        b.Seconds(1.0f);
        ASSERT_EQ(enemy.ai->aiState, AIState::Wander);
        ASSERT_TRUE(enemy.cannon->isReloaded) << "fired after " << second << " s";
    }
}

// When the chased tank dies, the next alive check sends the AI back to its wander point,
// but the turret keeps aiming at the wreck until another chase begins.
TEST_F(AiStateTest, AfterTheChasedTankDiesItWandersWithTheTurretStillOnTheWreck) {
    Tank enemy = Pinned("Enemy", {0.0f, 1.0f, 0.0f});
    Tank other = Pinned("Other", {0.0f, 1.0f, 60.0f});
    b.Seconds(6.0f);  // the alive check's first wake (within 5 s) is past: it runs each second
    enemy.ai->SetTarget(*other.status);
    b.Seconds(0.5f);
    other.status->TakeDamge(other.status->currentHP, *b.player.status);
    ASSERT_FALSE(other.status->isAlive);
    const double back = Until(b, 2.0f, [&] { return enemy.ai->aiState == AIState::Wander; });
    ASSERT_GE(back, 0.0);
    EXPECT_LE(back, 1.0 + 1e-6);
    EXPECT_FALSE(enemy.ai->currentEnemyStatus);
    EXPECT_EQ(enemy.ai->target.get(), enemy.ai->startTarget.get());
    EXPECT_EQ(enemy.ai->simpleTurret->target.get(), other.status->mainBody.get());
    EXPECT_TRUE(enemy.ai->simpleTurret->isAming);
}

// A tank that is back to wandering before its last wander step woke up runs two wander
// loops side by side: steps then come closer together than one loop's 5 s.
TEST_F(AiStateTest, AQuickReturnToWanderingRunsTwoWanderLoops) {
    Tank enemy = Pinned("Enemy", {0.0f, 1.0f, 0.0f});
    Tank other = Pinned("Other", {0.0f, 1.0f, 60.0f});
    b.Seconds(6.0f);  // the alive check now runs each second
    // Each wander step draws its wait anew (the point itself may stay put at the edge of the
    // walkable area). Right after a step its loop sleeps at least 5 s: chase, and lose the
    // quarry.
    float wait = enemy.ai->randomTargetWaitTime;
    ASSERT_GE(Until(b, 11.0f, [&] { return enemy.ai->randomTargetWaitTime != wait; }), 0.0);
    enemy.ai->SetTarget(*other.status);
    other.status->TakeDamge(other.status->currentHP, *b.player.status);
    const double back = Until(b, 2.0f, [&] { return enemy.ai->aiState == AIState::Wander; });
    ASSERT_GE(back, 0.0);
    ASSERT_LT(back, 5.0);
    // The new loop stepped at once; the old one wakes later and goes on beside it.
    std::vector<double> steps{b.Now()};
    wait = enemy.ai->randomTargetWaitTime;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        b.Frames(1);
        if (enemy.ai->randomTargetWaitTime != wait) {
            steps.push_back(b.Now());
            wait = enemy.ai->randomTargetWaitTime;
        }
    }
    ASSERT_EQ(enemy.ai->aiState, AIState::Wander);
    // One loop waits at least 5 s between its steps; two interleave closer.
    double closest = 1e9;
    for (size_t i = 1; i < steps.size(); ++i) {
        closest = std::min(closest, steps[i] - steps[i - 1]);
    }
    EXPECT_LT(closest, 5.0);
    EXPECT_GE(steps.size(), 9u);  // at least four steps of each loop in 40 s, and the first
}

// Death is final: the state, the turret blown off, the discoverable collider gone, no more
// fire or driving.
TEST_F(AiStateTest, DeathEndsEveryRoutine) {
    Tank enemy = Pinned("Enemy", {0.0f, 1.0f, 0.0f});
    Tank other = Pinned("Other", {0.0f, 1.0f, 20.0f});
    b.Frames(2);
    enemy.ai->SetTarget(*other.status);
    ASSERT_EQ(enemy.ai->aiState, AIState::Mad);
    enemy.status->TakeDamge(enemy.status->currentHP, *other.status);
    EXPECT_EQ(enemy.ai->aiState, AIState::Dead);
    EXPECT_FALSE(enemy.ai->discoveryCollider->activeSelf());
    EXPECT_FALSE(enemy.ai->simpleTurret->isAming);
    enemy.controller->vertical = 0.0f;
    enemy.controller->horizontal = 0.0f;
    b.Seconds(10.0f);
    EXPECT_EQ(enemy.ai->aiState, AIState::Dead);
    EXPECT_TRUE(!enemy.cannon || enemy.cannon->isReloaded);  // the turret may be gone by now
    EXPECT_EQ(enemy.controller->vertical, 0.0f);
    EXPECT_EQ(enemy.controller->horizontal, 0.0f);
    // A hit on the wreck changes nothing.
    enemy.status->TakeDamge(10, *other.status);
    EXPECT_EQ(enemy.ai->aiState, AIState::Dead);
}

// A tank never takes itself for its quarry (the splash of its own shell), and a chase whose
// quarry vanished from the battle ends as a dead one's would.
TEST_F(AiStateTest, NeitherItselfNorAVanishedTankIsChased) {
    Tank enemy = Pinned("Enemy", {0.0f, 1.0f, 0.0f});
    Tank other = Pinned("Other", {0.0f, 1.0f, 60.0f});
    b.Frames(2);
    enemy.status->TakeDamge(10, *enemy.status);
    EXPECT_EQ(enemy.ai->aiState, AIState::Wander);
    EXPECT_FALSE(enemy.ai->currentEnemyStatus);
    enemy.ai->SetTarget(*other.status);
    ASSERT_EQ(enemy.ai->aiState, AIState::Chase);
    b.manager->RemoveTank(*other.status);
    b.scene.world->Destroy(other.status->gameObject());
    const double back = Until(b, 6.0f, [&] { return enemy.ai->aiState == AIState::Wander; });
    EXPECT_GE(back, 0.0);
    EXPECT_EQ(enemy.ai->target.get(), enemy.ai->startTarget.get());
}

}  // namespace
