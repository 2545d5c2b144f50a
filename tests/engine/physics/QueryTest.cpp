// Ray casts, sphere and capsule checks, overlaps and layer masks.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/math/Quat.h"
#include "engine/physics/LayerMask.h"

namespace {

using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Vector3;

// These tests place a few shapes at known coordinates and ask the static Physics queries about
// them, with expected distances worked out from sizes and centres. A recurring concern is when a
// change becomes visible: transform moves wait for a step, SyncTransforms or the automatic sync,
// while enabling a collider or teleporting a body is expected to show at once. The last test drops
// hand-picked places and compares different kinds of query with each other while the scene changes
// at random.
class QueryTest : public sbtest::PhysicsTest {};

TEST_F(QueryTest, RayDownHitsGroundAtItsDistanceWithUpNormal) {
  // The slab is centred at z 90 and is 200 long, so it spans z -10 to 190 with its top at y 0. A
  // ray from y 2.5 therefore travels exactly 2.5.
  engine::BoxCollider& ground = Ground();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 2.5f, 40}, {0, -1, 0}, hit, 10.0f));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 3.0f, 1e-5f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_EQ(hit.collider.Get(), &ground);
  EXPECT_FALSE(hit.isTrigger);
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_EQ(hit.transform(), &ground.transform());

  EXPECT_FALSE(Physics::Raycast({3, 2.5f, 40}, {0, -1, 0}, hit, 2.4f)) << "beyond maxDistance";
  EXPECT_FALSE(Physics::Raycast({3, 2.5f, 40}, {0, 1, 0}, hit)) << "pointing away";
  EXPECT_FALSE(Physics::Raycast({3, 2.5f, 400}, {0, -1, 0}, hit)) << "past the ground's end";
  EXPECT_FALSE(Physics::Raycast({3, 2.5f, 40}, {0, 0, 0}, hit)) << "zero direction";
  EXPECT_TRUE(Physics::Raycast({3, 2.5f, 40}, {0, -7, 0}, hit)) << "direction needs no normalising";
  // The distance is in world units, not in multiples of the direction's length: with a direction
  // of length 7 it is still 2.5.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
}

TEST_F(QueryTest, TriggerIsSkippedOrHitAsAsked) {
  Ground();
  // The zone's top is at y 2, so from y 5 the ray meets it after 3 and the ground after 5. The
  // distance alone tells which one was hit.
  engine::BoxCollider& zone = Box("Zone", {0, 1, 10}, {4, 2, 4}, 0, true);
  const Vector3 from(0, 5, 10), down(0, -1, 0);
  RaycastHit hit;

  ASSERT_TRUE(
      Physics::Raycast(from, down, hit, 10, Physics::kAllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "Ground");
  EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);

  ASSERT_TRUE(
      Physics::Raycast(from, down, hit, 10, Physics::kAllLayers, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider.Get(), &zone);
  EXPECT_TRUE(hit.isTrigger);
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);

  // Changes the global default for queries that don't say how to treat triggers; the fixture's
  // destructor resets the settings, so later tests don't inherit it.
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast(from, down, hit));
  EXPECT_EQ(hit.collider->name(), "Ground") << "UseGlobal follows queriesHitTriggers";
  // The sphere's bottom is at y 0.5, clear of the ground, so the zone is the only thing it can
  // find. Passing Collide overrides the global setting.
  EXPECT_FALSE(Physics::CheckSphere({0, 1, 10}, 0.5f));
  EXPECT_TRUE(Physics::CheckSphere({0, 1, 10}, 0.5f, Physics::kAllLayers,
                                   QueryTriggerInteraction::Collide));
}

