// Navigation meshes built from colliders: paths, partial paths at water, incremental updates,
// nearest points, triangulation, removal.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/recast/NavMeshData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/nav/recast/RecastMemory.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "support/EngineFixture.h"

namespace {

using engine::NavMesh;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vector3;

class NavMeshTest : public sbtest::EngineTest {
 protected:
  NavMeshTest() {
    engine::Physics::ResetSettings();
    engine::NavMesh::ResetSettings();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavTypes();
    course = &scene().CreateGameObject("Course");
    surface = &course->AddComponent<engine::NavMeshSurface>();
  }
  ~NavMeshTest() override { engine::NavMesh::ResetSettings(); }

  // A box whose top face is at `top`, centred on (x, z).
  engine::BoxCollider& Block(const std::string& name, float x, float z, const Vector3& size,
                             float top = 0.0f, int layer = 0) {
    engine::GameObject& go = scene().CreateGameObject(name, &course->transform());
    go.transform().SetPosition({x, top - size.y * 0.5f, z});
    go.SetLayer(layer);
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.size = size;
    return box;
  }
  // Two 20-wide floors along z, on either side of water between z = -1 and z = 1.
  void TwoFloors() {
    Block("Near", 0, -6, {20, 1, 10});
    Block("Far", 0, 6, {20, 1, 10});
  }
  // A one-plank-wide bridge: planks 1.2 wide and 0.6 long laid end to end across the water.
  void Bridge(float x) {
    for (int i = 0; i < 5; ++i) Block("Plank", x, -1.2f + 0.6f * i, {1.2f, 0.1f, 0.6f}, 0.0f, 9);
  }
  // The default agent's voxel size.
  static float Voxel() { return NavMesh::GetSettingsByIndex(0).EffectiveVoxelSize(); }
  static float Length(const std::vector<Vector3>& corners) {
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
      length += glm::length(corners[i] - corners[i - 1]);
    return length;
  }

  engine::GameObject* course = nullptr;
  engine::NavMeshSurface* surface = nullptr;
};

TEST_F(NavMeshTest, FloorWithBoxGivesCompletePathAroundIt) {
  Block("Floor", 0, 0, {20, 1, 20});
  Block("Crate", 0, 0, {4, 2, 4}, 2.0f);
  ASSERT_TRUE(surface->BuildNavMesh());
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0.3f, 0, -8}, {-0.2f, 0, 8}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
  const auto& c = path.corners();
  ASSERT_GE(c.size(), 3u) << "it turns around the crate";
  EXPECT_NEAR(c.front().z, -8.0f, 1e-3f);
  EXPECT_NEAR(c.back().x, -0.2f, 1e-3f);
  EXPECT_NEAR(c.back().z, 8.0f, 1e-3f);
  for (const Vector3& p : c) EXPECT_NEAR(p.y, 0.0f, 0.1f);
  // No part of the path comes within the agent radius of the crate (x, z in -2..2), less the
  // mesh's precision: half a voxel where the crate's edge falls between voxels and a voxel of
  // contour simplification.
  const float keep = 2.0f + 0.3f - 1.5f * Voxel();
  for (std::size_t i = 1; i < c.size(); ++i) {
    for (int k = 0; k <= 20; ++k) {
      const Vector3 p = glm::mix(c[i - 1], c[i], k / 20.0f);
      EXPECT_FALSE(std::abs(p.x) < keep && std::abs(p.z) < keep)
          << "through the crate at " << p.x << ", " << p.z;
    }
  }
  EXPECT_GT(Length(c), 16.0f);
  EXPECT_LT(Length(c), 20.0f);
}

TEST_F(NavMeshTest, LongPathAcrossManyTileSeamsIsStraight) {
  Block("Floor", 0, 0, {20, 1, 60});  // 19 tiles long
  ASSERT_TRUE(surface->BuildNavMesh());
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, -28}, {7, 0, 28}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
  EXPECT_EQ(path.corners().size(), 2u) << "no bend at the seams between tiles";
  std::array<Vector3, 1> first;
  EXPECT_EQ(path.GetCornersNonAlloc(first), 1);
  EXPECT_NEAR(first[0].x, -6.0f, 1e-3f);
}

