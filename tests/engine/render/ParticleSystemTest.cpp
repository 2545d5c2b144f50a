/*
 * Runs particle systems in a test scene at fixed time steps and checks live counts, play state,
 * colours and positions. A test gets an idle system from the fixture, sets its public fields,
 * starts it with Play or fills it at once with Emit, advances the clock and reads the system back.
 * Values that shape new particles have to be set before the emission they are meant for.
 */
#include <gtest/gtest.h>

#include "engine/math/Quat.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace {

using engine::ParticleSystem;
using engine::ParticleSystemStopBehavior;

class Particles : public sbtest::RenderTest {
 protected:
  // playOnAwake is assigned only after AddComponent, so a system may already be running by then;
  // the clearing Stop puts one that should wait back to idle with no particles. The fixed seed
  // makes random draws repeatable, and two systems made here share it.
  ParticleSystem& Make(bool playOnAwake = false) {
    engine::GameObject& go = scene().CreateGameObject("FX");
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.playOnAwake = playOnAwake;
    ps.randomSeed = 42;
    if (!playOnAwake) ps.Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    return ps;
  }
  static constexpr float kDt = 0.01f;
  // Adding 0.5 before the cast rounds to the nearest step: 0.25 s is 25 steps even if the float
  // division lands just under 25.
  void Run(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f), kDt); }
};

TEST_F(Particles, CountFollowsRateTimesLifetime) {
  ParticleSystem& ps = Make();
  ps.rateOverTime = 20.0f;
  ps.startLifetime = 0.5f;
  ps.Play();
  Run(0.25f);
  EXPECT_NEAR(ps.particleCount(), 5, 1);  // emitting for a quarter second, nobody died yet
  Run(2.0f);
  // Steady state: 20 per second living half a second.
  EXPECT_NEAR(ps.particleCount(), 10, 1);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_TRUE(ps.isEmitting());
}

TEST_F(Particles, BurstsFireOncePerCycleAndRepeatWithLooping) {
  ParticleSystem& ps = Make();
  ps.rateOverTime = 0.0f;
  ps.duration = 1.0f;
  ps.startLifetime = 0.3f;
  ps.bursts = {{0.0f, 12, 12, 1, 0.01f}, {0.5f, 3, 3, 2, 0.1f}};
  ps.Play();
  Step(1, kDt);
  EXPECT_EQ(ps.particleCount(), 12);
  Run(0.62f);  // t = 0.63: the burst at 0.5 and its repeat at 0.6 fired, the first 12 died
  EXPECT_EQ(ps.particleCount(), 6);
  // 1 + 62 + 40 steps reach 1.03 s, past the 1 s duration. The six particles from 0.5 and 0.6 died
  // by about 0.9, so the 12 must come from the repeated burst.
  Run(0.4f);  // a new cycle: the t = 0 burst again
  EXPECT_GE(ps.particleCount(), 12);
}

TEST_F(Particles, NonLoopingSystemStopsWhenDurationAndLivesAreOver) {
  ParticleSystem& ps = Make();
  ps.looping = false;
  ps.duration = 0.5f;
  ps.rateOverTime = 10.0f;
  ps.startLifetime = 0.3f;
  ps.Play();
  // Just past the 0.5 s duration: emission is over, but particles born after about 0.25 s are
  // still within their 0.3 s life. The last of them are gone by about 0.8 s, before the second
  // check at 0.95 s.
  Run(0.55f);
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());  // its last particles still live
  EXPECT_GT(ps.particleCount(), 0);
  Run(0.4f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_TRUE(ps.isStopped());
}

