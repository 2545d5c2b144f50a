// Course elements that act on runners: ledges gripped and climbed, jump pads, moving and
// turning platforms, death volumes during a climb, and the small animation helpers.

#include <glm/geometric.hpp>

#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "game/runners/AnimatorStopper.h"
#include "game/runners/DelayStartAnim.h"
#include "game/runners/Jumper.h"
#include "game/runners/MovingPlatforme.h"
#include "game/runners/ObstacleOvercomer.h"
#include "game/runners/Platform.h"
#include "game/runners/SingleLayer.h"
#include "tests/game/runners/RunnerFixture.h"

namespace sbtest {
namespace {

using engine::Vector3;

constexpr float kProbeUp = 2.0f;     // probe height above the feet
constexpr float kProbeAhead = 0.7f;  // probe distance ahead of the feet
constexpr float kProbeAside = 0.2f;  // off the runner's line, so climbs move in x too

float Yaw(const engine::Quaternion& q) { return glm::degrees(glm::eulerAngles(q).y); }

class ObstaclesTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    coreDef->player.obstacleOvercomeSpeed = 2.0f;
    coreDef->playerAbTestBoostOnBridge = coreDef->player;
  }

  void FixedSteps(int n = 1) { Step(n, engine::Time::fixedDeltaTime()); }

  // A solid box on the ground layer, its top face at `top`, from z0 to z1, 3 wide around x.
  engine::GameObject& Block(float x, float z0, float z1, float top, float depth = 3.0f) {
    engine::GameObject& g = scene().CreateGameObject("Block", &root->transform());
    g.SetLayer(game::CourseLayers::Ground);
    g.transform().SetPosition(Vector3(x, top - depth * 0.5f, (z0 + z1) * 0.5f));
    g.AddComponent<engine::BoxCollider>().size = Vector3(3.0f, depth, z1 - z0);
    return g;
  }

  engine::Animator& AnimatorWith(engine::GameObject& go, const std::string& trigger,
                                 engine::AnimationClip* clip = nullptr) {
    const std::string name = trigger + "Ctrl" + std::to_string(++controllers_);
    auto ctrl = std::make_unique<engine::AnimatorController>(name);
    ctrl->AddParameter(trigger, engine::AnimatorControllerParameterType::Trigger);
    ctrl->AddState("Idle", clip);
    auto& anim = go.AddComponent<engine::Animator>();
    anim.runtimeAnimatorController =
        &engine_.assets().Add<engine::AnimatorController>(name, std::move(ctrl));
    return anim;
  }

  // An AI runner template clone with a climbing probe, at `at` facing +z, set up and racing.
  // Its climber is wired before it wakes, as the template would carry it.
  game::Character& Climber(const Vector3& at, int planks = 0) {
    engine::GameObject& holder = scene().CreateGameObject("Lane", &root->transform());
    holder.SetActive(false);
    engine::GameObject* prefab = engine_.assets().FindPrefab("Runner_AI");
    auto& c = engine::Instantiate(*prefab->GetComponent<game::Character>(), &holder.transform());
    engine::GameObject& probe = scene().CreateGameObject("ClimbProbe", &c.transform());
    probe.transform().SetLocalPosition(Vector3(kProbeAside, kProbeUp, kProbeAhead));
    game::ObstacleOvercomer& o = *c.obstacleOvercomer;
    o.body = c.GetComponent<engine::Rigidbody>();
    o.bridgeCreator = c.bridgeCreator;
    o.swerve = c.swerve;
    o.checkWalkableAreas = {&probe.transform()};
    o.groundLayers = {"Ground"};
    o.distanceYMinToOverCome = 0.75f;  // the component's own window, not the template's
    o.distanceYMaxToOverCome = 2.0f;
    o.movementOvercomeCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    o.anim = &AnimatorWith(c.gameObject(), "Grip");
    holder.SetActive(true);
    c.transform().SetPosition(at);
    BodyOf(c).SetPosition(at);
    c.Setup(nullptr);
    c.Go();
    c.bridgeCreator->AddPlatforms(planks);
    c.swerve->StartMoving(true);
    c.swerve->SetTargetRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    c.bridgeCreator->IsActive = true;
    return c;
  }

  // The runner thrown into the air with no vertical speed left, as at the top of a jump.
  static void InTheAir(game::Character& c) {
    c.bridgeCreator->Jump(Vector3(0.0f));
    auto* body = c.GetComponent<engine::Rigidbody>();
    body->SetVelocity(Vector3(0.0f));
  }

  static engine::Rigidbody& BodyOf(game::Character& c) {
    return *c.GetComponent<engine::Rigidbody>();
  }

  int PlanksLaid() { return static_cast<int>(scene().FindObjectsOfType<game::Platform>().size()); }

