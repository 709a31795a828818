/*
 * Steps one particle system by hand with Simulate, without running world frames, and checks its
 * counts, play state and motion against values worked out from the settings.
 */
#include "platform/render/ParticleSystem.h"

#include "RenderTestScene.h"

namespace engine::test {
namespace {

class ParticleSystemTest : public ::testing::Test {
  protected:
    // Time-based emission starts at zero, so a test sets a rate or emits particles itself.
    void SetUp() override {
        ps = Spawn<ParticleSystem>(world, "Fx", {0, 0, 0});
        ps->rateOverTime = 0.0f;
        ps->startLifetime = 1.0f;
        ps->maxParticles = 50;
    }
    World world;
    ParticleSystem* ps = nullptr;
};

// 10 per second for 0.5 s gives 5; 1000 for 0.2 s would add 200, so the cap of 50 decides.
TEST_F(ParticleSystemTest, EmitsOverTimeAndCapsAtMaxParticles) {
    ps->rateOverTime = 10.0f;
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->rateOverTime = 1000.0f;
    ps->Simulate(0.2f);
    EXPECT_EQ(ps->particleCount(), 50);
}

// 3 units moved between the steps, at 2 per unit, give 6.
TEST_F(ParticleSystemTest, EmitsOverDistanceMoved) {
    ps->rateOverDistance = 2.0f;
    ps->Simulate(0.01f);
    ps->transform().SetPosition({3, 0, 0});
    ps->Simulate(0.01f);
    EXPECT_EQ(ps->particleCount(), 6);
}

// The steps total 1.1 s, just past the one-second lifetime.
TEST_F(ParticleSystemTest, StopLetsParticlesDieThenReportsStopped) {
    ps->Emit(5);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped());
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Simulate(0.6f);
    EXPECT_TRUE(ps->isStopped());
    ps->Play();
    ps->Emit(3);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

// Without spread, z is speed alone, 2 * 0.5 = 1; gravity shows only in y.
TEST_F(ParticleSystemTest, MovesWithSpeedAndGravity) {
    ps->startSpeed = 2.0f;
    ps->shapeAngle = 0.0f;
    ps->shapeRadius = 0.0f;
    ps->gravityModifier = 1.0f;
    ps->Emit(1);
    ps->Simulate(0.5f);
    const auto& p = ps->particles()[0];
    EXPECT_NEAR(p.position.z, 1.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, NonLoopingSystemStopsAfterItsDuration) {
    ps->looping = false;
    ps->duration = 1.0f;
    ps->Simulate(0.6f);
    EXPECT_TRUE(ps->isPlaying());
    ps->Simulate(0.6f);
    EXPECT_FALSE(ps->isPlaying());
}

}  // namespace
}  // namespace engine::test