TEST_F(Particles, StopEmittingLetsParticlesFinishAndStopAndClearRemovesThem) {
  ParticleSystem& ps = Make();
  ps.rateOverTime = 50.0f;
  ps.startLifetime = 1.0f;
  ps.Play();
  Run(0.5f);
  const int before = ps.particleCount();
  // A plain Stop keeps the live particles yet ends isPlaying at once, unlike a system that runs
  // out its duration, which counts as playing until its last particle dies.
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  Run(0.2f);
  EXPECT_EQ(ps.particleCount(), before);  // nothing new, nothing died yet
  ps.Play();
  Run(0.1f);
  EXPECT_GT(ps.particleCount(), before);
  ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(Particles, PlayOnAwakeStartsOnEnableAndDeactivatingClears) {
  ParticleSystem& ps = Make(true);
  EXPECT_TRUE(ps.isPlaying());
  Run(0.2f);
  EXPECT_GT(ps.particleCount(), 0);
  // No step is run after either SetActive call, so clearing and restarting must happen inside the
  // call itself.
  ps.gameObject().SetActive(false);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  ps.gameObject().SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
}

TEST_F(Particles, PlayAndStopReachChildSystems) {
  ParticleSystem& parent = Make();
  engine::GameObject& child = scene().CreateGameObject("Sparks", &parent.transform());
  auto& sparks = child.AddComponent<ParticleSystem>();
  sparks.playOnAwake = false;
  parent.Play();
  EXPECT_TRUE(sparks.isPlaying());
  // The false argument limits the Stop to the parent; the default reaches its children too.
  parent.Stop(false);
  EXPECT_TRUE(sparks.isPlaying());
  parent.Stop();
  EXPECT_FALSE(sparks.isPlaying());
}

TEST_F(Particles, MaxParticlesCapsTheCount) {
  ParticleSystem& ps = Make();
  ps.maxParticles = 7;
  ps.Emit(20);
  EXPECT_EQ(ps.particleCount(), 7);
}

TEST_F(Particles, StartColourReachesEveryNewParticle) {
  ParticleSystem& ps = Make();
  ps.startColor = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
  ps.Emit(3);
  ps.startColor = engine::Color::red;  // as a finish tile recolours its effect before playing
  ps.Emit(2);
  ASSERT_EQ(ps.particleCount(), 5);
  // Particles are listed in order of birth here, so index 0 is from the first batch and 4 from the
  // second. Each keeps the colour it was born with.
  EXPECT_EQ(ps.particles()[0].startColor, engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(ps.particles()[4].startColor, engine::Color::red);
  // Over its life the colour fades towards the end colour.
  ps.colorOverLifetimeEnd = engine::Color(1, 1, 1, 0);
  // Ageing a copy by hand tests the fade without stepping: alpha goes from 1 to 0, so half a life
  // gives 0.5.
  engine::Particle half = ps.particles()[4];
  half.age = half.lifetime * 0.5f;
  EXPECT_NEAR(ps.ColorOf(half).a, 0.5f, 1e-5f);
}

TEST_F(Particles, WorldSpaceParticlesStayBehindAMovingEmitterLocalOnesFollowIt) {
  ParticleSystem& world = Make();
  ParticleSystem& local = Make();
  for (ParticleSystem* ps : {&world, &local}) {
    ps->startSpeed = 0.0f;
    ps->startLifetime = 10.0f;
    ps->shape = engine::ParticleSystemShapeType::Point;
    ps->Emit(1);
  }
  // The particle emitted in the loop was born before the switch to world space, so it is cleared
  // and a new one emitted under the new setting.
  world.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  world.Clear();
  world.Emit(1);
  world.transform().SetPosition({5, 0, 0});
  local.transform().SetPosition({5, 0, 0});
  Step(1, kDt);
  EXPECT_NEAR(world.particles()[0].position.x, 0.0f, 1e-5f);  // stays where it was born
  // A local particle's position is relative to its emitter and has to go through the transform,
  // while the world one above is compared directly.
  const engine::Vector3 followed = local.transform().TransformPoint(local.particles()[0].position);
  EXPECT_NEAR(followed.x, 5.0f, 1e-5f);
}

TEST_F(Particles, GravityPullsDownInWorldSpaceWhateverTheRotation) {
  ParticleSystem& ps = Make();
  // With a quarter turn about z the emitter's own down axis is sideways in the world, so gravity
  // applied along local axes would show up in x.
  ps.transform().SetRotation(engine::Quat::Euler(0, 0, 90));
  ps.shape = engine::ParticleSystemShapeType::Point;
  ps.startSpeed = 0.0f;
  ps.startLifetime = 10.0f;
  ps.gravityModifier = 1.0f;
  ps.Emit(1);
  Run(1.0f);
  const engine::Vector3 world = ps.transform().TransformPoint(ps.particles()[0].position);
  // Free fall for 1 s covers about 0.5 * 9.8 * 1 * 1 = 4.9; the tolerance leaves room for the
  // error of stepping.
  EXPECT_NEAR(world.y, -4.9f, 0.1f);
  EXPECT_NEAR(world.x, 0.0f, 1e-3f);
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
  ParticleSystem& a = Make();
  ParticleSystem& b = Make();
  for (ParticleSystem* ps : {&a, &b}) {
    // Ranges instead of single values make every particle draw random numbers, so equal results
    // depend on the seed.
    ps->startSpeed = {1.0f, 5.0f};
    ps->startSize = {0.1f, 0.9f};
    ps->Emit(10);
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
    EXPECT_EQ(a.particles()[i].startSize, b.particles()[i].startSize);
  }
}

}  // namespace