TEST_F(NavMeshTest, WaterGivesPartialPathEndingAtTheNearEdge) {
  TwoFloors();
  ASSERT_TRUE(surface->BuildNavMesh());
  NavMeshPath path;
  EXPECT_TRUE(NavMesh::CalculatePath({2, 0, -8}, {2, 0, 8}, NavMesh::AllAreas, path))
      << "partial counts";
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
  ASSERT_FALSE(path.corners().empty());
  const Vector3 end = path.corners().back();
  EXPECT_LT(end.z, -1.0f - 0.3f + 0.5f * Voxel() + 0.01f)
      << "kept an agent radius from the water, to within half a voxel";
  EXPECT_GT(end.z, -1.0f - 0.6f);
  EXPECT_NEAR(end.x, 2.0f, 0.2f) << "the point of the near floor nearest the goal";
}

TEST_F(NavMeshTest, PlanksLaidAcrossWaterCompleteThePathAfterAnUpdate) {
  TwoFloors();
  ASSERT_TRUE(surface->BuildNavMesh());
  const int tiles = surface->tileCount();
  NavMeshPath path;
  NavMesh::CalculatePath({-6, 0, -8}, {-6, 0, 8}, NavMesh::AllAreas, path);
  ASSERT_EQ(path.status(), NavMeshPathStatus::PathPartial);

  Bridge(3.0f);
  ASSERT_TRUE(surface->UpdateNavMesh());
  EXPECT_GT(surface->lastBuiltTileCount(), 0);
  EXPECT_LT(surface->lastBuiltTileCount(), tiles / 4) << "only the tiles around the planks";
  ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, -8}, {-6, 0, 8}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
  bool crossed = false;
  const auto& c = path.corners();
  for (std::size_t i = 1; i < c.size(); ++i) {
    if (c[i - 1].z < 0.0f && c[i].z >= 0.0f) {
      const float t = -c[i - 1].z / (c[i].z - c[i - 1].z);
      const float x = c[i - 1].x + (c[i].x - c[i - 1].x) * t;
      EXPECT_NEAR(x, 3.0f, 0.6f) << "crosses the water on the planks";
      crossed = true;
    }
  }
  EXPECT_TRUE(crossed);

  ASSERT_TRUE(surface->UpdateNavMesh());
  EXPECT_EQ(surface->lastBuiltTileCount(), 0) << "nothing changed";
  // Geometry beyond the first build's bounds gets tiles of its own.
  engine::NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 20}, 1.0f, NavMesh::AllAreas, hit));
  Block("Extension", 0, 20, {20, 1, 10});
  ASSERT_TRUE(surface->UpdateNavMesh());
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 20}, 1.0f, NavMesh::AllAreas, hit));
  EXPECT_GT(surface->tileCount(), tiles);
  // Taking the planks away opens the gap again.
  for (engine::BoxCollider* plank : course->GetComponentsInChildren<engine::BoxCollider>()) {
    if (plank->name() == "Plank") plank->SetEnabled(false);
  }
  ASSERT_TRUE(surface->UpdateNavMesh());
  NavMesh::CalculatePath({-6, 0, -8}, {-6, 0, 8}, NavMesh::AllAreas, path);
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
}

// The runners' agent (radius 0.45, two voxels of 0.225) on one-plank bridges as runners lay
// them: 1.4 wide, 0.5 deep, turned a little, with gaps between them.
struct PlankBridgeCase {
  const char* name;
  float gap;  // between consecutive planks
  float yaw;  // degrees, alternating in sign
  bool crosses;
};

class PlankBridgeTest : public NavMeshTest,
                        public ::testing::WithParamInterface<PlankBridgeCase> {};

