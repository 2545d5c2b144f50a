// The process's caches of navigation tiles: bounded, least recently used first out, and a mesh
// built from them is byte for byte the mesh a build without them gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/recast/NavMeshData.h"
#include "engine/nav/recast/TileCache.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "support/EngineFixture.h"

namespace {

using engine::detail::TileCache;
using Bytes = std::vector<unsigned char>;

Bytes Of(std::size_t n, unsigned char fill) { return Bytes(n, fill); }

TEST(TileCacheTest, KeepsWithinItsBytesDroppingTheLeastRecentlyUsed) {
  // Room for three entries of 100 value bytes with one-letter keys.
  TileCache cache(3 * (1 + 100 + 96));
  cache.Keep("a", Of(100, 1));
  cache.Keep("b", Of(100, 2));
  cache.Keep("c", Of(100, 3));
  EXPECT_EQ(cache.size(), 3u);
  Bytes got;
  ASSERT_TRUE(cache.Find("a", got));  // a is now the most recently used
  EXPECT_EQ(got, Of(100, 1));
  cache.Keep("d", Of(100, 4));  // b goes
  EXPECT_FALSE(cache.Find("b", got));
  EXPECT_TRUE(cache.Find("a", got));
  EXPECT_TRUE(cache.Find("c", got));
  ASSERT_TRUE(cache.Find("d", got));
  EXPECT_EQ(got, Of(100, 4));
  EXPECT_LE(cache.bytes(), 3u * (1 + 100 + 96));

  cache.Keep("d", Of(10, 9));  // a key kept already keeps its value
  ASSERT_TRUE(cache.Find("d", got));
  EXPECT_EQ(got, Of(100, 4));
  cache.Keep("huge", Of(1000, 5));  // larger than the whole cache: not kept, nothing dropped
  EXPECT_FALSE(cache.Find("huge", got));
  EXPECT_EQ(cache.size(), 3u);
  cache.Keep("", {});  // an empty value is a value (a tile without polygons)
  EXPECT_TRUE(cache.Find("", got));
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(cache.size(), 3u);

  // Keys are compared whole: keys that differ in one byte, or only in length, are apart.
  cache.Clear();
  cache.Keep(std::string("k\0x", 3), Of(4, 1));
  EXPECT_FALSE(cache.Find(std::string("k\0y", 3), got));
  EXPECT_FALSE(cache.Find("k", got));
  EXPECT_TRUE(cache.Find(std::string("k\0x", 3), got));
}

// Entries and the index live in the caches' pool: a cache that keeps and drops tiles of the
// sizes it has seen asks the heap for nothing more.
TEST(TileCacheTest, AWarmCacheKeepsAndDropsWithoutTheHeap) {
  TileCache cache(40 * 1024);
  // Each entry is one pooled block, and its node in the index another (the buckets one more).
  const long before = TileCache::PoolBlocksInUse();
  for (int i = 0; i < 10; ++i) cache.Keep("k" + std::to_string(i), Of(100, 1));
  EXPECT_GE(TileCache::PoolBlocksInUse() - before, 20);
  EXPECT_LE(TileCache::PoolBlocksInUse() - before, 21);
  cache.Clear();
  EXPECT_EQ(TileCache::PoolBlocksInUse(), before) << "cleared: every block back in the pool";

  auto churn = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      cache.Keep("tile " + std::to_string(i), Of(500 + 300 * (i % 5), 7));
    }
  };
  churn(0, 400);  // full, and dropping the oldest for a while
  const long heap = TileCache::HeapBlocks();
  churn(400, 1200);
  EXPECT_EQ(TileCache::HeapBlocks(), heap);
  EXPECT_LE(cache.bytes(), 40u * 1024);
  Bytes got;
  EXPECT_TRUE(cache.Find("tile 1199", got));
  EXPECT_EQ(got, Of(500 + 300 * 4, 7));
  EXPECT_FALSE(cache.Find("tile 0", got));
}

class CachedNavTest : public sbtest::EngineTest {
 protected:
  CachedNavTest() {
    engine::Physics::ResetSettings();
    engine::NavMesh::ResetSettings();
    engine::NavMeshBuildSettings agent = engine::NavMesh::GetSettingsByIndex(0);
    agent.agentRadius = 0.45f;  // the runners' agent: two voxels of erosion
    engine::NavMesh::SetSettings(agent);
    engine::RegisterPhysicsTypes();
    engine::RegisterNavTypes();
    TileCache::ClearAll();
    course = &scene().CreateGameObject("Course");
    surface = &course->AddComponent<engine::NavMeshSurface>();
  }
  ~CachedNavTest() override {
    TileCache::EnableAll(true);
    TileCache::ClearAll();
    engine::NavMesh::ResetSettings();
  }