  int controllers_ = 0;
};

// Counts what enters its object's trigger volume.
class EntryCounter : public engine::Behaviour {
 public:
  int entered = 0;
  void OnTriggerEnter(engine::Collider&) override { ++entered; }
};

// Every runner is a clone of its template: the climber's wiring must come along, pointing
// into the clone.
TEST_F(ObstaclesTest, AClonedRunnerKeepsItsClimberWiring) {
  engine::GameObject* prefab = engine_.assets().FindPrefab("Runner_AI");
  auto& c = engine::Instantiate(*prefab->GetComponent<game::Character>(), &root->transform());
  const game::ObstacleOvercomer& o = *c.obstacleOvercomer;
  ASSERT_EQ(o.checkWalkableAreas.size(), 1u);
  ASSERT_TRUE(o.checkWalkableAreas[0]);
  EXPECT_EQ(o.checkWalkableAreas[0]->parent(), &c.transform());
  EXPECT_EQ(o.body.Get(), c.GetComponent<engine::Rigidbody>());
  EXPECT_EQ(o.bridgeCreator.Get(), c.bridgeCreator.Get());
  EXPECT_EQ(o.swerve.Get(), c.swerve.Get());
  EXPECT_EQ(o.anim.Get(), c.anim.Get());
  EXPECT_EQ(o.groundLayers, (std::vector<std::string>{"Ground", "Bridge"}));
  EXPECT_NE(o.groundsMask(), 0);
}

TEST_F(ObstaclesTest, AFallingRunnerGripsOnlyTopsBetweenTheMinimumAndMaximumHeightAboveIt) {
  struct Case {
    float above;
    bool grips;
  };
  const Case cases[] = {{0.5f, false}, {1.0f, true}, {1.9f, true}, {2.5f, false}};
  std::vector<game::Character*> runners;
  float x = -30.0f;
  for (const Case& k : cases) {
    // The ledge's face is just ahead of the runner: its probe lies over the top.
    Block(x, 0.5f, 3.0f, 5.0f + k.above);
    game::Character& c = Climber(Vector3(x, 5.0f, 0.0f));
    InTheAir(c);
    runners.push_back(&c);
    x += 20.0f;
  }
  engine::Physics::SyncTransforms();
  FixedSteps();
  for (std::size_t i = 0; i < runners.size(); ++i) {
    SCOPED_TRACE(cases[i].above);
    game::Character& c = *runners[i];
    game::ObstacleOvercomer& o = *c.obstacleOvercomer;
    ASSERT_EQ(o.isOvercoming(), cases[i].grips);
    if (!cases[i].grips) {
      EXPECT_TRUE(c.bridgeCreator->inJump);
      EXPECT_TRUE(c.bridgeCreator->IsActive);
      continue;
    }
    const Vector3 r = o.overcomePositionStart();
    const Vector3 h = o.targetOvercomePosition();
    EXPECT_NEAR(r.y, 5.0f, 1e-3f);
    EXPECT_NEAR(h.y - r.y, cases[i].above, 1e-3f) << "the top under the probe";
    EXPECT_NEAR(h.x - r.x, kProbeAside, 1e-3f);
    EXPECT_NEAR(h.z - r.z, kProbeAhead, 0.05f);
    EXPECT_NEAR(o.timeToOvercomeCurrent(), glm::distance(h, r) / 2.0f, 1e-4f);
    EXPECT_FALSE(c.bridgeCreator->IsActive);
    EXPECT_FALSE(c.bridgeCreator->inJump);
    EXPECT_FALSE(c.swerve->CanRun);
    EXPECT_TRUE(BodyOf(c).isKinematic);
    EXPECT_TRUE(o.anim->GetBool("Grip"));
  }
}

TEST_F(ObstaclesTest, ProbesAreTriedInOrderAndTheFirstTopFoundDecides) {
  // The first probe sees a top too low to grip; the second one, over a fine ledge, is not
  // tried. Without a top under the first probe the second one grips.
  Block(-10.0f, 0.5f, 3.0f, 5.0f + 0.5f);
  Block(10.0f, 0.5f, 3.0f, 5.0f + 0.5f);
  Block(-10.0f, -3.0f, -0.6f, 5.0f + 1.0f);
  Block(10.0f, -3.0f, -0.6f, 5.0f + 1.0f);
  game::Character& tooHigh = Climber(Vector3(-10.0f, 5.0f, 0.0f));
  game::Character& noTop = Climber(Vector3(10.0f, 5.0f, 0.0f));
  for (game::Character* c : {&tooHigh, &noTop}) {
    engine::GameObject& behind = scene().CreateGameObject("BackProbe", &c->transform());
    behind.transform().SetLocalPosition(Vector3(0.0f, kProbeUp, -0.9f));
    c->obstacleOvercomer->checkWalkableAreas.push_back(&behind.transform());
    InTheAir(*c);
  }
  noTop.obstacleOvercomer->checkWalkableAreas.front()->SetLocalPosition(
      Vector3(0.0f, kProbeUp, 4.0f));  // past the end of the high block
  engine::Physics::SyncTransforms();
  FixedSteps();
  EXPECT_FALSE(tooHigh.obstacleOvercomer->isOvercoming());
  ASSERT_TRUE(noTop.obstacleOvercomer->isOvercoming());
  EXPECT_NEAR(noTop.obstacleOvercomer->targetOvercomePosition().z, -0.9f, 0.05f) << "second probe";
}