TEST_P(PlankBridgeTest, OnePlankBridgeJoinsTheGroundAtBothEnds) {
  const PlankBridgeCase bc = GetParam();
  engine::NavMeshBuildSettings runner = NavMesh::GetSettingsByIndex(0);
  runner.agentRadius = 0.45f;
  NavMesh::SetSettings(runner);
  TwoFloors();
  const float x = 2.3f;  // off the voxel grid
  for (float z = -1.05f; z < 1.05f; z += 0.5f + bc.gap) {
    engine::BoxCollider& plank = Block("Plank", x, z + 0.25f, {1.4f, 0.2f, 0.5f}, 0.0f, 9);
    const float yaw = (static_cast<int>((z + 1.05f) / 0.5f) % 2 == 0 ? 1.0f : -1.0f) * bc.yaw;
    plank.transform().SetRotation(engine::Quat::Euler(0.0f, yaw, 0.0f));
  }
  ASSERT_TRUE(surface->BuildNavMesh());
  NavMeshPath path;
  NavMesh::CalculatePath({-6, 0, -8}, {-6, 0, 8}, NavMesh::AllAreas, path);
  if (!bc.crosses) {
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    return;
  }
  ASSERT_EQ(path.status(), NavMeshPathStatus::PathComplete);
  // It crosses the water on the planks, whose middle stays walkable.
  const auto& c = path.corners();
  bool crossed = false;
  for (std::size_t i = 1; i < c.size(); ++i) {
    if (c[i - 1].z < 0.0f && c[i].z >= 0.0f) {
      const float t = -c[i - 1].z / (c[i].z - c[i - 1].z);
      EXPECT_NEAR(c[i - 1].x + (c[i].x - c[i - 1].x) * t, x, 0.45f);
      crossed = true;
    }
  }
  EXPECT_TRUE(crossed);
  engine::NavMeshHit hit;
  for (float z : {-0.9f, 0.0f, 0.9f}) {
    ASSERT_TRUE(NavMesh::SamplePosition({x, 0, z}, 0.3f, NavMesh::AllAreas, hit)) << z;
    EXPECT_NEAR(hit.position.x, x, 0.3f) << z;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runner, PlankBridgeTest,
    ::testing::Values(PlankBridgeCase{"EdgeToEdge", 0.0f, 0.0f, true},
                      PlankBridgeCase{"SmallGapsTurned", 0.04f, 6.0f, true},
                      // Half a plank apart the planks are stepping stones, not a bridge.
                      PlankBridgeCase{"HalfPlankGaps", 0.5f, 0.0f, false}),
    [](const auto& param) { return std::string(param.param.name); });

// A box thinner than a voxel still stands in the mesh where it falls between voxel centres:
// a wall 0.04 thick across the floor (voxels of 0.15 from z = -10, centres at -0.025 and
// 0.125 on either side of it) leaves no way through.
TEST_F(NavMeshTest, WallThinnerThanAVoxelStillBlocks) {
  Block("Floor", 0, 0, {20, 1, 20});
  Block("Wall", 0, 0.06f, {40, 2, 0.04f}, 2.0f);
  ASSERT_FLOAT_EQ(Voxel(), 0.15f);
  ASSERT_TRUE(surface->BuildNavMesh());
  NavMeshPath path;
  NavMesh::CalculatePath({0, 0, -6}, {0, 0, 6}, NavMesh::AllAreas, path);
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
}

// The builder's own erosion for the usual two voxels gives what Recast's gives.
TEST(NavErosionTest, TwoVoxelErosionMatchesRecast) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    int spans = 0;
    EXPECT_EQ(engine::detail::CompareTwoVoxelErosion(seed, spans), 0) << "seed " << seed;
    EXPECT_GT(spans, 1000) << "seed " << seed;
  }
}