  engine::BoxCollider& Block(const char* name, const engine::Vector3& at,
                             const engine::Vector3& size, float yaw = 0.0f) {
    engine::GameObject& go = scene().CreateGameObject(name, &course->transform());
    go.transform().SetPosition(at);
    go.transform().SetRotation(engine::Quat::Euler(0.0f, yaw, 0.0f));
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.size = size;
    return box;
  }

  // A course as sections have them: a long floor (its inside tiles alike), water, a bank
  // with a crate and a ramp, planks turned a little across the water.
  void Course() {
    Block("Floor", {0, -0.5f, 0}, {18, 1, 60});
    Block("Bank", {0, -0.5f, 45}, {18, 1, 20});
    Block("Crate", {3, 1, 42}, {2, 2, 2}, 30.0f);
    engine::BoxCollider& ramp = Block("Ramp", {-4, 0.5f, 48}, {3, 0.4f, 6});
    ramp.transform().SetRotation(engine::Quat::Euler(-12.0f, 0.0f, 0.0f));
    for (int i = 0; i < 10; ++i)
      Block("Plank", {1.0f, -0.1f, 30.3f + 0.52f * i}, {1.4f, 0.2f, 0.5f}, -6.0f + 1.3f * i);
  }

  std::vector<Bytes> Tiles() {
    const auto* registry = scene().GetSystem<engine::detail::NavMeshRegistry>();
    return registry != nullptr && registry->meshes.size() == 1 ? registry->meshes[0]->TileData()
                                                               : std::vector<Bytes>{};
  }
  std::vector<Bytes> UncachedBuild() {
    TileCache::EnableAll(false);
    EXPECT_TRUE(surface->BuildNavMesh());
    TileCache::EnableAll(true);
    return Tiles();
  }

  engine::GameObject* course = nullptr;
  engine::NavMeshSurface* surface = nullptr;
};

TEST_F(CachedNavTest, CachedTilesAreTheBytesOfAFreshBuild) {
  Course();
  const std::vector<Bytes> fresh = UncachedBuild();
  ASSERT_GT(fresh.size(), 10u);
  EXPECT_EQ(TileCache::Polygons().size(), 0u) << "a build with the caches off keeps nothing";

  // The first build with the caches: tiles alike inside the floor share their polygons.
  ASSERT_TRUE(surface->BuildNavMesh());
  EXPECT_GT(TileCache::Polygons().hits(), 0);
  EXPECT_EQ(TileCache::Tiles().hits(), 0);
  EXPECT_EQ(Tiles(), fresh);
  // The same course again (the next round on it): every tile comes back whole.
  const long tileMisses = TileCache::Tiles().misses();
  ASSERT_TRUE(surface->BuildNavMesh());
  EXPECT_EQ(TileCache::Tiles().misses(), tileMisses);
  EXPECT_EQ(Tiles(), fresh);
}

// An update rebuilds the tiles around what changed: those whose inputs are new miss the cache
// of whole tiles, and the mesh comes out byte for byte as the same build and update with the
// caches off.
TEST_F(CachedNavTest, AChangedColliderMissesTheCacheAndAnUpdateMatchesOneWithout) {
  int rebuilt = 0;
  long misses = 0;
  auto play = [&](bool cached, float crateX) {
    if (course != nullptr) engine::DestroyImmediate(*course);
    course = &scene().CreateGameObject("Course");
    surface = &course->AddComponent<engine::NavMeshSurface>();
    TileCache::EnableAll(cached);
    Course();
    EXPECT_TRUE(surface->BuildNavMesh());
    const std::vector<Bytes> built = Tiles();
    // The crate moved, planks laid on a second lane.
    for (engine::BoxCollider* box : course->GetComponentsInChildren<engine::BoxCollider>()) {
      if (box->name() == "Crate") box->transform().SetPosition({crateX, 1, 42});
    }
    for (int i = 0; i < 10; ++i)
      Block("Plank", {-5.0f, -0.1f, 30.3f + 0.52f * i}, {1.4f, 0.2f, 0.5f}, 4.0f - 0.9f * i);
    const long before = TileCache::Tiles().misses();
    EXPECT_TRUE(surface->UpdateNavMesh());
    rebuilt = surface->lastBuiltTileCount();
    misses = TileCache::Tiles().misses() - before;
    EXPECT_NE(Tiles(), built);
    TileCache::EnableAll(true);
    return Tiles();
  };
  const std::vector<Bytes> fresh = play(false, 3.1f);  // by less than a voxel
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(play(true, 3.1f), fresh);
  EXPECT_EQ(play(true, 3.1f), fresh);
  EXPECT_GT(rebuilt, 0);
  EXPECT_EQ(misses, 0) << "the same update again: its tiles come back whole";

  // The crate moved elsewhere: its tiles are built anew, the planks' come back.
  const std::vector<Bytes> elsewhere = play(false, -2.0f);
  EXPECT_NE(elsewhere, fresh);
  EXPECT_EQ(play(true, -2.0f), elsewhere);
  EXPECT_GT(misses, 0);
  EXPECT_LT(misses, rebuilt);
}

}  // namespace
