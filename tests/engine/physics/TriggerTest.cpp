// Trigger enter / exit: by motion, by teleport, by disabling and destroying, and through a
// body's child colliders.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Scene.h"

namespace {

using engine::Rigidbody;
using engine::Vector3;
using Events = std::vector<std::string>;

class TriggerTest : public sbtest::PhysicsTest {
 protected:
  // A runner-like capsule body with a recorder, and a trigger zone with one.
  void SetUpRunnerAndZone(const Vector3& runnerFeet, const Vector3& zoneCenter) {
    Ground();
    runner = &Runner("Runner", runnerFeet);
    runnerLog = &runner->gameObject().AddComponent<sbtest::TriggerLog>();
    zone = &Box("Zone", zoneCenter, {4, 2, 2}, 0, true);
    zoneLog = &zone->gameObject().AddComponent<sbtest::TriggerLog>();
  }
  Rigidbody* runner = nullptr;
  sbtest::TriggerLog* runnerLog = nullptr;
  engine::BoxCollider* zone = nullptr;
  sbtest::TriggerLog* zoneLog = nullptr;
};

TEST_F(TriggerTest, RunnerCrossingZoneGetsOneEnterAndOneExit) {
  SetUpRunnerAndZone({0, 0, 0}, {0, 1, 10});
  std::vector<std::pair<int, float>> enterAt;  // step, runner z
  for (int step = 0; step < 150; ++step) {
    runner->SetVelocity({0, runner->velocity().y, 6});
    const std::size_t before = runnerLog->events.size();
    Fixed();
    if (runnerLog->events.size() > before) enterAt.emplace_back(step, runner->position().z);
  }
  EXPECT_EQ(runnerLog->events, (Events{"enter:Zone", "exit:Zone"}));
  EXPECT_EQ(zoneLog->events, (Events{"enter:Runner", "exit:Runner"}));
  ASSERT_EQ(enterAt.size(), 2u);
  // Zone spans z 9..11; the capsule (radius 0.3) overlaps while its centre is in 8.7..11.3.
  // Reports come from the step's collision pass, which sees the pose the step started from,
  // one step (0.12 units) behind the pose after it.
  const float perStep = 6.0f * 0.02f;
  for (auto [edge, at] :
       {std::pair{8.7f, enterAt[0].second}, std::pair{11.3f, enterAt[1].second}}) {
    EXPECT_GT(at - perStep, edge - 1e-3f) << "reported once the step's start pose crossed " << edge;
    EXPECT_LT(at - 2 * perStep, edge + 1e-3f) << "and not a step later";
  }
  EXPECT_GT(runner->position().z, 14.0f) << "the trigger did not stop it";
}

TEST_F(TriggerTest, TeleportsInAndOutAreReported) {
  SetUpRunnerAndZone({0, 0, 0}, {0, 1, 10});
  Fixed(5);
  EXPECT_TRUE(runnerLog->events.empty());
  runner->transform().SetPosition({0, 0, 10});
  Fixed();
  EXPECT_EQ(runnerLog->events, (Events{"enter:Zone"})) << "reported by the same step";
  Fixed(10);
  runner->SetPosition({0, 0, 30});
  Fixed();
  EXPECT_EQ(runnerLog->events, (Events{"enter:Zone", "exit:Zone"}));
  // The zone itself teleported onto the runner.
  zone->transform().SetPosition({0, 1, 30});
  Fixed();
  EXPECT_EQ(zoneLog->events, (Events{"enter:Runner", "exit:Runner", "enter:Runner"}));
}

TEST_F(TriggerTest, LeavingTheWorldWhileOverlappingReportsExitAtOnce) {
  SetUpRunnerAndZone({0, 0, 10}, {0, 1, 10});
  engine::Collider* capsule = runner->GetComponent<engine::Collider>();
  Fixed(2);
  ASSERT_EQ(zoneLog->events, (Events{"enter:Runner"}));

  capsule->SetEnabled(false);
  EXPECT_EQ(zoneLog->events, (Events{"enter:Runner", "exit:Runner"})) << "no step needed";
  EXPECT_EQ(runnerLog->events, (Events{"enter:Zone", "exit:Zone"})) << "its object is still active";
  capsule->SetEnabled(true);
  Fixed();
  EXPECT_EQ(zoneLog->events.back(), "enter:Runner");

  runner->gameObject().SetActive(false);
  EXPECT_EQ(zoneLog->events.back(), "exit:Runner");
  EXPECT_EQ(runnerLog->events.back(), "enter:Zone") << "an inactive object hears nothing";
  runner->gameObject().SetActive(true);
  Fixed(2);
  EXPECT_EQ(zoneLog->events.back(), "enter:Runner");

  engine::DestroyImmediate(runner->gameObject());
  EXPECT_EQ(zoneLog->events.back(), "exit:Runner");
  Fixed(5);
  EXPECT_EQ(zoneLog->events.size(), 6u) << "nothing more once it is gone";
}

TEST_F(TriggerTest, BodyChildVolumeReportsToItsObjectAndTheBodys) {
  Ground();
  Rigidbody& body = Runner("Runner", {0, 0, 0});
  auto& rootLog = body.gameObject().AddComponent<sbtest::TriggerLog>();
  // A pickup volume ahead of the runner, as bridge builders carry.
  engine::BoxCollider& volume = Box("Volume", {0, 0.5f, 1}, {1, 1, 1}, 0, true, &body.transform());
  auto& volumeLog = volume.gameObject().AddComponent<sbtest::TriggerLog>();
  // Another trigger that only the volume reaches (the capsule stops at z 0.3).
  engine::BoxCollider& pickup = Box("Pickup", {0, 0.3f, 1.2f}, {0.6f, 0.2f, 0.6f}, 0, true);
  auto& pickupLog = pickup.gameObject().AddComponent<sbtest::TriggerLog>();
  Fixed(2);
  EXPECT_EQ(volumeLog.events, (Events{"enter:Pickup"}));
  EXPECT_EQ(rootLog.events, (Events{"enter:Pickup"}));
  EXPECT_EQ(pickupLog.events, (Events{"enter:Volume"}));
  EXPECT_EQ(volume.attachedRigidbody(), &body);

  // The volume follows the body.
  body.SetPosition({0, 0, 20});
  Fixed();
  EXPECT_EQ(volumeLog.events, (Events{"enter:Pickup", "exit:Pickup"}));
  EXPECT_EQ(rootLog.events.size(), 2u);
  EXPECT_TRUE(engine::Physics::CheckSphere({0, 0.5f, 21}, 0.1f, engine::Physics::kAllLayers,
                                           engine::QueryTriggerInteraction::Collide));
}

TEST_F(TriggerTest, OnlyPairsWithABodyCountAndDisabledBehavioursStillHear) {
  Ground();
  engine::BoxCollider& zone = Box("Zone", {0, 1, 0}, {4, 2, 4}, 0, true);
  auto& zoneLog = zone.gameObject().AddComponent<sbtest::TriggerLog>();
  Box("Crate", {0, 0.5f, 0}, {1, 1, 1});  // static, inside the zone: no report
  Fixed(3);
  EXPECT_TRUE(zoneLog.events.empty());

  zoneLog.SetEnabled(false);
  engine::BoxCollider& lift = Box("Lift", {10, 0.5f, 0}, {1, 1, 1});
  Rigidbody& liftBody = lift.gameObject().AddComponent<Rigidbody>();
  liftBody.isKinematic = true;
  for (int i = 1; i <= 30; ++i) {
    liftBody.MovePosition({10.0f - i * 0.5f, 0.5f, 0});
    Fixed();
  }
  EXPECT_EQ(zoneLog.events, (Events{"enter:Lift", "exit:Lift"})) << "kinematic bodies count";
}

}  // namespace