TEST_F(QueryTest, RaycastNonAllocReturnsNearestHitsFirstWithinCapacity) {
  Ground();
  // Plates are centred at y 1, 2 and 3 and are 0.1 thick, and they are created lowest first. The
  // order of creation is thus the reverse of the order along the ray, and the results can't come
  // out sorted by chance.
  for (int i = 0; i < 3; ++i) Box("Plate" + std::to_string(i), {0, 1.0f + i, 0}, {2, 0.1f, 2});
  const engine::Ray ray({0, 10, 0}, {0, -1, 0});

  std::array<RaycastHit, 8> hits;
  ASSERT_EQ(Physics::RaycastNonAlloc(ray, hits, 20.0f), 4);
  EXPECT_EQ(hits[0].collider->name(), "Plate2");
  EXPECT_EQ(hits[1].collider->name(), "Plate1");
  EXPECT_EQ(hits[2].collider->name(), "Plate0");
  EXPECT_EQ(hits[3].collider->name(), "Ground");
  for (int i = 1; i < 4; ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
  // The top plate's upper face is at 3 + 0.05, which leaves 6.95 from the ray's start at y 10.
  EXPECT_NEAR(hits[0].distance, 10.0f - 3.05f, 1e-4f);

  std::array<RaycastHit, 2> two;
  // With four hits and room for two, the nearest two must be the ones kept, not whichever two were
  // found first.
  ASSERT_EQ(Physics::RaycastNonAlloc(ray, two, 20.0f), 2);
  EXPECT_EQ(two[0].collider->name(), "Plate2");
  EXPECT_EQ(two[1].collider->name(), "Plate1");
  EXPECT_EQ(Physics::RaycastNonAlloc(ray, std::span<RaycastHit>(), 20.0f), 0);
  // The top plate is 6.95 away and the next one 7.95, so a reach of 7 falls between them.
  EXPECT_EQ(Physics::RaycastNonAlloc(ray, hits, 7.0f), 1) << "only the top plate is in reach";
}

TEST_F(QueryTest, CapsuleCheckFindsLedgeAndNotAir) {
  Ground();
  Box("Ledge", {0, 0.5f, 20}, {6, 1, 2});  // top at y = 1, front face at z = 19
  const float r = 0.25f;
  struct Case {
    const char* what;
    Vector3 start, end;
    bool expected;
  } cases[] = {
      {"probe down onto the ledge top", {0, 1.5f, 20}, {0, 0.9f, 20}, true},
      {"probe just above the ledge", {0, 2.5f, 20}, {0, 1.3f, 20}, false},
      {"probe in the air before the ledge", {0, 2.0f, 18.5f}, {0, 0.5f, 18.5f}, false},
      {"probe touching the ledge's face", {0, 2.0f, 18.9f}, {0, 0.5f, 18.9f}, true},
      {"degenerate capsule is a sphere", {0, 1.1f, 20}, {0, 1.1f, 20}, true},
  };
  // Every bit is set, so the ground counts as well as the ledge. The probe in the air has to clear
  // both: its lower end reaches down to y 0.25 and its front to z 18.75, short of the face at 19.
  const int ledgeOnly = ~0;
  for (const Case& c : cases) {
    // The radius extends past both end points. A probe ending at y 1.3 reaches down to 1.05 and
    // misses the top at 1, while one ending at 0.9 has its end point inside the ledge.
    EXPECT_EQ(Physics::CheckCapsule(c.start, c.end, r, ledgeOnly), c.expected) << c.what;
  }
  EXPECT_FALSE(Physics::CheckCapsule({0, 1.5f, 20}, {0, 0.9f, 20}, -1.0f)) << "negative radius";
}

// Probes just short of and just into each kind of shape, turned and far from the origin:
// spheres and capsules against spheres, capsules and boxes.
TEST_F(QueryTest, ProbesFindShapesFromAHairInsideAndMissThemAHairOutside) {
  // The three targets stand 10 apart along z, far more than any probe reaches, so a hit can only
  // come from the target being tested.
  const Vector3 at(120, 3, 80);
  engine::SphereCollider& ball = Sphere("Ball", at, 0.5f);
  engine::GameObject& poleObject = Object("Pole", at + Vector3(0, 0, 10));
  auto& pole = poleObject.AddComponent<engine::CapsuleCollider>();
  pole.radius = 0.3f;
  pole.height = 2.6f;  // axis from x -1 to 1 once laid along x
  pole.direction = 0;
  poleObject.transform().SetRotation(engine::Quat::Euler(0, 0, 30));  // tilted up by 30 degrees
  engine::BoxCollider& crate = Box("Crate", at + Vector3(0, 0, 20), {2, 2, 2});
  crate.transform().SetRotation(engine::Quat::Euler(0, 45, 0));

  // The shapes' own axes turned the same way as the shapes, so the surface points and normals
  // below follow the rotation instead of being typed in as numbers.
  const Vector3 tilt = engine::Quat::Euler(0, 0, 30) * Vector3(1, 0, 0);
  const Vector3 poleNormal = engine::Quat::Euler(0, 0, 30) * Vector3(0, 1, 0);
  const Vector3 crateFace = engine::Quat::Euler(0, 45, 0) * Vector3(1, 0, 0);
  const Vector3 crateCorner = engine::Quat::Euler(0, 45, 0) * Vector3(1, 1, 1);
  struct Target {
    const char* what;
    engine::Collider* collider;
    Vector3 surface;  // a point on its surface
    Vector3 normal;   // the outward normal there
  };
  const Target targets[] = {
      {"ball", &ball, at + Vector3(0, 0.5f, 0), {0, 1, 0}},
      {"pole's side", &pole, at + Vector3(0, 0, 10) + tilt * 0.5f + poleNormal * 0.3f, poleNormal},
      {"pole's end", &pole, at + Vector3(0, 0, 10) + tilt * 1.3f, tilt},
      {"crate's face", &crate, at + Vector3(0, 0, 20) + crateFace, crateFace},
      // Box edges are rounded by the collision margin: the corner's probe goes near the
      // rounding's middle rather than the sharp corner.
      {"crate's corner", &crate, at + Vector3(0, 0, 20) + crateCorner * 0.98f,
       glm::normalize(crateCorner)},
  };
  for (const Target& t : targets) {
    for (const float gap : {0.01f, -0.01f}) {
      const bool expected = gap < 0.0f;
      const float r = 0.2f;
      // The probe's centre sits its radius plus the gap away from the surface. With a radius of
      // 0.2 that is 0.21 for the miss and 0.19 for the hit, a difference of two hundredths in all.
      const Vector3 centre = t.surface + t.normal * (r + gap);
      EXPECT_EQ(Physics::CheckSphere(centre, r), expected) << t.what << ", sphere, gap " << gap;
      // A capsule reaching out away from the target, its near end as deep as the sphere.
      const Vector3 far = centre + t.normal * 1.5f;
      EXPECT_EQ(Physics::CheckCapsule(centre, far, r), expected)
          << t.what << ", capsule, gap " << gap;
      // A yes from the checks doesn't say what was touched, so the overlap confirms that it was
      // this target and nothing else.
      if (expected) {
        const auto found = Physics::OverlapSphere(centre, r);
        ASSERT_EQ(found.size(), 1u) << t.what;
        EXPECT_EQ(found[0].Get(), t.collider) << t.what;
      }
    }
  }
}

TEST_F(QueryTest, SphereChecksAndOverlapsSeeEachColliderOnce) {
  engine::BoxCollider& ground = Ground();
  engine::BoxCollider& crate = Box("Crate", {1, 0.5f, 0}, {1, 1, 1});
  // The crate begins at x 0.5 and the sphere reaches only 0.2, so these two checks are about the
  // ground alone.
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.2f)) << "sphere half in the ground";
  EXPECT_FALSE(Physics::CheckSphere({0, 0.3f, 0}, 0.2f)) << "sphere just above it";

  // This sphere reaches x 0.7, into the crate, and y -0.2, into the ground. The order of the
  // results is not fixed, so either one is accepted.
  auto found = Physics::OverlapSphere({0.4f, 0.1f, 0}, 0.3f);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_TRUE((found[0] == &ground && found[1] == &crate) ||
              (found[0] == &crate && found[1] == &ground));

  std::array<engine::Ref<engine::Collider>, 1> one;
  // Two colliders overlap but there is room for one: the return value counts the entries written,
  // not the colliders touched.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0.4f, 0.1f, 0}, 0.3f, one), 1);
  EXPECT_TRUE(one[0]);
  EXPECT_TRUE(Physics::OverlapSphere({0, 5, 0}, 0.5f).empty());
}