TEST_F(ObstaclesTest, ARunnerRisingOffAJumpPadDoesNotGripUntilItComesDown) {
  coreDef->player.forwardSpeed = 5.0f;
  coreDef->playerAbTestBoostOnBridge = coreDef->player;
  Ground(-8.0f, 12.0f);
  engine::GameObject& pad = scene().CreateGameObject("Pad", &root->transform());
  pad.transform().SetPosition(Vector3(0.0f, 0.0f, 0.0f));
  auto& jumper = pad.AddComponent<game::Jumper>();
  jumper.jumpVelocity = Vector3(0.0f, 6.0f, 0.0f);
  auto& box = pad.AddComponent<engine::BoxCollider>();
  box.size = Vector3(3.0f, 0.6f, 1.0f);
  box.center = Vector3(0.0f, 0.3f, 0.0f);
  box.isTrigger = true;
  Block(0.0f, 1.2f, 6.0f, 2.0f);
  game::Character& c = Climber(Vector3(0.0f, 0.0f, -3.0f), 5);
  game::ObstacleOvercomer& o = *c.obstacleOvercomer;
  engine::Rigidbody& body = BodyOf(c);
  engine::Transform& probe = *o.checkWalkableAreas.front();

  int risingChances = 0;  // steps up in the air with a grippable top under the probe
  bool gripped = false;
  for (int i = 0; i < 150 && !gripped; ++i) {
    const float vy = body.velocity().y;
    engine::RaycastHit hit;
    const bool top = engine::Physics::Raycast(probe.position(), Vector3(0.0f, -1.0f, 0.0f), hit,
                                              10.0f, o.groundsMask());
    const float dy = top ? hit.point.y - body.position().y : 0.0f;
    if (c.bridgeCreator->inJump && vy > 0.0f && dy > 0.75f && dy < 2.0f) ++risingChances;
    FixedSteps();
    if (o.isOvercoming()) {
      gripped = true;
      EXPECT_LE(vy, 0.0f) << "gripped on the way up";
    }
  }
  EXPECT_GT(risingChances, 0) << "the flight never passed a grippable top while rising";
  EXPECT_TRUE(gripped) << "and it grips on the way down";
}

TEST_F(ObstaclesTest, AClimbIsLinearInXAndZAndFollowsTheCurveInYThenTheRunnerRunsAndLaysPlanks) {
  // The runner ran out of planks short of the bank and fell; it grips the bank's edge, 1 below
  // the course, climbs out and runs on; planks it got meanwhile go into a bridge past the
  // bank. Its climb passes water with planks on its back: none is laid while climbing.
  Block(0.0f, 0.5f, 2.5f, 0.0f);
  DeathVolume();
  game::Character& c = Climber(Vector3(0.0f, -1.0f, 0.0f));
  InTheAir(c);
  engine::Physics::SyncTransforms();
  FixedSteps();
  game::ObstacleOvercomer& o = *c.obstacleOvercomer;
  ASSERT_TRUE(o.isOvercoming());
  c.bridgeCreator->AddPlatforms(3);
  const Vector3 from = o.overcomePositionStart();
  const Vector3 to = o.targetOvercomePosition();
  const Vector3 d = to - from;
  ASSERT_GT(std::abs(d.x), 0.1f);
  ASSERT_GT(std::abs(d.z), 0.5f);

  const int expectedSteps =
      static_cast<int>(std::ceil(o.timeToOvercomeCurrent() / engine::Time::fixedDeltaTime()));
  int steps = 0;
  bool curvedMidway = false;
  while (o.isOvercoming() && steps < 200) {
    FixedSteps();
    ++steps;
    const Vector3 p = BodyOf(c).position();
    const float t = (p.z - from.z) / d.z;
    EXPECT_NEAR((p.x - from.x) / d.x, t, 1e-3f) << "x and z move together";
    if (t <= 1.0f) {
      EXPECT_NEAR(p.y, from.y + d.y * o.movementOvercomeCurve.Evaluate(t), 1e-3f);
      if (std::abs(o.movementOvercomeCurve.Evaluate(t) - t) > 0.05f) curvedMidway = true;
    }
    EXPECT_EQ(PlanksLaid(), 0);
    EXPECT_FALSE(c.Dead());
  }
  EXPECT_TRUE(curvedMidway);
  EXPECT_NEAR(steps, expectedSteps, 1) << "the climb takes distance / obstacleOvercomeSpeed";
  EXPECT_LT(glm::distance(BodyOf(c).position(), to), 0.1f);
  EXPECT_TRUE(c.bridgeCreator->IsActive);
  EXPECT_TRUE(c.swerve->CanRun);
  EXPECT_FALSE(BodyOf(c).isKinematic);

  for (int i = 0; i < 120 && PlanksLaid() < 3; ++i) Step();
  EXPECT_GT(c.transform().position().z, 2.5f) << "ran off the bank";
  EXPECT_EQ(PlanksLaid(), 3);
  EXPECT_EQ(c.bridgeCreator->inventory->GetPlateformCount(), 0);
}

