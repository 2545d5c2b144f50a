// AI runners on small courses with a navigation mesh: the search across water at the end of a
// partial path, the shortcut over a detour, arrival at a point of their own choosing, one
// regular path refresh per frame, holding a heading; and the speed ratios the round sets
// against the player's lead.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/render/DebugDraw.h"
#include "game/runners/Platform.h"
#include "tests/game/round/RoundTestFixture.h"
#include "tests/game/runners/RunnerFixture.h"

namespace sbtest {
namespace {

using Status = game::FollowingState::Status;
using engine::Vector3;

constexpr float kStep = game::CourseMetrics::kBridgePlankStep;

float DistXZ(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class AITest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    coreDef->player.forwardSpeed = 7.0f;
    coreDef->player.maxRotationSpeed = 240.0f;
    coreDef->ai.minCheatDistanceGain = 4.0f;
    coreDef->ai.maxCheatBridgeDistance = 30.0f;
    coreDef->ai.minCheatCheckTime = 1.5f;
  }

  // A ground slab with its top at the course's plane.
  void Slab(float x0, float x1, float z0, float z1) {
    engine::GameObject& g = scene().CreateGameObject("Ground", &root->transform());
    g.SetLayer(game::CourseLayers::Ground);
    g.transform().SetPosition(Vector3((x0 + x1) * 0.5f, -0.5f, (z0 + z1) * 0.5f));
    g.AddComponent<engine::BoxCollider>().size = Vector3(x1 - x0, 1.0f, z1 - z0);
  }

  void BuildNavMesh() {
    auto& surface = root->AddComponent<engine::NavMeshSurface>();
    surface.layerMask = (1 << game::CourseLayers::Ground) | (1 << game::CourseLayers::Bridge);
    ASSERT_TRUE(surface.BuildNavMesh());
  }

  // An AI runner at (x, 0, z) facing +z, set up for `win`, its path computed and running.
  game::AI& Ai(float x, float z, int planks, const Vector3& win) {
    game::Character& c = Runner(z, planks, false);
    c.transform().SetPosition(Vector3(x, 0.0f, z));
    game::AI& ai = *c.GetComponent<game::AI>();
    ai.Setup(win);
    ai.Prepare();
    ai.StartRunning();
    return ai;
  }

  int LaidPlanks() {
    int n = 0;
    for (auto* p : root->GetComponentsInChildren<game::Platform>(true)) {
      if (p->gameObject().activeInHierarchy() &&
          p->gameObject().layer() == game::CourseLayers::Bridge)
        ++n;
    }
    return n;
  }
};

// The search at the end of a partial path: once, within 3 units of the path's end, probing
// at (reach + 5) x 0.5, 1 and 3 along forward, towards the finish, then forward turned by
// -45, +45, -90 and +90 degrees; the first mesh point across the gap wins.
struct SearchCase {
  const char* name;
  int planks;
  float gap;      // water from z = 10
  size_t probes;  // probes made before the search ends
  bool finds;     // a point across the water replaces the path
};

class AISearchTest : public AITest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(AISearchTest, ProbesAroundTheEdgeOnceAtReachPlusFive) {
  const SearchCase sc = GetParam();
  const float farStart = 10.0f + sc.gap;
  Slab(-6.0f, 6.0f, -5.0f, 10.0f);
  Slab(-6.0f, 6.0f, farStart, farStart + 20.0f);
  DeathVolume();
  BuildNavMesh();
  const Vector3 win(0.0f, 0.0f, farStart + 18.0f);
  game::AI& ai = Ai(0.0f, 0.0f, sc.planks, win);
  const float reach = ai.character->bridgeCreator->GetBridgeLength();
  EXPECT_NEAR(reach, static_cast<float>(sc.planks) * kStep, 0.01f);