TEST_F(QueryTest, LayerMasksExcludeOtherLayers) {
  engine::LayerMask::SetLayerName(8, "Ground");
  engine::LayerMask::SetLayerName(9, "Bridge");
  Ground(8);
  Box("Plank", {0, 0.05f, 5}, {1.2f, 0.1f, 0.6f}, 9);
  Box("Ignored", {0, 0.05f, 10}, {1.2f, 0.1f, 0.6f}, 2);  // "Ignore Raycast"
  const int ground = engine::LayerMask::GetMask({"Ground"});
  const int bridge = engine::LayerMask::GetMask({"Bridge"});
  const int both = engine::LayerMask::GetMask({"Ground", "Bridge"});
  EXPECT_EQ(ground, 1 << 8);
  EXPECT_EQ(both, (1 << 8) | (1 << 9));

  RaycastHit hit;
  // The plank lies on the ground at z 5 and is met first, so reaching the ground shows that the
  // mask lets the ray pass through the plank.
  ASSERT_TRUE(Physics::Raycast({0, 1, 5}, {0, -1, 0}, hit, 5, ground));
  EXPECT_EQ(hit.collider->name(), "Ground");
  ASSERT_TRUE(Physics::Raycast({0, 1, 5}, {0, -1, 0}, hit, 5, both));
  EXPECT_EQ(hit.collider->name(), "Plank");
  // The plank covers only z 4.7 to 5.3. At z 0 there is ground alone, which the bridge mask leaves
  // out.
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, hit, 5, bridge));
  EXPECT_TRUE(Physics::CheckSphere({0, 0.05f, 5}, 0.1f, bridge));
  EXPECT_FALSE(Physics::CheckSphere({0, 0.05f, 0}, 0.01f, bridge));
  ASSERT_TRUE(Physics::Raycast({0, 1, 10}, {0, -1, 0}, hit, 5));
  EXPECT_EQ(hit.collider->name(), "Ground") << "default mask skips Ignore Raycast";
  // Layer 2 is skipped only by the default mask; a mask that names it finds the box.
  EXPECT_EQ(Physics::OverlapSphere({0, 0.05f, 10}, 0.2f, 1 << 2).size(), 1u);
}