namespace {

// Overlap is penetration: a box resting exactly on a trigger's face is outside it, one sunk a
// millimetre in is inside, and that holds far from the origin too.
TEST_F(TriggerTest, FacesThatMeetDoNotOverlapAndAMillimetreInDoes) {
  struct Case {
    float depth;  // how far the crate's bottom reaches below the pad's top
    float x;      // where along the course
    bool inside;
  };
  for (const Case c : {Case{0.0f, 0.0f, false}, Case{0.001f, 0.0f, true}, Case{0.0f, 150.0f, false},
                       Case{0.001f, 150.0f, true}, Case{-0.01f, 0.0f, false}}) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " at x " << c.x);
    engine::BoxCollider& pad = Box("Pad", {c.x, -0.5f, 0}, {2, 1, 2}, 0, true);
    auto& padLog = pad.gameObject().AddComponent<sbtest::TriggerLog>();
    engine::BoxCollider& crate = Box("Crate", {c.x, 0.5f - c.depth, 0}, {1, 1, 1});
    auto& body = crate.gameObject().AddComponent<Rigidbody>();
    body.useGravity = false;
    Fixed(3);
    EXPECT_EQ(padLog.events, c.inside ? Events{"enter:Crate"} : Events{});
    engine::DestroyImmediate(pad.gameObject());
    engine::DestroyImmediate(crate.gameObject());
  }
}