// The builder's compact heightfield is Recast's, field for field: with the runners' clearance
// and climb, and with low ones that connect across most steps.
TEST(NavCompactFieldTest, MatchesRecast) {
  for (auto [height, climb] :
       {std::pair{12, 4}, std::pair{40, 8}, std::pair{1, 0}, std::pair{3, 30}}) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
      int spans = 0;
      EXPECT_EQ(engine::detail::CompareCompactField(seed, height, climb, spans), 0)
          << "seed " << seed << ", height " << height << ", climb " << climb;
      EXPECT_GT(spans, 1000) << "seed " << seed;
    }
  }
}

// Upright boxes put into empty columns directly give the spans Recast's own insertion gives.
TEST(NavCompactFieldTest, UprightSpansMatchRecastsInsertion) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    int spans = 0;
    EXPECT_EQ(engine::detail::CompareUprightSpans(seed, spans), 0) << "seed " << seed;
    EXPECT_GT(spans, 500) << "seed " << seed;
  }
}

TEST_F(NavMeshTest, SamplePositionSnapsNearbyPointsOnly) {
  Block("Floor", 0, 0, {10, 1, 10});
  ASSERT_TRUE(surface->BuildNavMesh());
  engine::NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({2, 1.5f, 3}, 2.0f, NavMesh::AllAreas, hit));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.x, 2.0f, 1e-3f);
  EXPECT_NEAR(hit.position.y, 0.0f, 0.06f);
  EXPECT_NEAR(hit.position.z, 3.0f, 1e-3f);
  EXPECT_NEAR(hit.distance, 1.5f, 0.06f);
  EXPECT_EQ(hit.mask, 1) << "area 0";

  EXPECT_FALSE(NavMesh::SamplePosition({2, 1.5f, 3}, 1.0f, NavMesh::AllAreas, hit))
      << "beyond maxDistance";
  EXPECT_FALSE(hit.hit);
  ASSERT_TRUE(NavMesh::SamplePosition({8, 0, 0}, 4.0f, 1, hit))
      << "beside the floor, walkable only";
  EXPECT_NEAR(hit.position.x, 5.0f - 0.3f, 0.15f);
  EXPECT_FALSE(NavMesh::SamplePosition({8, 0, 0}, 2.0f, NavMesh::AllAreas, hit));
}

TEST_F(NavMeshTest, TriangulationMatchesTheMesh) {
  Block("Floor", 0, 0, {10, 1, 10});
  Block("Step", 20, 0, {4, 1, 4}, 0.5f);  // a separate island half a unit up
  ASSERT_TRUE(surface->BuildNavMesh());
  const engine::NavMeshTriangulation t = NavMesh::CalculateTriangulation();
  ASSERT_FALSE(t.indices.empty());
  EXPECT_EQ(t.indices.size(), t.areas.size() * 3);
  float floorArea = 0.0f, stepArea = 0.0f;
  for (std::size_t i = 0; i < t.areas.size(); ++i) {
    EXPECT_EQ(t.areas[i], NavMesh::kWalkableArea);
    const int a = t.indices[i * 3], b = t.indices[i * 3 + 1], c = t.indices[i * 3 + 2];
    for (int v : {a, b, c}) ASSERT_TRUE(v >= 0 && v < static_cast<int>(t.vertices.size()));
    const Vector3 &pa = t.vertices[a], &pb = t.vertices[b], &pc = t.vertices[c];
    const float area = 0.5f * glm::length(glm::cross(pb - pa, pc - pa));
    (pa.x > 10.0f ? stepArea : floorArea) += area;
    EXPECT_NEAR(pa.y, pa.x > 10.0f ? 0.5f : 0.0f, 0.06f);
  }
  // Each island shrinks by the agent radius on every side, to within half a voxel.
  auto square = [](float side) { return side * side; };
  EXPECT_GT(floorArea, square(10.0f - 0.6f - Voxel()));
  EXPECT_LT(floorArea, square(10.0f - 0.6f + Voxel()));
  EXPECT_GT(stepArea, square(4.0f - 0.6f - Voxel()));
  EXPECT_LT(stepArea, square(4.0f - 0.6f + Voxel()));
  EXPECT_LT(t.vertices.size(), t.indices.size()) << "shared vertices are welded";
}