  Vector3 pathEnd(0.0f);
  Vector3 before(0.0f);
  int searches = 0;
  Vector3 at(0.0f);
  for (int i = 0; i < 200 && searches == 0; ++i) {
    ASSERT_FALSE(ai.isCheating()) << "no shortcut on a straight path";
    ASSERT_EQ(ai.followingState.status(), Status::Partial);
    pathEnd = ai.followingState.path().back();
    before = ai.transform().position();
    Step();
    if (ai.isBlocked()) {
      ++searches;
      at = before;
    }
  }
  ASSERT_EQ(searches, 1);
  EXPECT_TRUE(ai.isCheating());
  EXPECT_NEAR(pathEnd.z, 10.0f, 0.5f) << "the partial path stops at the water";
  const std::vector<Vector3>& probes = ai.debugInfo().probes;
  ASSERT_EQ(probes.size(), sc.probes);
  ASSERT_GE(probes.size(), 7u);
  // The probes of one direction lie on one ray from where the runner stood.
  const Vector3 origin = probes[0] * 2.0f - probes[6];
  EXPECT_LT(DistXZ(origin, pathEnd), 3.0f);
  EXPECT_GT(DistXZ(origin, pathEnd), 3.0f - 0.3f) << "searched as soon as it came within 3";
  EXPECT_NEAR(DistXZ(origin, at), 0.0f, 0.2f);

  const float s = std::sqrt(0.5f);
  // Facing +z with the finish straight ahead; positive turns go right (+x).
  const Vector3 dirs[6] = {{0, 0, 1}, {0, 0, 1}, {-s, 0, s}, {s, 0, s}, {-1, 0, 0}, {1, 0, 0}};
  const float factors[3] = {0.5f, 1.0f, 3.0f};
  for (size_t k = 0; k < probes.size(); ++k) {
    const Vector3 expected = origin + dirs[k % 6] * (reach + 5.0f) * factors[k / 6];
    EXPECT_NEAR(probes[k].x, expected.x, 0.05f) << k;
    EXPECT_NEAR(probes[k].z, expected.z, 0.05f) << k;
  }

