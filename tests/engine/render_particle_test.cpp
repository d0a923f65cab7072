/*
 * Steps a world frame by frame and checks a particle effect's emission, motion, lifetime, pool
 * limit and restart rules. The fixture holds one effect at (3, 1, 0) with a shared set of
 * settings; a test may replace these before it calls Play. New particles come from stepping the
 * world, not from Play itself, so counts are read after a step.
 */
#include <gtest/gtest.h>

#include "engine/render/particle_effect.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

// At this rate and lifetime 60 × 0.5 = 30 particles are alive at most, well under the pool of 100,
// so the pool plays no part unless a test lowers it or raises the rate.
ParticleSettings Sparks() {
  ParticleSettings s;
  s.rate = 60;  // one particle per 1/60 s frame
  s.lifetime = 0.5f;
  s.speed = 2;
  s.maxParticles = 100;
  return s;
}

class Sparkler : public ::testing::Test {
 protected:
  Sparkler() : effect_(world_.CreateObject("sparkler").AddComponent<ParticleEffect>()) {
    effect_.transform().SetPosition({3, 1, 0});
    effect_.SetSettings(Sparks());
  }

  // Must stay declared before effect_: members are initialised in this order, and effect_ refers
  // to a component made in this world.
  SteppingWorld world_;
  ParticleEffect& effect_;
};

TEST_F(Sparkler, EmitsAtItsRateWhilePlayingAndFadesOutAfterStop) {
  world_.StepFrames(5);
  EXPECT_FALSE(effect_.IsPlaying());
  EXPECT_TRUE(effect_.Particles().empty());

  effect_.Play();
  EXPECT_TRUE(effect_.IsPlaying());
  world_.StepFrames(10);
  EXPECT_EQ(effect_.Particles().size(), 10u);
  // Lifetime 0.5 s caps the count at 30 particles alive at once.
  world_.StepFrames(60);
  EXPECT_NEAR(static_cast<int>(effect_.Particles().size()), 30, 1);

  effect_.Stop();
  EXPECT_FALSE(effect_.IsPlaying());
  EXPECT_TRUE(effect_.IsAlive());  // what is out lives on
  // 15 frames are 0.25 s, half a lifetime, so the youngest particles remain. The 16 that follow
  // make 31 frames, about 0.517 s, past the lifetime of even the last one emitted.
  world_.StepFrames(15);
  EXPECT_FALSE(effect_.Particles().empty());
  world_.StepFrames(16);
  EXPECT_TRUE(effect_.Particles().empty());
  EXPECT_FALSE(effect_.IsAlive());
}

TEST_F(Sparkler, ParticlesFlyFromWhereTheyWereEmittedAtTheirSpeed) {
  effect_.Play();
  world_.StepFrame();
  effect_.transform().SetPosition({100, 0, 0});  // world space: moving the effect leaves them behind
  world_.StepFrames(20);
  for (const Particle& p : effect_.Particles()) {
    // In its 0.5 s a particle travels 1 unit at most, so x = 50 cleanly separates those born near
    // x = 3 from those born near x = 100.
    if (p.position.x > 50) continue;  // emitted after the move
    EXPECT_NEAR(glm::length(p.position - Vec3(3, 1, 0)), 2 * p.age, 1e-3f);
    EXPECT_NEAR(glm::length(p.velocity), 2, 1e-4f);
  }
}

TEST_F(Sparkler, PlayWhilePlayingGoesOnAndTheBurstComesOncePerStart) {
  ParticleSettings s = Sparks();
  s.rate = 0;
  s.burst = 12;
  effect_.SetSettings(s);
  effect_.Play();
  world_.StepFrame();
  EXPECT_EQ(effect_.Particles().size(), 12u);
  effect_.Play();  // a wire cut twice asks again: nothing new
  world_.StepFrame();
  EXPECT_EQ(effect_.Particles().size(), 12u);
  // Without the clear argument the first 12 stay alive, so the new start's burst brings the count
  // to 24.
  effect_.Stop();
  effect_.Play();
  world_.StepFrame();
  EXPECT_EQ(effect_.Particles().size(), 24u);
  effect_.Stop(/*clear=*/true);
  EXPECT_TRUE(effect_.Particles().empty());
}

TEST_F(Sparkler, TheFixedPoolLimitsLiveParticles) {
  ParticleSettings s = Sparks();
  // 6000 per second is 100 in one frame, more than the pool holds at once. The 10 s lifetime
  // outlasts the 30 frames, so no death lowers the count.
  s.rate = 6000;
  s.lifetime = 10;
  s.maxParticles = 40;
  effect_.SetSettings(s);
  effect_.Play();
  world_.StepFrames(30);
  EXPECT_EQ(effect_.Particles().size(), 40u);
}

TEST_F(Sparkler, ANonLoopingEffectStopsAfterItsDurationOnceItsParticlesHaveDied) {
  ParticleSettings s = Sparks();
  s.loop = false;
  s.duration = 0.25f;
  s.lifetime = 0.5f;
  effect_.SetSettings(s);
  effect_.Play();
  // Emission runs for 0.25 s and yields 60 × 0.25 = 15 particles. The oldest reach 0.5 s of age
  // just now, hence the tolerance of one.
  world_.StepSeconds(0.5);
  EXPECT_TRUE(effect_.IsPlaying());  // emission has ended, its last particles are still flying
  EXPECT_NEAR(static_cast<int>(effect_.Particles().size()), 15, 1);
  world_.StepSeconds(0.3);
  EXPECT_FALSE(effect_.IsPlaying());
  EXPECT_FALSE(effect_.IsAlive());
}

TEST_F(Sparkler, FollowsScaledTime) {
  effect_.Play();
  world_.Time().SetTimeScale(0);
  world_.StepFrames(10);
  EXPECT_TRUE(effect_.Particles().empty());
  world_.Time().SetTimeScale(1);
  // The ten frames at scale 0 are not made up for: the count is 10 here, not 20.
  world_.StepFrames(10);
  EXPECT_EQ(effect_.Particles().size(), 10u);
}

TEST_F(Sparkler, DeactivatingStopsAndClearsAndPlayOnAwakeRestarts) {
  effect_.Play();
  world_.StepFrames(5);
  effect_.gameObject().SetActive(false);
  EXPECT_FALSE(effect_.IsPlaying());
  EXPECT_TRUE(effect_.Particles().empty());
  effect_.gameObject().SetActive(true);
  EXPECT_FALSE(effect_.IsPlaying());

  effect_.SetPlayOnAwake(true);
  effect_.SetEnabled(false);
  effect_.SetEnabled(true);
  EXPECT_TRUE(effect_.IsPlaying());
}

TEST(ParticleEffect, RunsTheSameWayEveryTime) {
  auto run = [] {
    SteppingWorld world;
    auto& effect = world.CreateObject("fireworks").AddComponent<ParticleEffect>();
    effect.SetSettings(Sparks());
    effect.Play();
    world.StepFrames(20);
    // Copied out because the effect and its particles go with the world when the lambda returns.
    return std::vector<Particle>(effect.Particles().begin(), effect.Particles().end());
  };
  const std::vector<Particle> first = run(), second = run();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].position, second[i].position);
}

}  // namespace
}  // namespace engine
