/*
 * Runs Section::Setup and Clear on clones of one small course and checks the world positions,
 * floor colliders and navigation mesh that result. The fixture authors the prefab and builds the
 * scene before each test. A test then changes the prefab, the core definition or a feature flag
 * first, clones second and calls Setup last, so that the section is set up from the changed
 * values. The two tests that loop over mirrorings clear and destroy each clone before making the
 * next, so sections never stack up at the origin. One test needs no section and reads the start
 * zone prefab's slots directly.
 */
#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "game/scene/CourseLayout.h"
#include "game/meta/ABFeatures.h"
#include "game/round/EndZone.h"
#include "game/round/RoundTestFixture.h"
#include "game/round/StartZone.h"
#include "game/round/WinMultiplier.h"
#include "game/round/WinZone.h"
#include "game/runners/PlatformPickup.h"
#include "game/runners/PlatformSpawner.h"

namespace {

using engine::Vector3;
using game::Section;

// Compares by straight-line distance rather than per axis, so the rounding left by mirroring and
// reparenting passes while an error of a millimetre-sized 0.001 units fails.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
  EXPECT_LT(glm::distance(a, b), 1e-3f) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                        << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

class SectionTest : public sbtest::RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    // The planks sit at z 4, on the first ground piece, at x -2 and 2. The navigation test expects
    // exactly two pickups from this piece.
    game::CoursePiece planks = Piece("planks", 4, 4);
    planks.x = {-2.0f, 2.0f};
    planks.count = 2;
    // Tests rely on these numbers: the run is 24 long, z 5 is on ground and z 12 is in the middle
    // of the water. Changing a piece means changing those expectations too.
    prefab = &AddSection(
        "Plain", 1, 24,
        {Piece("ground", 0, 10), Piece("water", 10, 14), Piece("ground", 14, 24), planks});
    BuildScene();
  }

  // The copy takes the prefab's fields as they are now, so settings such as allowMirrorZ must be
  // written to the prefab before this call.
  Section& Clone() {
    Section& s = engine::Instantiate(*prefab, core->dynamicCont.Get());
    return s;
  }

  Section* prefab = nullptr;
};

TEST_F(SectionTest, MirroringPlacesTheZones) {
  // allowZ gates only the Z mirroring: {false, true, true} still mirrors X but drops the Z
  // request, while {true, true, true} keeps both.
  const struct {
    bool allowZ, mirrorX, mirrorZ;
    bool expectX, expectZ;
  } cases[] = {{true, false, false, false, false}, {true, true, false, true, false},
               {true, false, true, false, true},   {true, true, true, true, true},
               {false, false, true, false, false}, {false, true, true, true, false}};
  for (const auto& k : cases) {
    prefab->allowMirrorZ = k.allowZ;
    Section& s = Clone();
    ASSERT_TRUE(s.Setup(*coreDef, k.mirrorX, k.mirrorZ, 3));
    EXPECT_EQ(s.MirrorX, k.expectX);
    EXPECT_EQ(s.MirrorZ, k.expectZ);
    EXPECT_EQ(s.transform().localScale(), Vector3(k.expectX ? -1 : 1, 1, k.expectZ ? -1 : 1));
    // The effective start comes to the origin: the authored end when reversed.
    engine::Transform& start = k.expectZ ? *s.endPos : *s.startPos;
    engine::Transform& end = k.expectZ ? *s.startPos : *s.endPos;
    ExpectNear(start.position(), Vector3(0.0f), "effective start");
    ExpectNear(s.StartZone->transform().position(), start.position(), "start zone");
    ExpectNear(s.EndZone->transform().position(), end.position(), "end zone");
    // Reversing the section swaps the roles of its two ends, so the finish stays at z 24 in the
    // world in all six cases.
    ExpectNear(end.position(), Vector3(0.0f, 0.0f, 24.0f), "the run goes along +z");
    // Zones stand upright in the world, whatever the mirroring.
    EXPECT_EQ(s.StartZone->transform().lossyScale(), Vector3(s.MirrorX ? -1 : 1, 1, 1));
    // The end zone cancels both mirrorings, whereas the start zone above cancels only Z and keeps
    // a scale of -1 in x when the section is mirrored that way.
    EXPECT_EQ(s.EndZone->transform().lossyScale(), Vector3(1.0f));
    ExpectNear(s.WinPosition,
               s.gameObject().GetComponentInChildren<game::WinZone>()->transform().position(),
               "win position");
    EXPECT_FLOAT_EQ(s.TotalDistance, 24.0f);
    EXPECT_EQ(s.builtPlatformsContainer->localScale(), s.transform().localScale());
    // Clear releases the navigation mesh, and the immediate destroy removes the colliders, before
    // the next case puts its clone in the same place.
    s.Clear();
    engine::DestroyImmediate(s.gameObject());
  }
}