// Tiles built once are reused for the same inputs (the next round on the same course), and
// only for those: a moved or resized collider gets its tiles built anew.
TEST_F(NavMeshTest, RebuildsGiveTheSameMeshForTheSameCollidersAndANewOneForChangedOnes) {
  Block("Floor", 0, 0, {20, 1, 20});
  engine::BoxCollider& crate = Block("Crate", 0, 0, {4, 2, 4}, 2.0f);
  auto build = [&] {
    EXPECT_TRUE(surface->BuildNavMesh());
    const engine::NavMeshTriangulation t = NavMesh::CalculateTriangulation();
    return std::make_pair(t.vertices, t.indices);
  };
  const auto first = build();
  ASSERT_FALSE(first.first.empty());
  EXPECT_EQ(build(), first);
  crate.size = {6, 2, 4};
  const auto wider = build();
  EXPECT_NE(wider, first);
  crate.transform().SetPosition({3, 1, 0});
  EXPECT_NE(build(), wider);
  crate.size = {4, 2, 4};
  crate.transform().SetPosition({0, 1, 0});
  EXPECT_EQ(build(), first);
}

TEST_F(NavMeshTest, QueriesOnRemovedOrNeverBuiltMeshFindNothing) {
  auto expectNothing = [](const char* when) {
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -3}, {0, 0, 3}, NavMesh::AllAreas, path)) << when;
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid) << when;
    EXPECT_TRUE(path.corners().empty()) << when;
    engine::NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 5.0f, NavMesh::AllAreas, hit)) << when;
    EXPECT_TRUE(NavMesh::CalculateTriangulation().indices.empty()) << when;
  };
  Block("Floor", 0, 0, {10, 1, 10});
  expectNothing("never built");
  ASSERT_TRUE(surface->BuildNavMesh());
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -3}, {0, 0, 3}, NavMesh::AllAreas, path));
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -3}, {0, 0, 30}, NavMesh::AllAreas, path) &&
               path.status() == NavMeshPathStatus::PathComplete)
      << "a target far off the mesh is never reached";

  surface->RemoveData();
  EXPECT_FALSE(surface->hasData());
  expectNothing("after RemoveData");

  ASSERT_TRUE(surface->BuildNavMesh());
  surface->SetEnabled(false);
  expectNothing("while the surface is disabled");
  surface->SetEnabled(true);
  EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -3}, {0, 0, 3}, NavMesh::AllAreas, path));
  engine::DestroyImmediate(*course);
  expectNothing("after the surface was destroyed");
}

TEST_F(NavMeshTest, LayersTriggersAndAreasSelectGeometry) {
  Block("Floor", 0, 0, {10, 1, 10}, 0.0f, 8);
  Block("Water", 0, 10, {10, 1, 10}, 0.0f, 4);
  Block("Zone", 0, -10, {10, 1, 10}).isTrigger = true;
  // A collider on the layer below an object of another layer counts; below an inactive one,
  // it does not.
  engine::GameObject& group = scene().CreateGameObject("Group", &course->transform());
  group.SetLayer(4);
  Block("Pier", 20, 0, {4, 1, 4}, 0.0f, 8).transform().SetParent(&group.transform(), true);
  engine::GameObject& hidden = scene().CreateGameObject("Hidden", &course->transform());
  Block("Raft", -20, 0, {4, 1, 4}, 0.0f, 8).transform().SetParent(&hidden.transform(), true);
  hidden.SetActive(false);
  surface->layerMask = 1 << 8;
  surface->defaultArea = 3;
  ASSERT_TRUE(surface->BuildNavMesh());
  engine::NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({20, 0, 0}, 1.0f, NavMesh::AllAreas, hit))
      << "found below an object of another layer";
  EXPECT_FALSE(NavMesh::SamplePosition({-20, 0, 0}, 1.0f, NavMesh::AllAreas, hit))
      << "inactive objects are not ground";
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 10}, 1.0f, NavMesh::AllAreas, hit))
      << "layer not collected";
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, -10}, 1.0f, NavMesh::AllAreas, hit))
      << "triggers are not ground";
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 1.0f, NavMesh::AllAreas, hit));
  EXPECT_EQ(hit.mask, 1 << 3);
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -3}, {0, 0, 3}, 1, path))
      << "walkable only excludes area 3";
  EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -3}, {0, 0, 3}, 1 << 3, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);

  surface->layerMask = 1 << 4;
  surface->defaultArea = 0;
  EXPECT_TRUE(surface->BuildNavMesh()) << "only the water block now";
  surface->layerMask = 1 << 20;
  EXPECT_FALSE(surface->BuildNavMesh());
  EXPECT_TRUE(log_.Contains(
      engine::LogLevel::Warning,
      "NavMeshSurface on 'Course': no solid colliders on its layers below it; no navigation mesh"));
  EXPECT_FALSE(surface->hasData());
}