TEST_F(QueryTest, LayerNamesLookUpBothWaysAndUnknownNamesWarn) {
  EXPECT_EQ(engine::LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(engine::LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(engine::LayerMask::LayerToName(5), "UI");
  // The test above names layer 9 "Bridge", so this expects the layer names to be back at their
  // defaults when a test starts.
  EXPECT_EQ(engine::LayerMask::NameToLayer("Bridge"), -1);
  EXPECT_EQ(engine::LayerMask::LayerToName(40), "");
  engine::LayerMask::SetLayerName(12, "PathFindingPath");
  EXPECT_EQ(engine::LayerMask::NameToLayer("PathFindingPath"), 12);
  const std::vector<std::string> names{"PathFindingPath", "Grund"};
  // The unknown name adds no bits and only warns; the known name in the same list still counts.
  EXPECT_EQ(engine::LayerMask::GetMask(names), 1 << 12);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning,
                            "LayerMask.GetMask: there is no layer named 'Grund'"));
  engine::LayerMask::ResetLayerNames();
  EXPECT_EQ(engine::LayerMask::NameToLayer("PathFindingPath"), -1);
}

TEST_F(QueryTest, StaticColliderMovedByCodeIsHitAtItsNewPlace) {
  engine::BoxCollider& plate = Box("Plate", {0, 0, 0}, {1, 0.2f, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));

  plate.transform().SetPosition({5, 1, 0});
  // The plate has no Rigidbody, and its move is read by the step. Its top is then at y 1 + 0.1.
  Fixed();
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit)) << "old place is empty";
  ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.1f, 1e-4f);

  // Moving the parent moves it too; SyncTransforms makes it visible before the next step.
  engine::GameObject& holder = Object("Holder", {0, 0, 0});
  // The holder is still at the origin, unturned and unscaled, so attaching the plate leaves it at
  // (5, 1, 0). Moving the holder afterwards takes it to z 7.
  plate.transform().SetParent(&holder.transform());
  holder.transform().SetPosition({0, 0, 7});
  engine::Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({5, 5, 7}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider.Get(), &plate);

  // Scaling resizes it.
  holder.transform().SetLocalScale({4, 1, 1});
  // The scale acts on the child's offset as well as its size: the centre goes from x 5 to 20 and
  // the half width from 0.5 to 2. The ray at x 21.5 needs both to be right.
  Fixed();
  EXPECT_TRUE(Physics::Raycast({20.0f + 1.5f, 5, 7}, {0, -1, 0}, hit)) << "x now spans 20 +- 2";

  // With autoSyncTransforms queries see moves at once.
  engine::Physics::SetAutoSyncTransforms(true);
  // No step or SyncTransforms follows on purpose: the query itself has to bring the plate's new
  // place in.
  holder.transform().SetPosition({0, 0, -7});
  EXPECT_TRUE(Physics::Raycast({20, 5, -7}, {0, -1, 0}, hit));
}