// The walking surface at height 0, as runners and the camera meet it: every ground box whose
// top is the course's plane.
std::vector<engine::Bounds> Floor(Section& s) {
  std::vector<engine::Bounds> floor;
  s.gameObject().ForEachComponentInChildren<engine::BoxCollider>(
      false, [&](engine::BoxCollider& box) {
        if (box.isTrigger || box.gameObject().layer() != game::CourseLayers::Ground) return;
        const engine::Bounds b = box.bounds();
        // World bounds are axis-aligned, so mirrored slabs can be compared directly with the
        // others. Water and anything raised or sunken drops out here because its top is not at y
        // 0.
        if (std::abs(b.max().y) < 1e-3f) floor.push_back(b);
      });
  return floor;
}

// Two slabs whose tops share the plane must not overlap (their faces would fight in the depth
// buffer: the striped seam where the start zone met the course), and the finish must span all
// of the floor that crosses its line, the finished runners' terraces included. Both end zones,
// every mirroring.
TEST_F(SectionTest, TheZonesMeetTheCourseEdgeToEdgeAndTheFinishSpansTheFloorAtItsLine) {
  for (bool final : {false, true}) {
    SetFeature(game::ABFeatures::FEAT_FINAL_MOMENTUM, final);
    // Bit 0 asks for mirroring in X and bit 1 for Z, so 0 to 3 run through none, X, Z and both.
    for (int mirror = 0; mirror < 4; ++mirror) {
      Section& s = Clone();
      ASSERT_TRUE(s.Setup(*coreDef, (mirror & 1) != 0, (mirror & 2) != 0, 3));
      const std::vector<engine::Bounds> floor = Floor(s);
      // An empty or very short list would let the pair loop below pass without comparing anything.
      ASSERT_GE(floor.size(), 4u);
      for (std::size_t i = 0; i < floor.size(); ++i) {
        for (std::size_t j = i + 1; j < floor.size(); ++j) {
          const engine::Vector3 lo = glm::max(floor[i].min(), floor[j].min());
          const engine::Vector3 hi = glm::min(floor[i].max(), floor[j].max());
          // Each side is clamped before multiplying. Slabs apart on both axes, say by -2 in x and
          // -4 in z, would otherwise give a false overlap of 8.
          const float overlap = std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.z - lo.z);
          EXPECT_LT(overlap, 1e-4f) << "final " << final << " mirror " << mirror << ": slabs "
                                    << i << " and " << j << " overlap by " << overlap;
        }
      }
      auto* win = s.gameObject().GetComponentInChildren<game::WinZone>();
      ASSERT_NE(win, nullptr);
      const engine::Bounds line = win->GetComponent<engine::BoxCollider>()->bounds();
      for (const engine::Bounds& b : floor) {
        // Only slabs crossing the centre of the finish box in z matter. The comparisons are
        // strict, so a slab that ends exactly on the line is still checked.
        if (b.min().z > line.center.z || b.max().z < line.center.z) continue;
        EXPECT_LE(line.min().x, b.min().x + 1e-3f) << "final " << final << " mirror " << mirror;
        EXPECT_GE(line.max().x, b.max().x - 1e-3f) << "final " << final << " mirror " << mirror;
      }
      s.Clear();
      engine::DestroyImmediate(s.gameObject());
    }
  }
}

// The round puts its AI runners (five to nine) on the first slots and the player on the next:
// that slot is always in the front row, and no runner starts right behind another, where the
// one ahead would take the planks of its lane.
TEST_F(SectionTest, ThePlayerStartsInTheFrontRowAndNoSlotIsRightBehindAnother) {
  const auto& slots = Prefab<game::StartZone>("StartZone")->startPos;
  ASSERT_EQ(slots.size(), 10u);
  float front = -1e9f;
  for (const auto& t : slots) front = std::max(front, t->localPosition().z);
  // With ais runners on slots 0 to ais - 1, the player's slot has index ais: five AIs leave slot
  // 5, nine leave slot 9, the last of the ten.
  for (int ais = 5; ais <= 9; ++ais) {
    EXPECT_NEAR(slots[static_cast<std::size_t>(ais)]->localPosition().z, front, 1e-3f)
        << ais << " AI runners";
  }
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Going through ordered pairs and keeping only those with a behind b checks each pair from
    // different rows once, and skips slots that share a row.
    for (std::size_t j = 0; j < slots.size(); ++j) {
      const Vector3 a = slots[i]->localPosition();
      const Vector3 b = slots[j]->localPosition();
      if (i == j || a.z >= b.z) continue;  // a behind b
      EXPECT_GE(std::abs(a.x - b.x), 0.9f) << "slot " << i << " is right behind slot " << j;
    }
  }
}

