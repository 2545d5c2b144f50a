// Character: fire earned on bridges, knock-outs that take planks, and the steering it runs on.

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/scene/CourseLayout.h"
#include "game/round/WinHandler.h"
#include "game/runners/PlatformInInventory.h"
#include "game/services/FX.h"
#include "tests/game/runners/RunnerFixture.h"

namespace sbtest {
namespace {

class CharacterTest : public RunnerTest {
 protected:
  // Writes the same numbers to coreDef->player and playerAbTestBoostOnBridge, so a test's outcome
  // does not hinge on which of the two a runner reads. Between the stop ratio 1.2 and the start
  // ratio 1.5 the fire depends on what came before: at 1.4 a burning runner burns on and an unlit
  // one stays unlit.
  void FireTuning() {
    game::PlayerDef& p = coreDef->player;
    p.dropBridgeAcceleration = 2.0f;
    p.onBridgeAcceleration = 1.0f;
    p.onBridgeMaxSpeedRatio = 2.0f;
    p.fireStartAtSpeedRatio = 1.5f;
    p.fireStopAtSpeedRatio = 1.2f;
    p.notOnBridgeOnFireDeceleration = -0.5f;
    p.notOnBridgeNotOnFireDeceleration = -2.0f;
    // This copies the whole struct as it stands now. A test that changes coreDef->player
    // afterwards has to copy it again, or the two definitions disagree.
    coreDef->playerAbTestBoostOnBridge = p;
  }
};

TEST_F(CharacterTest, FireStartsAboveTheStartRatioOnABridgeAndStopsAtTheStopRatioOffIt) {
  FireTuning();
  Ground(-6.0f, 0.0f);
  Ground(6.0f, 30.0f);
  game::Character& c = Runner(-1.0f, 40);
  // before and wasOnFire hold the previous step's values. Comparing them with the present ones
  // finds the exact step in which the fire flips.
  float before = c.swerve->FireSpeedRatio;
  bool wasOnFire = false;
  int flipsOn = 0;
  int flipsOff = 0;
  float peak = 0.0f;
  // The water spans z 0 to 6 and the far ground ends at 30. Stopping at 25 means the checks after
  // the loop see a runner that has had 19 units of ground to cool down on.
  for (int i = 0; i < 600 && c.transform().position().z < 25.0f; ++i) {
    Step();
    const float ratio = c.swerve->FireSpeedRatio;
    peak = std::max(peak, ratio);
    EXPECT_LE(ratio, 2.0f + 1e-5f) << "held at onBridgeMaxSpeedRatio";
    EXPECT_GE(ratio, 1.0f);
    if (c.OnFire() && !wasOnFire) {
      ++flipsOn;
      EXPECT_GT(ratio, 1.5f);
      EXPECT_LE(before, 1.5f + 1e-5f) << "caught fire as soon as the ratio passed the start";
    }
    if (!c.OnFire() && wasOnFire) {
      ++flipsOff;
      EXPECT_LE(ratio, 1.2f + 1e-5f);
      // The slack is 0.5 x 0.04 = 0.02, so the ratio one step before going out must still have
      // been above 1.18. A fire that lingered well below the stop ratio would fail here.
      EXPECT_GT(before, 1.2f - 0.5f * 0.04f) << "put out as soon as the ratio fell to the stop";
      EXPECT_TRUE(c.bridgeCreator->OnGround());
    }
    ASSERT_TRUE(c.fireFx && c.fireFx->particles);
    EXPECT_EQ(c.fireFx->particles->isEmitting(), c.OnFire())
        << "the flames show exactly while it burns";
    wasOnFire = c.OnFire();
    before = ratio;
  }
  // Exactly one flip each way also rules out flicker. With a single threshold, a ratio hovering
  // around it could light and put out the fire repeatedly.
  EXPECT_EQ(flipsOn, 1);
  EXPECT_EQ(flipsOff, 1);
  EXPECT_GT(peak, 1.9f);
  EXPECT_NEAR(c.swerve->FireSpeedRatio, 1.0f, 1e-5f) << "back to normal speed on ground";
  EXPECT_FLOAT_EQ(c.swerve->CurrentSpeed(), c.swerve->BaseForwardSpeed());
}

// Off a bridge the fire only dies down: a runner that leaves a bridge between the stop and the
// start ratio slows back to normal speed without ever burning.
TEST_F(CharacterTest, ARunnerOffABridgeBelowTheStartRatioNeverCatchesFire) {
  FireTuning();
  Ground(-10.0f, 30.0f);
  game::Character& c = Runner(0.0f, 0);
  // Set by hand, so no bridge is needed to reach the band between the two ratios. If ignition were
  // tested against the stop ratio, 1.4 > 1.2 would light the runner at once.
  c.swerve->FireSpeedRatio = 1.4f;  // above the stop ratio (1.2), below the start (1.5)
  for (int i = 0; i < 60; ++i) {
    Step();
    // Checked after each step, because the ratio is back at 1.0 by the end and a short flare would
    // leave no trace in a final check.
    EXPECT_FALSE(c.OnFire()) << "step " << i;
  }
  EXPECT_NEAR(c.swerve->FireSpeedRatio, 1.0f, 1e-5f);
}

// A runner held up on a bridge (here by a wall at its end) does not heat up while it stands
// there; the same runner running on over the water catches fire.
TEST_F(CharacterTest, ARunnerHeldUpOnABridgeDoesNotHeatUp) {
  FireTuning();
  // The ratio has to climb from 1.0 past 1.5 to ignite. The lower acceleration leaves the runner
  // unlit on the short bridge before the wall, so the later ignition can be put down to running
  // on.
  coreDef->player.dropBridgeAcceleration = coreDef->player.onBridgeAcceleration = 0.25f;
  coreDef->playerAbTestBoostOnBridge = coreDef->player;
  Ground(-6.0f, 0.0f);
  engine::GameObject& wall = scene().CreateGameObject("Wall", &root->transform());
  wall.SetLayer(game::CourseLayers::Ground);
  // The box is 0.4 thick around z 2, so its near face is at 1.8. Ground ends at z 0, so the runner
  // is stopped while standing on planks it has laid.
  wall.transform().SetPosition(engine::Vector3(0.0f, 1.0f, 2.0f));
  wall.AddComponent<engine::BoxCollider>().size = engine::Vector3(12.0f, 2.0f, 0.4f);
  game::Character& held = Runner(-1.0f, 40);
  float ratio = 0.0f;
  for (int i = 0; i < 120; ++i) Step();  // it reaches the wall and stands there
  // Without these two checks the test could pass for the wrong reason: a runner on the ground or
  // past the wall would say nothing about heating while held on a bridge.
  ASSERT_TRUE(held.bridgeCreator->OnBridge());
  ASSERT_LT(held.transform().position().z, 2.0f);
  // Sampled once the runner is already stuck, so heat gained on the way to the wall does not count
  // against the limit below.
  ratio = held.swerve->FireSpeedRatio;
  for (int i = 0; i < 120; ++i) Step();
  EXPECT_TRUE(held.bridgeCreator->OnBridge());
  EXPECT_LT(held.swerve->FireSpeedRatio, ratio + 0.05f) << "2 s held against the wall";
  EXPECT_FALSE(held.OnFire());

  engine::DestroyImmediate(wall);
  for (int i = 0; i < 240 && !held.OnFire(); ++i) Step();
  EXPECT_TRUE(held.OnFire()) << "running on over the water it heats up";
}

class KnockOutTest : public CharacterTest {
 protected:
  // The attacker keeps burning on ground: its ratio stays above the stop ratio.
  game::Character& Attacker(float z, int planks) {
    FireTuning();
    // With no deceleration on ground the ratio stays at 1.8, above the stop ratio, however long
    // the approach takes. FireTuning has already made its copy, so the next line repeats it.
    coreDef->player.notOnBridgeOnFireDeceleration = 0.0f;
    coreDef->playerAbTestBoostOnBridge = coreDef->player;
    game::Character& a = Runner(z, planks);
    a.swerve->FireSpeedRatio = 1.8f;
    // Lit by hand after the ratio is raised, since a ratio above the start does not ignite a
    // runner that is off a bridge.
    a.ToggleFire(true);  // lit on a bridge before
    return a;
  }
  // A thrown plank is told from a carried one by a Rigidbody on the same object as its
  // PlatformInInventory. Tests that expect 0 while runners still hold planks rely on carried ones
  // having no body.
  int Thrown() {
    int n = 0;
    for (auto* b : root->GetComponentsInChildren<engine::Rigidbody>(true)) {
      if (b->gameObject().GetComponent<game::PlatformInInventory>() != nullptr) ++n;
    }
    return n;
  }
};

TEST_F(KnockOutTest, ABurningRunnerTakesTheVictimsPlanksScaledByItsPickupRatio) {
  Ground(-10.0f, 20.0f);
  game::Character& attacker = Attacker(-3.0f, 2);
  attacker.bridgeCreator->pickupRatio = 0.5f;
  // The attacker's force is zero and the victim's is 6, so the upward velocity checked below has
  // to come from the victim's own ejectionForce.
  attacker.ejectionForce = 0.0f;
  game::Character& victim = Runner(0.0f, 7, false);
  victim.ejectionForce = 6.0f;
  game::Character* killed = nullptr;
  attacker.onKillOpponent.AddListener([&](game::Character& v) { killed = &v; });
  // The loop ends on the step of the knock-out, so the velocity is read before gravity can turn it
  // downwards.
  for (int i = 0; i < 120 && !victim.Dead(); ++i) Step();
  ASSERT_TRUE(attacker.OnFire());
  ASSERT_TRUE(victim.Dead());
  EXPECT_EQ(killed, &victim);
  EXPECT_EQ(attacker.bridgeCreator->inventory->GetPlateformCount(), 2 + 3);  // floor(0.5 x 7)
  // All 7 planks leave the victim although 0.5 x 7 = 3.5 gives the attacker just 3. The other 4
  // are neither kept nor thrown.
  EXPECT_EQ(victim.bridgeCreator->inventory->GetPlateformCount(), 0);
  EXPECT_EQ(Thrown(), 0) << "the stolen stack is not thrown";
  // Knocked along the attacker's heading and up by the ejection force.
  const engine::Vector3 v = victim.bridgeCreator->body->velocity();
  EXPECT_GT(v.z, 3.0f);
  EXPECT_GT(v.y, 0.0f);
  EXPECT_FALSE(attacker.Dead());
}

TEST_F(KnockOutTest, WithoutStealingTheVictimThrowsItsPlanks) {
  coreDef->player.stealOnEject = false;
  Ground(-10.0f, 20.0f);
  game::Character& attacker = Attacker(-3.0f, 1);
  coreDef->player.stealOnEject = false;
  coreDef->playerAbTestBoostOnBridge.stealOnEject = false;
  game::Character& victim = Runner(0.0f, 5, false);
  for (int i = 0; i < 120 && !victim.Dead(); ++i) Step();
  ASSERT_TRUE(victim.Dead());
  EXPECT_EQ(attacker.bridgeCreator->inventory->GetPlateformCount(), 1);
  EXPECT_EQ(victim.bridgeCreator->inventory->GetPlateformCount(), 0);
  EXPECT_EQ(Thrown(), 5);
}

TEST_F(KnockOutTest, NobodyIsKnockedOutWhoHasWonIsDeadOrCannotBeEjected) {
  for (int which = 0; which < 3; ++which) {
    game::Character& victim = Runner(0.0f, 4, false);
    engine::GameObject& ejecter = scene().CreateGameObject("Ejecter");
    if (which == 0) victim.WinHandler->Won = true;
    if (which == 1) victim.canBeEjected = false;
    if (which == 2) victim.Die();
    // Starts at -1 so that the check for 0 proves a refused Eject still writes its output.
    int32_t stolen = -1;
    EXPECT_FALSE(victim.Eject(ejecter.transform(), stolen)) << which;
    EXPECT_EQ(stolen, 0);
    // This holds for the dead victim as well: Die by itself leaves the carried planks in place.
    EXPECT_EQ(victim.bridgeCreator->inventory->GetPlateformCount(), 4) << which;
  }
  EXPECT_EQ(Thrown(), 0);
}

TEST_F(KnockOutTest, AWinnerStopsBurningAndKnocksNobodyOutOnItsWay) {
  Ground(-10.0f, 20.0f);
  game::Character& winner = Attacker(-3.0f, 2);
  Step(2);
  ASSERT_TRUE(winner.OnFire());
  // The ratio stays at 1.8 because ground deceleration is zero, so cooling cannot explain the fire
  // going out. The other runner is added after the win, so no contact can come before it.
  winner.WinHandler->Won = true;
  game::Character& other = Runner(0.0f, 4, false);
  for (int i = 0; i < 120; ++i) Step();
  EXPECT_FALSE(winner.OnFire());
  EXPECT_FALSE(other.Dead());
  EXPECT_EQ(other.bridgeCreator->inventory->GetPlateformCount(), 4);
}

TEST_F(CharacterTest, DeathAndRespawnFollowTheBridgeBuildersSafeSpot) {
  Ground(-6.0f, 0.0f);
  DeathVolume();
  game::Character& c = Runner(-1.0f, 0);
  int died = 0;
  c.onDie.AddListener([&] { ++died; });
  for (int i = 0; i < 300 && !c.Dead(); ++i) Step();
  ASSERT_TRUE(c.Dead());
  EXPECT_EQ(died, 1);
  EXPECT_FALSE(c.bridgeCreator->IsActive);
  EXPECT_FALSE(c.swerve->CanRun);
  EXPECT_FALSE(c.WinHandler->enabled());
  c.Die();
  EXPECT_EQ(died, 1) << "dying twice does nothing";
  c.Respawn();
  EXPECT_FALSE(c.Dead());
  EXPECT_TRUE(c.WinHandler->enabled());
  EXPECT_TRUE(c.bridgeCreator->IsActive);
  EXPECT_NEAR(c.transform().position().z, c.bridgeCreator->LastValidPos().z, 1e-3f);
  // The bank ends at z 0 and the run began at -1, so this tells a respawn at the edge from one at
  // the starting point.
  EXPECT_GT(c.transform().position().z, -0.2f);
  EXPECT_EQ(c.bridgeCreator->inventory->GetPlateformCount(), coreDef->respawnPlateformsCount);
}

TEST_F(CharacterTest, SpeedRatiosMultiplyAndTurningIsRelativeToTheBody) {
  Ground(-20.0f, 20.0f);
  game::Character& c = Runner(0.0f, 0, false);
  game::SwerveRotate& s = *c.swerve;
  s.SpeedRatio = 1.2f;
  s.FireSpeedRatio = 1.5f;
  s.TemporaryBoost(2.0f, 10.0f);
  // 1.2 x 1.5 x 2.0 = 3.6; adding the bonuses instead would give 1 + 0.2 + 0.5 + 1.0 = 2.7.
  EXPECT_NEAR(s.CurrentSpeed(), 3.6f * s.BaseForwardSpeed(), 1e-4f);
  s.SpeedRatio = s.FireSpeedRatio = 1.0f;

  // Turning without running: the body turns on the spot.
  const engine::Vector3 start = c.transform().position();
  s.Rotate(90.0f);
  EXPECT_TRUE(s.IsMoving());
  EXPECT_FALSE(s.CanRun);
  Step(6);  // 360 degrees/s: about 30 degrees so far
  const float turned =
      engine::Quat::Angle(engine::Quaternion(1, 0, 0, 0), c.transform().rotation());
  EXPECT_GT(turned, 10.0f);
  EXPECT_LT(turned, 60.0f);
  // Height is left out of the distance, so settling onto the ground does not count as moving.
  EXPECT_LT(
      glm::distance(engine::Vector3(start.x, 0, start.z),
                    engine::Vector3(c.transform().position().x, 0, c.transform().position().z)),
      1e-3f);
  // Rotate(0) mid-turn holds the present heading.
  s.Rotate(0.0f);
  // Taken before the next step. If the 90 degree turn went on, the 30 steps that follow would
  // carry the body far beyond the 1 degree allowed.
  const engine::Quaternion held = c.transform().rotation();
  Step(30);
  EXPECT_LT(engine::Quat::Angle(held, c.transform().rotation()), 1.0f);
  EXPECT_GT(c.transform().forward().x, 0.1f) << "turned right, to +x";
}

// A runner waiting to appear is hidden (body and name) but still there; it shows once the delay
// has passed. At the finish the name label stays up for the podium only.
TEST_F(CharacterTest, DelayShowHidesUntilTheDelayAndTheFinishShowsNamesOfTheFirstThreeOnly) {
  Ground(-5.0f, 20.0f);
  game::Character& c = Runner(0.0f, 0, false);
  engine::GameObject& label = scene().CreateGameObject("Name", &c.transform());
  c.nameText = &label;
  auto bodyShown = [&] { return c.renderer->enabled(); };
  Step();
  c.DelayShow(0.5f);
  const float hiddenAt = engine::Time::time();
  EXPECT_FALSE(c.Visible());
  EXPECT_FALSE(bodyShown());
  EXPECT_FALSE(label.activeSelf());
  while (engine::Time::time() - hiddenAt < 0.5f) {
    EXPECT_FALSE(c.Visible()) << "shown early at " << engine::Time::time() - hiddenAt;
    Step();
  }
  // The loop exits as soon as 0.5 s have passed, so one more step gives the runner its chance to
  // reappear.
  Step();
  EXPECT_TRUE(c.Visible());
  EXPECT_TRUE(bodyShown());
  EXPECT_TRUE(label.activeSelf());

  engine::GameObject& spot = scene().CreateGameObject("Spot");
  spot.transform().SetPosition(engine::Vector3(0.0f, 0.0f, 3.0f));
  // Ranks 3 and 4 sit on either side of the podium limit. Because the label is preset to the wrong
  // state, MoveToTarget has to switch it on for 1 and 3 and off for 4 and 9.
  for (int rank : {1, 3, 4, 9}) {
    SCOPED_TRACE(rank);
    c.Rank->Rank = rank;
    label.SetActive(rank >= 4);  // the opposite of what the finish must leave
    c.MoveToTarget(spot.transform());
    EXPECT_EQ(label.activeSelf(), rank < 4);
  }
}

}  // namespace
}  // namespace sbtest