// The same probe asked again with other masks, as the bridge builder does every step, sees
// every change made between the asks.
TEST_F(QueryTest, RepeatedProbeWithOtherMasksSeesChangesBetweenAsks) {
  Ground(8);
  // The plank's top is level with the ground's at y 0, so one sphere at the feet touches both and
  // the mask alone decides the answer.
  engine::BoxCollider& plank = Box("Plank", {0, -0.1f, 40}, {1.4f, 0.2f, 0.75f}, 9);
  const Vector3 feet(0, 0, 40), below(0, -1, 40);
  const int ground = 1 << 8, bridge = 1 << 9, runners = 1 << 10;
  Fixed();
  EXPECT_TRUE(Physics::CheckSphere(feet, 0.2f, ground));
  EXPECT_TRUE(Physics::CheckSphere(feet, 0.2f, bridge));
  // Nothing is on layer 10 yet. A result remembered for the same sphere under another mask would
  // wrongly say yes.
  EXPECT_FALSE(Physics::CheckSphere(feet, 0.2f, runners));
  EXPECT_TRUE(Physics::CheckCapsule(feet, below, 0.2f, bridge));

  // A plank brought in from elsewhere after the same probe missed it.
  const Vector3 elsewhere(3, 0, 40);
  // Asking first and missing matters: if that miss were kept for this place, the same question
  // after the move would still be answered with no.
  EXPECT_FALSE(Physics::CheckSphere(elsewhere, 0.2f, bridge));
  plank.transform().SetPosition({3, -0.1f, 40});
  Physics::SyncTransforms();
  EXPECT_TRUE(Physics::CheckSphere(elsewhere, 0.2f, bridge)) << "moved in";
  EXPECT_FALSE(Physics::CheckSphere(feet, 0.2f, bridge)) << "moved away";
  plank.transform().SetPosition({0, -0.1f, 40});
  Physics::SyncTransforms();
  EXPECT_TRUE(Physics::CheckSphere(feet, 0.2f, bridge)) << "moved back";
  // The same question twice with no change in between must give the same answer.
  EXPECT_TRUE(Physics::CheckSphere(feet, 0.2f, bridge));
  // Switching a collider off or on is expected to count in the very next query, with no step or
  // SyncTransforms in between, unlike the moves above.
  plank.SetEnabled(false);
  EXPECT_FALSE(Physics::CheckSphere(feet, 0.2f, bridge)) << "disabled";
  EXPECT_TRUE(Physics::CheckSphere(feet, 0.2f, ground));
  plank.SetEnabled(true);
  EXPECT_TRUE(Physics::CheckSphere(feet, 0.2f, bridge)) << "enabled again";

  // The ball starts 40 units from the probe, so the step takes it into the world without it being
  // near the feet.
  engine::SphereCollider& ball = Sphere("Ball", {0, 5, 0}, 0.3f);
  ball.gameObject().SetLayer(10);
  engine::Rigidbody& body = ball.gameObject().AddComponent<engine::Rigidbody>();
  Fixed();
  EXPECT_FALSE(Physics::CheckSphere(feet, 0.2f, runners));
  // Setting the position through the body needs no sync either. The ball's centre is 0.3 above the
  // probe's, less than the two radii together, 0.5.
  body.SetPosition({0, 0.3f, 40});
  EXPECT_TRUE(Physics::CheckSphere(feet, 0.2f, runners)) << "teleported onto the probe";
  EXPECT_TRUE(Physics::CheckSphere(feet, 0.2f, ground));
  Fixed();
  EXPECT_TRUE(Physics::CheckSphere(feet, 0.2f, runners)) << "after the step";
}