TEST_F(SectionTest, SetupSpawnsPlanksAndBuildsTheNavigationMesh) {
  Section& s = Clone();
  ASSERT_TRUE(s.Setup(*coreDef, false, false, 3));
  int pickups = 0;
  for (auto* spawner : s.gameObject().GetComponentsInChildren<game::PlatformSpawner>()) {
    pickups += spawner->currentPickup ? 1 : 0;
  }
  EXPECT_EQ(pickups, 2);
  ASSERT_TRUE(s.navMesh);
  EXPECT_TRUE(s.navMesh->hasData());
  engine::NavMeshHit hit;
  EXPECT_TRUE(
      engine::NavMesh::SamplePosition(Vector3(0, 0, 5), 0.5f, engine::NavMesh::AllAreas, hit));
  // z 12 is 2 units from either bank and the search radius is 0.5, so a hit could only come from
  // the water itself.
  EXPECT_FALSE(
      engine::NavMesh::SamplePosition(Vector3(0, -0.35f, 12), 0.5f, engine::NavMesh::AllAreas, hit))
      << "the water is not walkable";
  s.Clear();
  // Clear has to drop the section's surface and also take its data out of the global queries: the
  // same point that was found above must no longer be.
  EXPECT_FALSE(s.navMesh);
  EXPECT_FALSE(
      engine::NavMesh::SamplePosition(Vector3(0, 0, 5), 0.5f, engine::NavMesh::AllAreas, hit));
  s.Clear();  // nothing without a surface
}

TEST_F(SectionTest, FinalMomentumUsesTheRunOutEndZone) {
  SetFeature(game::ABFeatures::FEAT_FINAL_MOMENTUM, true);
  Section& s = Clone();
  ASSERT_TRUE(s.Setup(*coreDef, false, false, 3));
  EXPECT_TRUE(s.FinalGenerator);
  // The flag is switched between the two setups, which shows that the end zone is chosen per Setup
  // and not fixed when the scene is built.
  SetFeature(game::ABFeatures::FEAT_FINAL_MOMENTUM, false);
  Section& plain = Clone();
  ASSERT_TRUE(plain.Setup(*coreDef, false, false, 3));
  EXPECT_FALSE(plain.FinalGenerator);
}

TEST_F(SectionTest, MissingZonesFailTheSetup) {
  // Only the start template is taken away; one missing zone is enough for Setup to return false
  // and log the error.
  coreDef->startPrefab.Reset();
  Section& s = Clone();
  EXPECT_FALSE(s.Setup(*coreDef, false, false, 3));
  EXPECT_TRUE(log_.ContainsSubstring(engine::LogLevel::Error, "has no start or end zone template"));
}

TEST_F(SectionTest, RandomObjectsMoveAwayFromEachOther) {
  coreDef->randomBoostMinDists = 3.0f;
  Section& s = Clone();
  ASSERT_TRUE(s.Setup(*coreDef, false, false, 3));
  game::RandomlyPlacedObject onGround;  // maxDistFromGround 0: stays on the drawn point
  game::SeededRandom random(5);
  const Vector3 drawn(1.0f, 0.0f, 5.0f);
  EXPECT_EQ(s.MoveAway(random, drawn, onGround, {}), drawn);
  // The other object is 8 units away, beyond the minimum of 3, so the drawn point is accepted
  // unchanged. The next call puts it only 0.5 away.
  EXPECT_EQ(s.MoveAway(random, drawn, onGround, {Vector3(9.0f, 0.0f, 5.0f)}), drawn);
  // Emptied here so that the message checked below can only come from the next call.
  log_.Clear();
  EXPECT_EQ(s.MoveAway(random, drawn, onGround, {Vector3(1.5f, 0.0f, 5.0f)}), drawn)
      << "too near another one: 500 attempts fail and it stays";
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "Failed to move away random object"));

  const auto tris = engine::NavMesh::CalculateTriangulation();
  // Three indices make one triangle, the least needed to draw a point from.
  ASSERT_GE(tris.indices.size(), 3u);
  for (int i = 0; i < 50; ++i) {
    const Vector3 p = Section::GetRandomPointOnNavMesh(random, tris);
    EXPECT_EQ(p.y, 0.0f);
  }
}

}  // namespace