// A climb never takes a runner into or through solid geometry. The runner comes down beside a
// bank 1 above it with a wall standing on the bank: its probe lies inside a thick wall at the
// lip (the ray starts inside it), or beyond a thin one (the top it finds lies behind the wall).
// Neither is a top to climb to. A wall standing back from the lip leaves the climb as it was.
struct WallCase {
  const char* name;
  float z0, z1;  // the wall's faces; the bank's face is at 0.5, the probe 0.7 ahead of the feet
  bool climbs;
};

class ClimbPastAWallTest : public ObstaclesTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(ClimbPastAWallTest, AClimbNeverEndsInsideOrPassesThroughAWall) {
  const WallCase wc = GetParam();
  Block(0.0f, 0.5f, 6.0f, 0.0f);          // the bank, its top 1 above the runner
  Block(0.0f, wc.z0, wc.z1, 3.0f, 3.0f);  // the wall standing on it
  DeathVolume();
  game::Character& c = Climber(Vector3(0.0f, -1.0f, 0.0f));
  // Room for a top as high as the probe, so only the wall decides.
  c.obstacleOvercomer->distanceYMaxToOverCome = 2.5f;
  InTheAir(c);
  engine::Physics::SyncTransforms();
  bool climbed = false;
  for (int i = 0; i < 120 && !c.Dead(); ++i) {
    FixedSteps();
    climbed = climbed || c.obstacleOvercomer->isOvercoming();
    const Vector3 p = BodyOf(c).position();
    if (!wc.climbs) {
      ASSERT_LT(p.z, wc.z0) << "step " << i << ": at (" << p.x << ", " << p.y << ", " << p.z
                            << "), into the wall";
    }
  }
  EXPECT_EQ(climbed, wc.climbs);
  if (wc.climbs) {
    EXPECT_FALSE(c.Dead());
    EXPECT_NEAR(BodyOf(c).position().y, 0.0f, 0.05f) << "on the bank";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walls, ClimbPastAWallTest,
    ::testing::Values(WallCase{"ProbeInsideAThickWallAtTheLip", 0.5f, 1.5f, false},
                      WallCase{"ProbeBeyondAThinWallAtTheLip", 0.5f, 0.6f, false},
                      WallCase{"WallStandingBackFromTheLip", 2.5f, 3.5f, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ObstaclesTest, ARunnerKnockedOutWhileClimbingStaysDownWhenTheClimbEnds) {
  Block(0.0f, 0.5f, 2.5f, 0.0f);
  game::Character& c = Climber(Vector3(0.0f, -1.0f, 0.0f));
  InTheAir(c);
  engine::Physics::SyncTransforms();
  FixedSteps();
  game::ObstacleOvercomer& o = *c.obstacleOvercomer;
  ASSERT_TRUE(o.isOvercoming());
  c.Die();
  for (int i = 0; i < 200 && o.isOvercoming(); ++i) FixedSteps();
  EXPECT_FALSE(o.isOvercoming());
  EXPECT_TRUE(c.Dead());
  EXPECT_FALSE(c.bridgeCreator->IsActive);
  EXPECT_FALSE(c.swerve->CanRun);
}

TEST_F(ObstaclesTest, ARunnerOutOfPlanksThatHopsJustShortOfTheFarBankClimbsOutOfTheWater) {
  // Shipped speed and hop over a built section: 9 units of water are a little more than the
  // hop carries, so the runner comes down against the far bank above the water's death volume.
  coreDef->player.forwardSpeed = 7.0f;
  coreDef->player.jumpStrength = 5.0f;
  coreDef->player.obstacleOvercomeSpeed = 3.0f;
  coreDef->playerAbTestBoostOnBridge = coreDef->player;
  game::SectionLayout layout;
  layout.section = "ShortHop";
  const auto piece = [](const char* kind, float z0, float z1) {
    game::CoursePiece p;
    p.kind = kind;
    p.z = engine::Vector2(z0, z1);
    return p;
  };
  layout.pieces = {piece("ground", -10.0f, 0.0f), piece("water", 0.0f, 9.0f),
                   piece("ground", 9.0f, 40.0f)};
  engine::Instantiate(*game::BuildSectionPrefab(engine_.assets(), layout), &root->transform());
  game::Character& c = Climber(Vector3(0.0f, 0.0f, -4.0f));
  bool gripped = false;
  float lowest = 0.0f;
  for (int i = 0; i < 200 && !c.Dead(); ++i) {
    FixedSteps();
    gripped = gripped || c.obstacleOvercomer->isOvercoming();
    lowest = std::min(lowest, c.transform().position().y);
  }
  EXPECT_FALSE(c.Dead());
  EXPECT_TRUE(gripped);
  EXPECT_LT(lowest, -0.75f) << "it did come down below the bank";
  EXPECT_GT(c.transform().position().z, 20.0f) << "and runs on from the bank";
  EXPECT_NEAR(c.transform().position().y, 0.0f, 0.05f);
}

TEST_F(ObstaclesTest, ADeathVolumeKillsAFallingRunnerButNotAClimbingOne) {
  // The same volume just above each runner's head: one climbs up into it, the other falls
  // from above through it.
  struct Lane {
    float x;
    bool bank;
  };
  const Lane lanes[] = {{-10.0f, true}, {10.0f, false}};
  std::vector<game::Character*> runners;
  std::vector<EntryCounter*> counters;
  for (const Lane& lane : lanes) {
    engine::GameObject& d = scene().CreateGameObject("Deadly", &root->transform());
    d.transform().SetPosition(Vector3(lane.x, 1.0f, 0.2f));
    d.AddComponent<game::DeathTrigger>();
    counters.push_back(&d.AddComponent<EntryCounter>());
    auto& box = d.AddComponent<engine::BoxCollider>();
    box.size = Vector3(2.0f, 0.4f, 2.0f);
    box.isTrigger = true;
    if (lane.bank) Block(lane.x, 0.5f, 2.5f, 0.0f);
    game::Character& c = Climber(Vector3(lane.x, lane.bank ? -1.0f : 1.4f, 0.0f));
    InTheAir(c);
    runners.push_back(&c);
  }
  engine::Physics::SyncTransforms();
  FixedSteps();
  ASSERT_TRUE(runners[0]->obstacleOvercomer->isOvercoming());
  ASSERT_FALSE(runners[0]->Dead()) << "not yet in the volume";
  for (int i = 0; i < 60; ++i) FixedSteps();
  EXPECT_GT(counters[0]->entered, 0) << "the climb went through the volume";
  EXPECT_FALSE(runners[0]->obstacleOvercomer->isOvercoming());
  EXPECT_FALSE(runners[0]->Dead());
  EXPECT_TRUE(runners[1]->Dead());
}

TEST_F(ObstaclesTest, AJumpPadThrowsAnyRunnerByItsVelocityInThePadsSpaceAndBoostsIt) {
  // The pad is turned 90 degrees right and stretched twice along its x: local (1, 4, 0)
  // becomes (2, 4, 0) and then points down the world's -z.
  struct Lane {
    float x;
    bool dead;
  };
  const Lane lanes[] = {{-3.0f, false}, {3.0f, true}};
  Ground(-5.0f, 5.0f);
  std::vector<game::Character*> runners;
  for (const Lane& lane : lanes) {
    engine::GameObject& pad = scene().CreateGameObject("Pad", &root->transform());
    pad.transform().SetPosition(Vector3(lane.x, 0.0f, 0.0f));
    pad.transform().SetRotation(engine::Quat::Euler(0.0f, 90.0f, 0.0f));
    pad.transform().SetLocalScale(Vector3(2.0f, 1.0f, 1.0f));
    auto& jumper = pad.AddComponent<game::Jumper>();
    jumper.jumpVelocity = Vector3(1.0f, 4.0f, 0.0f);
    jumper.temporaryBoostRatio = 1.8f;
    jumper.temporaryBoostDuration = 2.0f;
    auto& box = pad.AddComponent<engine::BoxCollider>();
    box.size = Vector3(1.0f, 0.6f, 1.0f);
    box.center = Vector3(0.0f, 0.3f, 0.0f);
    box.isTrigger = true;
  }
  for (const Lane& lane : lanes) {
    // Standing still beside the pad; it is then put on it.
    game::Character& c = Runner(-3.0f, 0, false);
    c.transform().SetPosition(Vector3(lane.x, 0.0f, -3.0f));
    BodyOf(c).SetPosition(Vector3(lane.x, 0.0f, -3.0f));
    c.bridgeCreator->IsActive = true;
    if (lane.dead) c.Die();
    runners.push_back(&c);
  }
  FixedSteps(3);
  for (std::size_t i = 0; i < runners.size(); ++i) {
    SCOPED_TRACE(lanes[i].dead ? "dead" : "alive");
    game::Character& c = *runners[i];
    ASSERT_FALSE(c.bridgeCreator->inJump);
    BodyOf(c).SetPosition(Vector3(lanes[i].x, 0.0f, 0.0f));
  }
  FixedSteps();
  for (std::size_t i = 0; i < runners.size(); ++i) {
    SCOPED_TRACE(lanes[i].dead ? "dead" : "alive");
    game::Character& c = *runners[i];
    const Vector3 v = BodyOf(c).velocity();
    EXPECT_TRUE(c.bridgeCreator->inJump);
    EXPECT_NEAR(v.x, 0.0f, 0.05f);
    EXPECT_NEAR(v.y, 4.0f, 0.05f);
    EXPECT_NEAR(v.z, -2.0f, 0.05f);
    EXPECT_FLOAT_EQ(c.swerve->TemporaryBoostSpeedRatio, 1.8f);
  }

  // Out of the volume and back in: thrown again.
  game::Character& alive = *runners[0];
  BodyOf(alive).SetPosition(Vector3(-3.0f, 0.0f, -3.0f));
  BodyOf(alive).SetVelocity(Vector3(0.0f));
  FixedSteps();
  BodyOf(alive).SetPosition(Vector3(-3.0f, 0.0f, 0.0f));
  BodyOf(alive).SetVelocity(Vector3(0.0f));
  FixedSteps();
  EXPECT_NEAR(BodyOf(alive).velocity().y, 4.0f, 0.05f);
}

class MovingPlatformTest : public ObstaclesTest {
 protected:
  game::MovingPlatforme& Platform(const Vector3& at, bool body,
                                  engine::Transform* parent = nullptr) {
    engine::GameObject& p =
        scene().CreateGameObject("Platform", parent != nullptr ? parent : &root->transform());
    p.SetLayer(game::CourseLayers::Ground);
    p.SetActive(false);
    if (parent != nullptr) {
      p.transform().SetLocalPosition(at);
    } else {
      p.transform().SetPosition(at);
    }
    auto& box = p.AddComponent<engine::BoxCollider>();
    box.size = Vector3(3.0f, 0.6f, 3.0f);
    box.center = Vector3(0.0f, -0.3f, 0.0f);
    if (body) {
      auto& rb = p.AddComponent<engine::Rigidbody>();
      rb.isKinematic = true;
      rb.useGravity = false;
    }
    auto& mover = p.AddComponent<game::MovingPlatforme>();
    mover.moveCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    return mover;
  }
  static void Go(game::MovingPlatforme& m) { m.gameObject().SetActive(true); }
};

TEST_F(MovingPlatformTest, APlatformCarriesARunnerStandingOnIt) {
  game::MovingPlatforme& m = Platform(Vector3(0.0f), true);
  m.moveDelta = Vector3(4.0f, 0.0f, 0.0f);
  m.moveDuration = 2.0f;
  Go(m);
  game::Character& c = Runner(0.0f, 0, false);
  c.transform().SetPosition(Vector3(0.0f, 0.05f, 0.0f));
  FixedSteps(10);  // settle on the platform
  ASSERT_TRUE(m.Started());
  ASSERT_EQ(m.bodyToMove.Get(), m.GetComponent<engine::Rigidbody>()) << "found by itself";
  const float platformX = m.transform().position().x;
  const float runnerX = c.transform().position().x;
  ASSERT_GT(platformX, 0.1f);
  FixedSteps(40);
  const float moved = m.transform().position().x - platformX;
  EXPECT_NEAR(moved, 4.0f * 40.0f * 0.02f / 2.0f, 0.05f);
  EXPECT_NEAR(c.transform().position().x - runnerX, moved, 0.25f);
  EXPECT_NEAR(c.transform().position().z, 0.0f, 0.1f);
}

TEST_F(MovingPlatformTest, TheMotionIsAdvancedByTheDelayAndGoesBackAndForthWithinTheCurve) {
  struct Case {
    const char* name;
    float delay;
    engine::AnimationCurve curve;
    bool local;
    Vector3 afterFirstStep;  // from the start point, in the world
    bool later;              // also checked a second later
    Vector3 afterOneSecond;
  };
  // moveDelta (0, 0, 4), one way in 2 seconds. The parent of the local one is turned 90
  // degrees right, so its local +z is the world's +x. The steep curve runs from -1 to 2.
  const engine::AnimationCurve linear = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  const engine::AnimationCurve steep = engine::AnimationCurve::Linear(0.0f, -1.0f, 1.0f, 2.0f);
  const Case cases[] = {
      {"delay 1", 1.0f, linear, false, Vector3(0.0f, 0.0f, 2.0f), true, Vector3(0.0f, 0.0f, 4.0f)},
      {"delay 3", 3.0f, linear, false, Vector3(0.0f, 0.0f, 2.0f), true, Vector3(0.0f)},
      {"local", 1.0f, linear, true, Vector3(2.0f, 0.0f, 0.0f), true, Vector3(4.0f, 0.0f, 0.0f)},
      {"curve below 0", 0.0f, steep, false, Vector3(0.0f), false, Vector3(0.0f)},
      {"curve above 1", 2.0f, steep, false, Vector3(0.0f, 0.0f, 4.0f), false, Vector3(0.0f)},
  };
  float x = -40.0f;
  std::vector<game::MovingPlatforme*> movers;
  for (const Case& k : cases) {
    engine::GameObject& parent = scene().CreateGameObject("Frame", &root->transform());
    parent.transform().SetPosition(Vector3(x, 0.0f, 0.0f));
    if (k.local) parent.transform().SetRotation(engine::Quat::Euler(0.0f, 90.0f, 0.0f));
    for (int withBody = 0; withBody < 2; ++withBody) {
      game::MovingPlatforme& m =
          Platform(Vector3(0.0f, withBody * 10.0f, 0.0f), withBody == 1, &parent.transform());
      m.moveDelta = Vector3(0.0f, 0.0f, 4.0f);
      m.moveDuration = 2.0f;
      m.delay = k.delay;
      m.local = k.local;
      m.moveCurve = k.curve;
      Go(m);
      movers.push_back(&m);
    }
    x += 20.0f;
  }
  const auto check = [&](bool first) {
    for (std::size_t i = 0; i < movers.size(); ++i) {
      const Case& k = cases[i / 2];
      if (!first && !k.later) continue;
      SCOPED_TRACE(std::string(k.name) + (i % 2 == 1 ? ", body" : ", transform"));
      const engine::Transform& frame = *movers[i]->transform().parent();
      const Vector3 start = frame.TransformPoint(Vector3(0.0f, (i % 2) * 10.0f, 0.0f));
      const Vector3 offset = first ? k.afterFirstStep : k.afterOneSecond;
      const Vector3 p = movers[i]->transform().position();
      // A few fixed steps of motion (0.04 each at 2 units a second) either way.
      EXPECT_NEAR(p.x, start.x + offset.x, 0.15f);
      EXPECT_NEAR(p.y, start.y, 1e-3f);
      EXPECT_NEAR(p.z, start.z + offset.z, 0.15f);
    }
  };
  FixedSteps(2);  // the body's move lands in the step after it was asked for
  check(true);
  FixedSteps(50);
  check(false);
}

TEST_F(MovingPlatformTest, WithoutTranslationAPlatformOnlyTurnsAtItsRotationSpeed) {
  std::vector<game::MovingPlatforme*> movers;
  for (int withBody = 0; withBody < 2; ++withBody) {
    game::MovingPlatforme& m = Platform(Vector3(withBody * 10.0f, 0.0f, 5.0f), withBody == 1);
    m.moveDelta = Vector3(3.0f, 0.0f, 3.0f);
    m.moveDuration = 0.0f;
    m.rotationSpeed = 30.0f;
    Go(m);
    movers.push_back(&m);
  }
  FixedSteps(2);
  const float yaw0[] = {Yaw(movers[0]->transform().rotation()),
                        Yaw(movers[1]->transform().rotation())};
  FixedSteps(50);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 1 ? "body" : "transform");
    const engine::Transform& t = movers[i]->transform();
    EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw0[i], Yaw(t.rotation())), 30.0f, 0.1f);
    EXPECT_NEAR(glm::distance(t.position(), Vector3(i * 10.0f, 0.0f, 5.0f)), 0.0f, 1e-4f);
  }
}