TEST_F(NavMeshTest, SettingsComeFromTheFirstAgentType) {
  const engine::NavMeshBuildSettings s = NavMesh::GetSettingsByIndex(0);
  EXPECT_EQ(s.agentTypeID, 0);
  EXPECT_FLOAT_EQ(s.agentRadius, 0.3f);
  EXPECT_FALSE(s.overrideVoxelSize);
  EXPECT_FLOAT_EQ(s.EffectiveVoxelSize(), 0.15f) << "half the radius";
  engine::NavMeshBuildSettings fine = s;
  fine.overrideVoxelSize = true;
  fine.voxelSize = 0.1f;
  EXPECT_FLOAT_EQ(fine.EffectiveVoxelSize(), 0.1f);
  EXPECT_EQ(s.tileSize, 32);
  EXPECT_EQ(NavMesh::GetSettingsByIndex(1).agentTypeID, -1);
  EXPECT_EQ(NavMesh::GetSettingsCount(), 1);

  // A wider agent no longer fits on a one-plank bridge.
  TwoFloors();
  Bridge(0.0f);
  engine::NavMeshBuildSettings wide = s;
  wide.agentRadius = 0.7f;
  NavMesh::SetSettings(wide);
  ASSERT_TRUE(surface->BuildNavMesh());
  NavMeshPath path;
  NavMesh::CalculatePath({0, 0, -8}, {0, 0, 8}, NavMesh::AllAreas, path);
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);

  surface->agentTypeID = 5;
  EXPECT_FALSE(surface->BuildNavMesh());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                            "NavMeshSurface on 'Course': no build settings for agent type 5"));
}

}  // namespace

namespace {

// Recast's and Detour's blocks come from the engine's pools: a rebuild's temporaries go back
// to them, and rebuilding the same number of tiles again holds no more blocks than before.
TEST_F(NavMeshTest, TileRebuildsTakeTheirMemoryFromThePoolsAndGiveItBack) {
  TwoFloors();
  ASSERT_TRUE(surface->BuildNavMesh());
  std::vector<long> inUse;
  // A new place each time, so the tiles are really rebuilt (not taken from the tile cache).
  for (float x : {2.0f, 3.1f, 4.2f, -2.3f}) {
    Bridge(x);
    ASSERT_TRUE(surface->UpdateNavMesh());
    ASSERT_GT(surface->lastBuiltTileCount(), 0);
    for (engine::BoxCollider* plank : course->GetComponentsInChildren<engine::BoxCollider>()) {
      if (plank->name() == "Plank") engine::DestroyImmediate(plank->gameObject());
    }
    ASSERT_TRUE(surface->UpdateNavMesh());
    inUse.push_back(engine::recast::PooledBlocksInUse());
  }
  EXPECT_GT(engine::recast::KeptBytes(), 0u) << "the builds' temporaries went back to the pools";
  EXPECT_LE(engine::recast::KeptBytes(), engine::recast::kMaxKeptBytes);
  EXPECT_EQ(inUse[1], inUse[0]);
  EXPECT_EQ(inUse[3], inUse[0]);
}

}  // namespace