// Two runners' volumes that keep overlapping while they run side by side hear one enter each,
// not one per step or per change of contact; a body that falls asleep inside a zone stays in.
TEST_F(TriggerTest, SteadyOverlapsReportOnceAndSleepingBodiesStayInside) {
  Ground();
  auto volume = [&](Rigidbody& body) -> sbtest::TriggerLog& {
    engine::GameObject& go = Object(body.name() + "Volume", body.position(), &body.transform());
    auto& capsule = go.AddComponent<engine::CapsuleCollider>();
    capsule.isTrigger = true;
    capsule.radius = 0.5f;
    capsule.height = 1.6f;
    capsule.center = {0, 0.9f, 0};  // clear of the ground
    return go.AddComponent<sbtest::TriggerLog>();
  };
  Rigidbody& a = Runner("A", {0, 0, 0});
  // Volumes 1 apart at most overlap each other (radius 0.5) and the other body (0.3).
  Rigidbody& b = Runner("B", {0.65f, 0, 0});
  sbtest::TriggerLog& aLog = volume(a);
  sbtest::TriggerLog& bLog = volume(b);
  for (int step = 0; step < 100; ++step) {
    // B sways out to 0.75 and back; the volumes and bodies never part.
    const float sway = step % 20 < 10 ? 0.5f : -0.5f;
    a.SetVelocity({0, a.velocity().y, 5});
    b.SetVelocity({sway, b.velocity().y, 5});
    Fixed();
  }
  EXPECT_EQ(aLog.events, (Events{"enter:B", "enter:BVolume"}));
  EXPECT_EQ(bLog.events, (Events{"enter:A", "enter:AVolume"}));

  engine::BoxCollider& zone = Box("Zone", {5, 1, 50}, {4, 2, 4}, 0, true);
  auto& zoneLog = zone.gameObject().AddComponent<sbtest::TriggerLog>();
  engine::GameObject& crateObject = Object("Crate", {5, 0.25f, 50});
  crateObject.AddComponent<engine::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
  Rigidbody& crate = crateObject.AddComponent<Rigidbody>();
  Fixed(200);
  ASSERT_TRUE(crate.IsSleeping()) << "resting on the ground for four seconds";
  EXPECT_EQ(zoneLog.events, (Events{"enter:Crate"}));
  crate.WakeUp();
  Fixed(5);
  EXPECT_EQ(zoneLog.events, (Events{"enter:Crate"})) << "no exit while it slept, no new enter";
}

}  // namespace