TEST(SingleLayerTest, SetKeepsTheIndexUnlessItIsALayerOtherThanTheFirst) {
  game::SingleLayer layer;
  layer.Set(9);
  EXPECT_EQ(layer.LayerIndex(), 9);
  EXPECT_EQ(layer.Mask(), 1 << 9);
  for (int bad : {0, 32, -1}) {
    layer.Set(bad);
    EXPECT_EQ(layer.LayerIndex(), 9) << bad;
  }
  layer.Set(31);
  EXPECT_EQ(layer.Mask(), static_cast<int32_t>(0x80000000u));
}

TEST_F(ObstaclesTest, DelayStartAnimFiresItsTriggerAfterTheDelayOrAtOnce) {
  for (float delay : {0.0f, 0.5f}) {
    SCOPED_TRACE(delay);
    engine::GameObject& go = scene().CreateGameObject("Flag", &root->transform());
    engine::Animator& anim = AnimatorWith(go, "Start");
    auto& starter = go.AddComponent<game::DelayStartAnim>();
    starter.anim = &anim;
    starter.startTriggerName = "Start";
    starter.delay = delay;
    int frames = 0;  // until the trigger is set; the first one runs Start
    for (; frames < 60 && !anim.GetBool("Start"); ++frames) Step();
    EXPECT_NEAR(static_cast<float>(frames), 1.0f + delay * 60.0f, 1.01f);
  }
}