TEST_F(QueryTest, MirroredParentPlacesShapesWhereTheyAreDrawn) {
  engine::GameObject& section = Object("Section", {0, 0, 0});
  // A negative scale on one axis mirrors the space, which no rotation can express. The wall's yaw
  // has to be mirrored along with its position, or the shape would be turned the wrong way.
  section.transform().SetLocalScale({-1, 1, 1});
  engine::BoxCollider& wall = Box("Wall", {0, 0, 0}, {4, 1, 0.2f}, 0, false, &section.transform());
  wall.transform().SetLocalPosition({3, 0, 0});
  wall.transform().SetLocalEulerAngles({0, 30, 0});
  // Where the drawn box really is: the corners of its matrix.
  const engine::Matrix4x4& m = wall.transform().localToWorldMatrix();
  // Points on the wall's long axis, whose half length is 2: one is 0.1 inside the end, the other
  // 0.2 past it. The inner one is about 0.95 off the centre in z, so a wall turned the other way
  // would miss it.
  const Vector3 end = Vector3(m * engine::Vector4(1.9f, 0, 0, 1));
  const Vector3 beyond = Vector3(m * engine::Vector4(2.2f, 0, 0, 1));
  EXPECT_LT(end.x, 0.0f) << "the mirror puts it on the -x side";
  EXPECT_TRUE(Physics::CheckSphere(end, 0.05f));
  EXPECT_FALSE(Physics::CheckSphere(beyond, 0.05f));
}

TEST_F(QueryTest, QueriesWithoutWorldOrWithBadInputFindNothing) {
  RaycastHit hit;
  // No collider has been created in this test yet, so queries have to cope with there being no
  // world to ask.
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, hit)) << "no world yet";
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 1.0f));
  Ground();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Physics::Raycast({nan, 1, 0}, {0, -1, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, hit, nan));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, nan}, 1.0f));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, nan).empty());
  // Four calls had bad input but only three reports are expected: the two ray casts, one with a
  // NaN origin and one with a NaN distance, share one.
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 3u) << "one report per kind of query";
}

}  // namespace