  if (sc.finds) {
    ASSERT_EQ(ai.followingState.path().size(), 2u);
    const Vector3 p = ai.followingState.path()[0];
    EXPECT_EQ(ai.followingState.status(), Status::Partial);
    EXPECT_GE(p.z, farStart) << "the point lies across the water";
    EXPECT_EQ(ai.followingState.path()[1], win);
  } else {
    // Nothing found: the partial path stays and both flags hold until its end is reached.
    EXPECT_NEAR(ai.followingState.path().back().z, pathEnd.z, 1e-3f);
    for (int i = 0; i < 60 && DistXZ(ai.transform().position(), pathEnd) > 1.0f; ++i) {
      EXPECT_TRUE(ai.isCheating());
      EXPECT_TRUE(ai.isBlocked());
      Step();
    }
    Step(2);
    EXPECT_FALSE(ai.isCheating());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, AISearchTest,
    ::testing::Values(
        // No planks: reach 0, probes at 2.5, 5 and 15; a 30-unit gap leaves nothing in reach.
        SearchCase{"NoPlanksWideGap", 0, 30.0f, 18, false},
        // No planks still finds the far side at 15 straight ahead (and will fall trying).
        SearchCase{"NoPlanksNarrowGap", 0, 10.0f, 13, true},
        // Ten planks reach 5: the far side at 10 straight ahead.
        SearchCase{"TenPlanks", 10, 10.0f, 7, true}),
    [](const auto& param) { return std::string(param.param.name); });

// Near points across a narrow channel and far points on the runner's own ground are both
// refused: the first is not worth the planks (5 units or less), the second needs no bridge.
TEST_F(AITest, SearchRefusesNearPointsAndPointsReachableOverTheMesh) {
  Slab(-20.0f, 20.0f, -5.0f, 10.0f);  // wide: the sideways probes land on it
  Slab(-3.0f, 3.0f, 10.3f, 11.5f);    // an island just past the edge
  Slab(-6.0f, 6.0f, 45.0f, 65.0f);    // the finish, out of every probe's reach
  BuildNavMesh();
  const Vector3 win(0.0f, 0.0f, 63.0f);
  game::AI& ai = Ai(0.0f, 0.0f, 6, win);  // reach 3: probes at 4, 8 and 24
  for (int i = 0; i < 200 && !ai.isBlocked(); ++i) Step();
  ASSERT_TRUE(ai.isBlocked());
  const std::vector<Vector3>& probes = ai.debugInfo().probes;
  ASSERT_EQ(probes.size(), 18u) << "every probe refused";
  EXPECT_EQ(ai.followingState.status(), Status::Partial);
  EXPECT_NEAR(ai.followingState.path().back().z, 9.7f, 0.3f) << "still the path to the edge";

  // The fixture does hold both kinds: the first probe finds the island within 5 units over
  // a gap, the last finds the runner's own ground far off to the right.
  const Vector3 origin = probes[0] * 2.0f - probes[6];
  engine::NavMeshHit island;
  ASSERT_TRUE(engine::NavMesh::SamplePosition(probes[0], 10.0f, engine::NavMesh::AllAreas, island));
  EXPECT_GT(island.position.z, 10.2f);
  EXPECT_LE(DistXZ(island.position, origin), 5.0f);
  engine::NavMeshPath path;
  engine::NavMesh::CalculatePath(origin, island.position, engine::NavMesh::AllAreas, path);
  EXPECT_EQ(path.status(), engine::NavMeshPathStatus::PathPartial);
  engine::NavMeshHit own;
  ASSERT_TRUE(engine::NavMesh::SamplePosition(probes[17], 10.0f, engine::NavMesh::AllAreas, own));
  EXPECT_GT(DistXZ(own.position, origin), 5.0f);
  engine::NavMesh::CalculatePath(origin, own.position, engine::NavMesh::AllAreas, path);
  EXPECT_EQ(path.status(), engine::NavMeshPathStatus::PathComplete);
}

// With planks the runner leaves the path at the edge, runs straight over the water while its
// bridge builder lays planks, and on reaching the far point clears both flags and takes a new
// mesh path to the finish.
TEST_F(AITest, StrikesOutOverTheWaterLayingPlanksAndRecomputesOnArrival) {
  Slab(-6.0f, 6.0f, -5.0f, 10.0f);
  Slab(-6.0f, 6.0f, 18.0f, 40.0f);
  DeathVolume();
  BuildNavMesh();
  const Vector3 win(0.0f, 0.0f, 38.0f);
  game::AI& ai = Ai(0.0f, 0.0f, 30, win);
  game::Character& c = *ai.character;
  for (int i = 0; i < 200 && !ai.isBlocked(); ++i) Step();
  ASSERT_TRUE(ai.isCheating());
  ASSERT_EQ(ai.followingState.path().size(), 2u);
  const Vector3 p = ai.followingState.path()[0];
  ASSERT_GT(p.z, 18.0f);

  int i = 0;
  for (; i < 300 && ai.isCheating(); ++i) {
    ASSERT_FALSE(c.Dead()) << "at " << c.transform().position().z;
    Step();
  }
  ASSERT_FALSE(ai.isCheating());
  EXPECT_FALSE(ai.isBlocked());
  EXPECT_LE(DistXZ(c.transform().position(), p), 1.2f) << "arrived within the partial radius";
  EXPECT_EQ(ai.followingState.status(), Status::Ready) << "a mesh path from the far side";
  EXPECT_NEAR(ai.followingState.path().back().z, win.z, 0.5f);
  EXPECT_GT(ai.cheatTimeCheck(), engine::Time::time());
  const int laid = LaidPlanks();
  // 16 planks span the gap; the far ground is found a little ahead of the feet.
  EXPECT_GE(laid, 14);
  EXPECT_LE(laid, 16);
  EXPECT_EQ(c.bridgeCreator->inventory->GetPlateformCount(), 30 - laid);

  for (i = 0; i < 300 && DistXZ(c.transform().position(), win) > 1.5f; ++i) Step();
  EXPECT_LE(DistXZ(c.transform().position(), win), 1.5f) << "runs on to the finish";
  EXPECT_FALSE(c.Dead());
}

// A runner on its own bridge, just short of a narrow platform (a moving one caught where it
// stands), searches from there: its position snaps to the platform, so the bank behind it also
// lies across a gap the mesh does not bridge. The point it takes lies ahead, on the far ground,
// never back on the bank it came from.
TEST_F(AITest, ASearchFromItsOwnBridgeNeverTakesAPointBackOnTheBankBehind) {
  Slab(-6.0f, 6.0f, -20.0f, 0.0f);   // the bank it came from
  Slab(-1.5f, 1.5f, 3.0f, 5.0f);     // the platform just ahead
  Slab(-6.0f, 6.0f, 16.0f, 40.0f);   // the far ground and the finish
  BuildNavMesh();
  const Vector3 win(0.0f, 0.0f, 38.0f);
  game::AI& ai = Ai(0.0f, 2.5f, 4, win);
  for (int i = 0; i < 10 && !ai.isBlocked(); ++i) Step();
  ASSERT_TRUE(ai.isBlocked()) << "the path ends on the platform, within 3 units";
  ASSERT_EQ(ai.followingState.path().size(), 2u) << "a point across the water was found";
  const Vector3 p = ai.followingState.path()[0];
  EXPECT_GT(p.z, 16.0f) << "took (" << p.x << ", " << p.z << ")";
  // The fixture does hold the wrong kind too: the sideways probe at reach + 5 finds the bank
  // behind, across a gap from where the runner's position meets the mesh.
  const std::vector<Vector3>& probes = ai.debugInfo().probes;
  ASSERT_GE(probes.size(), 12u);
  engine::NavMeshHit behind;
  ASSERT_TRUE(engine::NavMesh::SamplePosition(probes[10], 10.0f, engine::NavMesh::AllAreas, behind));
  EXPECT_LT(behind.position.z, 0.1f);
  engine::NavMeshPath path;
  engine::NavMesh::CalculatePath(Vector3(0.0f, 0.0f, 2.5f), behind.position,
                                 engine::NavMesh::AllAreas, path);
  EXPECT_EQ(path.status(), engine::NavMeshPathStatus::PathPartial);
}

// A side lane joins two grounds around a pool. With enough planks the first shortcut check
// sends the runner straight over the pool to the finish; without planks it runs round.
class AIShortcutTest : public AITest, public ::testing::WithParamInterface<int> {};

TEST_P(AIShortcutTest, ShortcutOverADetourOnlyWithThePlanksToBridgeIt) {
  const int planks = GetParam();
  Slab(-6.0f, 16.0f, -5.0f, 10.0f);
  Slab(12.0f, 16.0f, 10.0f, 16.0f);
  Slab(-6.0f, 16.0f, 16.0f, 26.0f);
  DeathVolume();
  BuildNavMesh();
  const Vector3 win(0.0f, 0.0f, 22.0f);
  game::AI& ai = Ai(0.0f, 0.0f, planks, win);
  ASSERT_EQ(ai.followingState.status(), Status::Ready);
  ASSERT_GE(ai.followingState.path().size(), 4u) << "round the pool";
  Step(2);  // the first physics step
  if (planks > 0) {
    ASSERT_TRUE(ai.isCheating());
    EXPECT_EQ(ai.followingState.status(), Status::Ready);
    EXPECT_LT(DistXZ(ai.followingState.CurrentTarget(), win), 0.01f);
  }
  float maxX = 0.0f;
  bool overWater = false;
  bool cheated = false;
  game::Character& c = *ai.character;
  for (int i = 0; i < 400 && DistXZ(c.transform().position(), win) > 2.5f && !c.Dead(); ++i) {
    Step();
    cheated |= ai.isCheating();
    const Vector3 pos = c.transform().position();
    maxX = std::max(maxX, pos.x);
    overWater |= pos.x < 11.5f && pos.z > 10.5f && pos.z < 15.5f;
  }
  EXPECT_FALSE(c.Dead());
  EXPECT_LE(DistXZ(c.transform().position(), win), 2.5f);
  if (planks > 0) {
    EXPECT_TRUE(overWater);
    EXPECT_LT(maxX, 2.0f) << "straight at the finish";
    EXPECT_GT(LaidPlanks(), 0);
  } else {
    EXPECT_FALSE(cheated);
    EXPECT_FALSE(overWater);
    EXPECT_GT(maxX, 11.5f) << "by the side lane";
    EXPECT_EQ(LaidPlanks(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Planks, AIShortcutTest, ::testing::Values(60, 0));

// Points the runner cannot reach at its speed and turning rate, or while others hold it, are
// let go of instead of being circled or pushed at for ever.
TEST_F(AITest, APointInsideTheTurningCircleCountsAsPassed) {
  Slab(-10.0f, 10.0f, -5.0f, 40.0f);
  BuildNavMesh();
  const Vector3 win(0.0f, 0.0f, 35.0f);
  game::AI& ai = Ai(0.0f, 0.0f, 0, win);
  Step(3);  // the first refresh; the next is 5 s away
  ASSERT_GT(ai.updatePathTime(), engine::Time::time() + 4.0f);
  // 7 units/s at 240 degrees/s turns on circles of radius 1.67: a point 2.5 units to the right
  // lies inside the right one.
  const Vector3 pos = ai.transform().position();
  const Vector3 side = pos + Vector3(2.5f, 0.0f, 0.3f);
  const Vector3 next = pos + Vector3(0.0f, 0.0f, 20.0f);
  ai.followingState.SetPath({side, next}, false);
  Step(2);
  EXPECT_EQ(ai.followingState.CurrentTarget(), next);
}

TEST_F(AITest, ARunnerHeldAtItsOwnPointGivesItUp) {
  Slab(-6.0f, 6.0f, -5.0f, 10.0f);
  Slab(-6.0f, 6.0f, 20.0f, 40.0f);
  // Something over the water on the runners' own layer: it holds the runner like another
  // runner pushing back would.
  engine::GameObject& wall = scene().CreateGameObject("Blocker", &root->transform());
  wall.SetLayer(game::CourseLayers::Runner);
  wall.transform().SetPosition(Vector3(0.0f, 1.0f, 14.0f));
  wall.AddComponent<engine::BoxCollider>().size = Vector3(12.0f, 4.0f, 1.0f);
  DeathVolume();
  BuildNavMesh();
  game::AI& ai = Ai(0.0f, 0.0f, 30, Vector3(0.0f, 0.0f, 38.0f));
  for (int i = 0; i < 200 && !ai.isBlocked(); ++i) Step();
  ASSERT_TRUE(ai.isCheating());
  const Vector3 p = ai.followingState.CurrentTarget();
  int held = 0;
  for (int i = 0; i < 300 && ai.isCheating(); ++i) {
    Step();
    if (ai.transform().position().z > 13.0f) ++held;
  }
  EXPECT_FALSE(ai.isCheating());
  EXPECT_FALSE(ai.isBlocked());
  EXPECT_GT(DistXZ(ai.transform().position(), p), 5.0f) << "let go short of the point";
  EXPECT_GE(held, 55) << "after about a second against the wall";
  EXPECT_LE(held, 75);
}

// Walls the mesh path runs into (the mesh does not know them, or the path clips a corner) are
// run along instead of pushed at.
TEST_F(AITest, AHeldRunnerRunsAlongTheWallInsteadOfIntoIt) {
  Slab(-6.0f, 6.0f, -5.0f, 30.0f);
  engine::GameObject& wall = scene().CreateGameObject("Wall", &root->transform());
  wall.transform().SetPosition(Vector3(-0.5f, 1.0f, 10.5f));
  wall.AddComponent<engine::BoxCollider>().size = Vector3(4.0f, 2.0f, 1.0f);
  BuildNavMesh();
  const Vector3 win(0.0f, 0.0f, 28.0f);
  game::AI& ai = Ai(0.0f, 0.0f, 0, win);
  game::Character& c = *ai.character;
  for (int i = 0; i < 360 && DistXZ(c.transform().position(), win) > 2.0f; ++i) Step();
  EXPECT_LE(DistXZ(c.transform().position(), win), 2.0f) << "got round the wall";
}

// The wall's near end is blocked by something the runner cannot pass: it turns the other way.
TEST_F(AITest, ARunnerSlidingIntoABlockedEndTriesTheOtherOne) {
  Slab(-6.0f, 6.0f, -5.0f, 30.0f);
  engine::GameObject& wall = scene().CreateGameObject("Wall", &root->transform());
  wall.transform().SetPosition(Vector3(0.0f, 1.0f, 10.5f));
  wall.AddComponent<engine::BoxCollider>().size = Vector3(4.0f, 2.0f, 1.0f);
  engine::GameObject& block = scene().CreateGameObject("Block", &root->transform());
  block.transform().SetPosition(Vector3(3.5f, 1.0f, 9.5f));
  block.AddComponent<engine::BoxCollider>().size = Vector3(3.0f, 2.0f, 3.0f);
  BuildNavMesh();
  const Vector3 win(1.5f, 0.0f, 28.0f);  // leans right, towards the blocked end
  game::AI& ai = Ai(0.5f, 0.0f, 0, win);
  game::Character& c = *ai.character;
  float minX = 0.5f;
  for (int i = 0; i < 480 && DistXZ(c.transform().position(), win) > 2.0f; ++i) {
    Step();
    minX = std::min(minX, c.transform().position().x);
  }
  EXPECT_LE(DistXZ(c.transform().position(), win), 2.0f);
  EXPECT_LT(minX, -2.0f) << "round the wall's left end";
}

// Two runners without planks come off a bridge side by side, each bound for a point on the
// far lip on the other's side (as their searches across the water chose them). Both already
// stand on the far ground beyond their points: they have crossed and run on, instead of
// turning into each other along the lip and holding up the runner coming off the bridge behind.
TEST_F(AITest, RunnersAshoreBeyondTheirPointsAcrossTheWaterRunOnAndHoldNobodyUp) {
  Slab(-6.0f, 6.0f, -5.0f, 10.0f);
  Slab(-6.0f, 6.0f, 14.0f, 40.0f);
  DeathVolume();
  BuildNavMesh();
  // Bridges laid since the last mesh build: the mesh knows nothing of them.
  engine::GameObject& bridge = scene().CreateGameObject("Bridges", &root->transform());
  bridge.SetLayer(game::CourseLayers::Bridge);
  bridge.transform().SetPosition(Vector3(0.0f, -0.1f, 12.0f));
  bridge.AddComponent<engine::BoxCollider>().size = Vector3(6.0f, 0.2f, 5.0f);
  const Vector3 win(0.0f, 0.0f, 38.0f);
  game::AI& a = Ai(0.8f, 0.0f, 0, win);
  game::AI& b = Ai(-0.8f, 0.0f, 0, win);
  for (int i = 0; i < 200 && !(a.isBlocked() && b.isBlocked()); ++i) Step();
  ASSERT_TRUE(a.isCheating() && b.isCheating()) << "both searched across the water";
  // Ashore past the lip, facing each other, each with its point behind the other.
  auto ashore = [](game::AI& ai, float x, float toPointX) {
    auto& body = *ai.character->swerve->body;
    const engine::Quaternion facing =
        engine::Quat::LookRotation(Vector3(toPointX > x ? 1.0f : -1.0f, 0.0f, 0.0f));
    ai.transform().SetPositionAndRotation(Vector3(x, 0.0f, 15.4f), facing);
    body.SetPosition(Vector3(x, 0.0f, 15.4f));
    body.SetRotation(facing);
    ai.followingState.SetPath({Vector3(toPointX, 0.0f, 14.9f), ai.targetPosition}, true);
  };
  ashore(a, 0.75f, -0.75f);
  ashore(b, -0.75f, 0.75f);
  game::Character& behind = Runner(11.0f, 0);  // on the bridge, running straight on
  Step(3);
  EXPECT_FALSE(a.isCheating()) << "ashore beyond its point: there";
  EXPECT_FALSE(b.isCheating());
  EXPECT_EQ(a.followingState.status(), Status::Ready) << "a mesh path on from the far bank";
  Step(60);  // a second
  for (const game::Character* c : {a.character.Get(), b.character.Get(), &behind}) {
    EXPECT_FALSE(c->Dead());
    EXPECT_GT(c->transform().position().z, 18.0f) << c->Name() << " held up at the lip";
  }
}

// Two runners whose bridges run side by side up a channel between two islands, the far end of
// their bridges (where the mesh path ends) under their feet, meet head-on, each bound across the
// channel for the island behind the other. Each one's push holds the other: they must step
// round each other rather than push, give up, choose the same points again and push on.
TEST_F(AITest, RunnersMeetingHeadOnAtTheEndOfTheirBridgesGetPastEachOther) {
  Slab(-2.5f, 2.5f, -8.0f, 0.0f);  // the island they came from
  Slab(-6.0f, -1.5f, 3.0f, 9.0f);  // the twin islands either side of the channel
  Slab(1.5f, 6.0f, 3.0f, 9.0f);
  Slab(-2.5f, 2.5f, 12.0f, 18.0f);  // the next island
  Slab(-6.0f, 6.0f, 21.0f, 40.0f);  // the finish
  DeathVolume();
  // Their two bridges, side by side up the channel, clear of both twins.
  engine::GameObject& bridges = scene().CreateGameObject("Bridges", &root->transform());
  bridges.SetLayer(game::CourseLayers::Bridge);
  bridges.transform().SetPosition(Vector3(0.0f, -0.1f, 2.65f));
  bridges.AddComponent<engine::BoxCollider>().size = Vector3(1.9f, 0.2f, 5.3f);
  BuildNavMesh();
  const Vector3 win(0.0f, 0.0f, 38.0f);
  auto facing = [](game::AI& ai, float x, float z, float dirX) {
    const engine::Quaternion q = engine::Quat::LookRotation(Vector3(dirX, 0.0f, 0.0f));
    auto& body = *ai.character->swerve->body;
    ai.transform().SetPositionAndRotation(Vector3(x, 0.0f, z), q);
    body.SetPosition(Vector3(x, 0.0f, z));
    body.SetRotation(q);
  };
  game::AI& a = Ai(0.35f, 5.0f, 5, win);
  game::AI& b = Ai(-0.35f, 5.0f, 4, win);
  facing(a, 0.35f, 5.0f, -1.0f);
  facing(b, -0.35f, 5.0f, 1.0f);
  Step();
  for (game::AI* ai : {&a, &b}) {
    ASSERT_EQ(ai->followingState.status(), Status::Partial) << "the mesh path stops at the water";
  }
  // Six seconds: they step round each other and bridge on over the islands ahead.
  auto past = [](game::AI& ai) { return ai.transform().position().z > 18.0f; };
  for (int i = 0; i < 360 && !(past(a) && past(b)); ++i) Step();
  for (game::AI* ai : {&a, &b}) {
    const Vector3 p = ai->transform().position();
    EXPECT_FALSE(ai->character->Dead());
    EXPECT_GT(p.z, 18.0f) << "held at (" << p.x << ", " << p.z << ")";
  }
}

// Three AIs all due for a refresh, frames of three physics steps: one refresh per frame.
TEST_F(AITest, OneRegularRefreshPerFrameAcrossAIsAndPhysicsSteps) {
  Slab(-10.0f, 10.0f, -5.0f, 60.0f);
  BuildNavMesh();
  const Vector3 win(0.0f, 0.0f, 55.0f);
  std::vector<game::AI*> ais;
  for (float x : {-4.0f, 0.0f, 4.0f}) ais.push_back(&Ai(x, 0.0f, 0, win));
  std::vector<float> last;
  for (game::AI* ai : ais) last.push_back(ai->updatePathTime());
  const float frame = 3.0f * engine::Time::fixedDeltaTime();
  std::vector<int> refreshes(ais.size(), 0);
  for (int f = 0; f < 3; ++f) {
    Step(1, frame);
    int changed = 0;
    for (size_t k = 0; k < ais.size(); ++k) {
      if (ais[k]->updatePathTime() != last[k]) {
        ++changed;
        ++refreshes[k];
        EXPECT_NEAR(ais[k]->updatePathTime(), engine::Time::time() + 5.0f, 0.1f);
      }
      last[k] = ais[k]->updatePathTime();
    }
    EXPECT_EQ(changed, 1) << "frame " << f;
    EXPECT_FALSE(game::AI::pathUpdatedThisFrame()) << "cleared after the frame";
  }
  for (int n : refreshes) EXPECT_EQ(n, 1);
}

// A target within a degree of the heading is not re-aimed at: the heading stays exactly.
TEST_F(AITest, HoldsItsHeadingWithinOneDegreeElseTurnsTowardsTheTarget) {
  Slab(-10.0f, 10.0f, -5.0f, 40.0f);
  BuildNavMesh();
  struct Case {
    float degrees;
    bool holds;
  };
  for (const Case k :
       {Case{0.6f, true}, Case{-0.6f, true}, Case{4.0f, false}, Case{-4.0f, false}}) {
    SCOPED_TRACE(k.degrees);
    const float rad = k.degrees * 3.14159265f / 180.0f;
    const Vector3 win(30.0f * std::sin(rad), 0.0f, 30.0f * std::cos(rad));
    game::AI& ai = Ai(0.0f, 0.0f, 0, win);
    for (int i = 0; i < 20; ++i) Step();
    const float yaw = engine::Quat::ToEuler(ai.transform().rotation()).y;
    const float signedYaw = yaw > 180.0f ? yaw - 360.0f : yaw;
    if (k.holds) {
      EXPECT_NEAR(signedYaw, 0.0f, 1e-3f);
    } else {
      EXPECT_GT(signedYaw * k.degrees, 0.0f) << "turned towards it";
      EXPECT_NEAR(signedYaw, k.degrees, 1.5f);
    }
    scene().DestroyImmediate(ai.gameObject());
  }
}

// With debug lines on (F3) an AI draws its path from the runner through the points left.
TEST_F(AITest, DebugLinesShowThePathWhileDrawingIsOn) {
  Slab(-10.0f, 10.0f, -5.0f, 40.0f);
  BuildNavMesh();
  game::AI& ai = Ai(0.0f, 0.0f, 0, Vector3(0.0f, 0.0f, 35.0f));
  Step(3);
  std::vector<engine::DebugDrawLine> lines;
  ai.LateUpdate();
  engine::DebugDraw::Collect(lines, 0.0);
  EXPECT_TRUE(lines.empty()) << "nothing kept while drawing is off";
  engine::DebugDraw::SetEnabled(true);
  ai.LateUpdate();  // the frame's lines, before the renderer takes them
  engine::DebugDraw::Collect(lines, engine::Time::realtimeSinceStartup());
  engine::DebugDraw::SetEnabled(false);
  const std::vector<Vector3>& path = ai.followingState.path();
  ASSERT_FALSE(path.empty());
  const auto toEnd = std::find_if(lines.begin(), lines.end(),
                                  [&](const auto& l) { return DistXZ(l.to, path.back()) < 1e-3f; });
  ASSERT_NE(toEnd, lines.end()) << "a line to the path's last point";
  const auto fromRunner = std::find_if(lines.begin(), lines.end(), [&](const auto& l) {
    return DistXZ(l.from, ai.transform().position()) < 1e-3f && DistXZ(l.to, path[0]) < 1e-3f;
  });
  EXPECT_NE(fromRunner, lines.end()) << "from the runner to its current point";
}

// The round sets each AI's speed and plank gain every frame from the ranks and the player's
// lead: ahead, behind, far behind, and close to the finish.
class AIRoundTest : public RoundTest {};

TEST_F(AIRoundTest, SpeedAndPickupRatiosFollowThePlayersLead) {
  AddSection("Long", 1, 120.0f, {Piece("ground", 0.0f, 120.0f)});
  coreDef->ai.aiCount = 4;
  coreDef->ai.aheadSpeedRatio = 0.8f;
  coreDef->ai.aheadPickupRatio = 0.5f;
  coreDef->ai.behindPickupRatio = 2.0f;
  coreDef->ai.farBehindSpeedRatio = 1.3f;
  coreDef->ai.finalSpeedRatio = 0.6f;
  coreDef->ai.finalDistance = 6.0f;
  coreDef->ai.minMaxBehindDistance = {10.0f, 10.0f};
  game::CoreController& c = BuildScene();
  c.Warmup(0, "Ada", 0);
  c.StartCounter();
  c.Go();
  const Vector3 win = c.CurrentSection()->WinPosition;
  game::Character& player = *c.CurrentPlayer()->character;
  // Distances to the finish: the player at 50; the AIs ahead at 40, just behind at 58, far
  // behind at 65 (a lead of 15 > 10), and ahead but within the final 6 units.
  struct Case {
    float distance;
    float speed;
    float pickup;
  };
  const Case cases[4] = {
      {40.0f, 0.8f, 0.5f}, {58.0f, 1.0f, 2.0f}, {65.0f, 1.3f, 2.0f}, {4.0f, 0.6f, 0.5f}};
  ASSERT_EQ(c.AIs().size(), 4u);
  auto place = [&](game::Character& ch, float distance, float x) {
    ch.swerve->CanRun = false;
    ch.swerve->body->SetPosition(Vector3(x, 0.0f, 0.0f) + win - Vector3(0, 0, distance));
  };
  for (int frame = 0; frame < 3; ++frame) {  // ranks follow the placed runners a frame later
    place(player, 50.0f, 0.0f);
    for (size_t k = 0; k < 4; ++k) {
      place(*c.AIs()[k]->character, cases[k].distance, -3.0f + 2.0f * static_cast<float>(k));
    }
    Step();
  }
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const game::Character& ai = *c.AIs()[k]->character;
    EXPECT_FLOAT_EQ(c.AIs()[k]->DistanceToBeFarBehind(), 10.0f);
    EXPECT_FLOAT_EQ(ai.swerve->SpeedRatio, cases[k].speed);
    EXPECT_FLOAT_EQ(ai.bridgeCreator->pickupRatio, cases[k].pickup);
  }
}

}  // namespace
}  // namespace sbtest