TEST_F(ObstaclesTest, AnimatorStopperSwitchesTheAnimatorOffFromItsClipsEvent) {
  engine::GameObject& go = scene().CreateGameObject("Door", &root->transform());
  auto clip = std::make_unique<engine::AnimationClip>("Open");
  clip->SetCurve("", "Transform", "localPosition.y",
                 engine::AnimationCurve::Linear(0.0f, 0.0f, 0.4f, 1.0f));
  clip->AddEvent({0.5f, "StopAnimator"});
  clip->duration = 1.0f;
  engine::AnimationClip& open =
      engine_.assets().Add<engine::AnimationClip>("Open", std::move(clip));
  engine::Animator& anim = AnimatorWith(go, "Unused", &open);
  go.AddComponent<game::AnimatorStopper>().anim = &anim;
  Step(20);
  EXPECT_TRUE(anim.enabled());
  Step(20);
  EXPECT_FALSE(anim.enabled());
  const float rested = go.transform().localPosition().y;
  EXPECT_GT(rested, 0.9f);
  Step(30);
  EXPECT_FLOAT_EQ(go.transform().localPosition().y, rested) << "stays on its last pose";
}

// A runner in the air pressed against a face whose top is out of a climb's reach (a pillar out
// of the water): its drive pushes it into the face every step, and friction on the face held
// it up there for good. Straight into the face or at a slant, it drops clear and falls into
// the water; it never hangs in the air.
class PressedAgainstAFaceTest : public ObstaclesTest, public ::testing::WithParamInterface<float> {};