// Yes/no checks and ray hit lists keep their own lists of the static colliders near the places
// they are asked about. They must agree with the overlap and nearest-hit queries, which walk
// the broadphase, whatever happens to the colliders between the asks: boxes moved, switched
// off and on, added and destroyed, bodies moved and stepped, and probes all over the course
// as well as again and again at a few places.
TEST_F(QueryTest, ChecksAndRayListsAgreeWithBroadphaseQueriesWhileCollidersChange) {
  // A fixed seed, so that a failing round comes back on the next run of the same build.
  uint32_t seed = 12345u;
  auto next = [&] {
    // The unsigned product wraps, which is well defined. The shift drops the low bits, since those
    // of such a generator repeat after short periods and the callers use remainders.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  auto uniform = [&](float lo, float hi) {
    // Steps of a ten-thousandth of the range; lo can come out, hi can't.
    return lo + (hi - lo) * static_cast<float>(next() % 10000u) / 10000.0f;
  };
  auto randomPoint = [&] { return Vector3(uniform(-6, 6), uniform(-1.5f, 2), uniform(0, 200)); };
  std::vector<engine::BoxCollider*> boxes;
  // Boxes have no Rigidbody and are spread over layers 8 and 9, so that single-layer masks see
  // only some of them.
  auto addBox = [&] {
    const Vector3 size(uniform(0.3f, 3), uniform(0.1f, 1), uniform(0.3f, 4));
    boxes.push_back(&Box("Box" + std::to_string(boxes.size()), randomPoint(), size,
                         8 + static_cast<int>(next() % 2u)));
  };
  for (int i = 0; i < 100; ++i) addBox();
  engine::Rigidbody& runner = Runner("Runner", {0, 0, 10});
  runner.gameObject().SetLayer(10);
  engine::Rigidbody& ball =
      Sphere("Ball", {1, 3, 12}, 0.4f).gameObject().AddComponent<engine::Rigidbody>();
  ball.gameObject().SetLayer(10);
  Fixed();

  const int masks[] = {1 << 8, 1 << 9, (1 << 8) | (1 << 9), 1 << 10, Physics::kAllLayers};
  // Places asked about again and again, with a little jitter. The runner starts at the first and
  // is later teleported near any of them, so bodies and boxes mix there.
  const Vector3 spots[] = {{0, 0, 10}, {2, 0.5f, 60}, {-3, 0, 150}};
  int asked = 0, found = 0, mismatches = 0;
  std::string first;
  for (int round = 0; round < 300; ++round) {
    switch (next() % 7u) {
      case 0: boxes[next() % boxes.size()]->transform().SetPosition(randomPoint()); break;
      case 1: {
        engine::BoxCollider& box = *boxes[next() % boxes.size()];
        box.SetEnabled(!box.enabled());
        break;
      }
      case 2: addBox(); break;
      case 3:
        // Keeps at least 40 boxes in the list, so there is always something to find and picking by
        // remainder never divides by zero.
        if (boxes.size() > 40) {
          const std::size_t k = next() % boxes.size();
          engine::DestroyImmediate(boxes[k]->gameObject());
          // The entry goes together with its object; a pointer left in the list would be picked by
          // a later round after the box is gone.
          boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(k));
        }
        break;
      case 4: Fixed(); break;
      case 5:
        runner.SetPosition(spots[next() % 3u] + Vector3(uniform(-1, 1), 0, uniform(-1, 1)));
        break;
      case 6: {  // past a few dozen bodies the checks walk the trees again
        engine::SphereCollider& extra = Sphere("Ball" + std::to_string(round), randomPoint(), 0.3f);
        // Layers 8 to 10, so that bodies also turn up under the masks that otherwise match only
        // boxes. These extra balls are never removed, and their number grows through the run.
        extra.gameObject().SetLayer(8 + static_cast<int>(next() % 3u));
        extra.gameObject().AddComponent<engine::Rigidbody>();
        break;
      }
    }
    // In about half the rounds moves are left unsynced when the probes start. The queries must
    // agree with each other then too, whichever places they use.
    if (next() % 2u == 0u) Physics::SyncTransforms();
    for (int probe = 0; probe < 8; ++probe) {
      const Vector3 at =
          probe < 4 ? spots[next() % 3u] + Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1))
                    : randomPoint();
      // The last probes are large ones, which walk the trees.
      const float radius = probe == 7 ? uniform(6.5f, 8.0f) : uniform(0.1f, 1.2f);
      // The last two probes cast long rays of 30 and the others short ones of 4.
      const float length = probe >= 6 ? 30.0f : 4.0f;
      const int mask = masks[next() % 5u];
      // Check and overlap get the same sphere and mask, so one must say yes exactly when the other
      // finds something.
      const bool check = Physics::CheckSphere(at, radius, mask, QueryTriggerInteraction::Ignore);
      const bool overlap =
          !Physics::OverlapSphere(at, radius, mask, QueryTriggerInteraction::Ignore).empty();
      const engine::Ray line(at, Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
      std::array<RaycastHit, 8> hits;
      const int n =
          Physics::RaycastNonAlloc(line, hits, length, mask, QueryTriggerInteraction::Ignore);
      RaycastHit nearest;
      const bool ray =
          Physics::Raycast(line, nearest, length, mask, QueryTriggerInteraction::Ignore);
      ++asked;
      found += overlap ? 1 : 0;
      // The distances are compared exactly, without a tolerance. Only the first hit is looked at,
      // so a list cut off at eight doesn't matter as long as it is sorted nearest first.
      if (check != overlap || (n > 0) != ray ||
          (ray && n > 0 && hits[0].distance != nearest.distance)) {
        // Keeps the details of the first mismatch only; later ones are just counted.
        if (mismatches++ == 0) {
          first = "round " + std::to_string(round) + " probe " + std::to_string(probe) + " check " +
                  std::to_string(check) + " overlap " + std::to_string(overlap) + " hits " +
                  std::to_string(n) + " nearest " + std::to_string(ray) + " " +
                  std::to_string(n > 0 ? hits[0].distance : -1) + " " +
                  std::to_string(ray ? nearest.distance : -1);
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "first at " << first;
  // Guards the test itself: with 300 rounds of 8 probes, between 240 and 2160 overlaps must find
  // something, otherwise the queries would agree merely by always giving the same answer.
  EXPECT_GT(found, asked / 10) << "the probes should often find something";
  EXPECT_LT(found, asked * 9 / 10) << "and often miss";
}