TEST_P(PressedAgainstAFaceTest, ARunnerInTheAirAgainstAFaceDropsClearAndNeverHangs) {
  coreDef->player.forwardSpeed = 7.0f;
  coreDef->player.jumpStrength = 5.0f;
  coreDef->player.obstacleOvercomeSpeed = 3.0f;
  coreDef->playerAbTestBoostOnBridge = coreDef->player;
  game::SectionLayout layout;
  layout.section = "Pillar";
  const auto piece = [](const char* kind, float z0, float z1) {
    game::CoursePiece p;
    p.kind = kind;
    p.z = engine::Vector2(z0, z1);
    return p;
  };
  layout.pieces = {piece("ground", -10.0f, 0.0f), piece("water", 0.0f, 40.0f)};
  engine::Instantiate(*game::BuildSectionPrefab(engine_.assets(), layout), &root->transform());
  Block(0.0f, 9.0f, 12.0f, 2.5f, 5.0f);  // 2.8 above the runner: too high to climb
  game::Character& c = Runner(0.0f, 0, false);
  const float yaw = GetParam();
  const engine::Quaternion heading = engine::Quat::Euler(0.0f, yaw, 0.0f);
  const Vector3 start(0.0f, -0.3f, 9.0f - 0.36f);
  c.GetComponent<engine::Rigidbody>()->SetPosition(start);
  c.GetComponent<engine::Rigidbody>()->SetRotation(heading);
  c.transform().SetPositionAndRotation(start, heading);
  c.swerve->StartMoving(true);
  c.swerve->SetTargetRotation(heading);
  c.bridgeCreator->IsActive = true;
  c.bridgeCreator->Jump(Vector3(0.0f));
  float lowest = 0.0f;
  for (int i = 0; i < 120 && !c.Dead(); ++i) {
    FixedSteps();
    lowest = std::min(lowest, c.transform().position().y);
  }
  const Vector3 p = c.transform().position();
  EXPECT_TRUE(c.Dead()) << "at heading " << yaw << ": still in the air at (" << p.x << ", "
                        << p.y << ", " << p.z << ") after 2.4 s";
  EXPECT_LT(lowest, -1.0f) << "it fell into the water";
  EXPECT_FALSE(c.obstacleOvercomer->isOvercoming());
}

INSTANTIATE_TEST_SUITE_P(Headings, PressedAgainstAFaceTest, ::testing::Values(0.0f, 15.0f));

}  // namespace
}  // namespace sbtest
