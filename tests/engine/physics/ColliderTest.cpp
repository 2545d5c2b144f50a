// Collider shapes: sizes under scale, invalid input, debug outlines.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::Physics;
using engine::Vector3;

// Each test builds colliders through the fixture's shorthands, then probes the world with small
// spheres placed just inside and just outside the expected surface. Field and transform edits made
// after a collider is in the world are followed by a fixed step before the next probe, since the
// step is what reads them. The invalid cases also depend on the fixture's log, which is cleared
// between cases so that the error count belongs to one object.
class ColliderTest : public sbtest::PhysicsTest {};

TEST_F(ColliderTest, ShapesFollowFieldsAndScale) {
  engine::CapsuleCollider& pole = Object("Pole", {0, 0, 0}).AddComponent<engine::CapsuleCollider>();
  pole.radius = 0.25f;
  pole.height = 3.0f;
  pole.direction = 0;  // along x: spans x -1.5..1.5
  pole.center = {0, 1, 0};
  pole.transform().SetLocalScale({2, 1, 1});  // now x -3..3, radius 0.25
  engine::WorldShape shape;
  ASSERT_TRUE(pole.GetWorldShape(shape));
  // halfHeight is the half length of the capsule's inner segment, without the caps. The x scale
  // doubles the height to 6, so half is 3, less the radius of 0.25 gives 2.75. The radius stays
  // 0.25 because y and z are not scaled.
  EXPECT_NEAR(shape.halfHeight, 3.0f - 0.25f, 1e-5f);
  EXPECT_NEAR(std::abs(shape.PointB().x), 2.75f, 1e-5f);
  const engine::Bounds b = pole.bounds();
  EXPECT_NEAR(b.max().x, 3.0f, 1e-5f);
  EXPECT_NEAR(b.max().y, 1.25f, 1e-5f);
  // Asked before any step has run. The near probe starts at x 2.85, inside the cap; the far one
  // starts at 3.05, past the end at 3.
  EXPECT_TRUE(Physics::CheckSphere({2.9f, 1, 0}, 0.05f));
  EXPECT_FALSE(Physics::CheckSphere({3.1f, 1, 0}, 0.05f));

  pole.radius = 0.5f;  // a field change is picked up by the next step
  // The probe's lowest point is y 1.43: above the old top at 1.25 and below the new one at 1.5, so
  // it hits only if the new radius is in use.
  Fixed();
  EXPECT_TRUE(Physics::CheckSphere({0, 1.45f, 0}, 0.02f));
}

TEST_F(ColliderTest, InvalidShapesAreLeftOutWithAnErrorUntilFixed) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(engine::GameObject&)> build;
    const char* message;
  } cases[] = {
      {"Flat",
       [](engine::GameObject& go) {
         go.AddComponent<engine::BoxCollider>().size = {1, 0, 1};
       },
       "BoxCollider on 'Flat': size (1, 0, 1) must be positive on every axis; it is left out of "
       "physics"},
      {"Negative",
       [](engine::GameObject& go) { go.AddComponent<engine::SphereCollider>().radius = -2; },
       "SphereCollider on 'Negative': radius -2 must be positive; it is left out of physics"},
      {"Squashed",
       [](engine::GameObject& go) {
         go.transform().SetLocalScale({1, 0, 1});
         go.AddComponent<engine::BoxCollider>();
       },
       "BoxCollider on 'Squashed': its Transform's scale (1, 0, 1) has a zero axis; it is left out "
       "of physics"},
      {"Lost",
       [nan](engine::GameObject& go) {
         go.transform().SetPosition({nan, 0, 0});
         go.AddComponent<engine::CapsuleCollider>();
       },
       "CapsuleCollider on 'Lost': its Transform is not finite (position (nan, nan, nan)); it is "
       "left out of physics"},
  };
  // Every case must give exactly one error that names its object, and must stay out of queries and
  // keep quiet through later steps.
  for (const Case& c : cases) {
    log_.Clear();
    engine::GameObject& go = scene().CreateGameObject(c.name);
    c.build(go);
    Fixed();  // fields set after AddComponent are read by the step
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, c.message)) << c.name;
    ASSERT_EQ(log_.Count(engine::LogLevel::Error), 1u) << c.name;
    EXPECT_EQ(log_.entries()[0].contextName, c.name);
    Fixed(3);
    // Writing the same position back marks the transform as changed without mending the shape, so
    // a report tied to changes alone would be logged a second time here.
    go.transform().SetPosition(go.transform().position());  // touched, still invalid
    Fixed();
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1u) << c.name << ": reported once";
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.4f)) << c.name;
    EXPECT_EQ(go.GetComponent<engine::Collider>()->attachedRigidbody(), nullptr);
    scene().DestroyImmediate(go);
  }

  // A collider goes in and out of the world as its input turns valid and invalid, with no need to
  // add the component again.
  engine::BoxCollider& box = Box("Fixed", {0, 0, 0}, {1, 0, 1});
  Fixed();
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f));
  box.size = {1, 1, 1};
  Fixed();
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f)) << "back in once valid";
  box.transform().SetPosition({0, nan, 0});
  Fixed();
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f)) << "out again, not at NaN";
}

TEST_F(ColliderTest, ClonedPrefabCollidesLikeTheOriginal) {
  engine::Scene assets("Assets", engine::Scene::Kind::Asset);
  engine::GameObject& prefab = assets.CreateGameObject("Plank");
  auto& box = prefab.AddComponent<engine::BoxCollider>();
  box.size = {1.2f, 0.1f, 0.6f};
  box.isTrigger = true;
  // Asked before Instantiate, while the only collider lives in the asset scene, so the test scene
  // has had no reason to create a world.
  EXPECT_EQ(scene().GetSystem<engine::PhysicsWorld>(), nullptr) << "templates never join a world";
  engine::GameObject& plank =
      engine::Instantiate(prefab, Vector3(0, 0.05f, 3), engine::Quaternion(1, 0, 0, 0));
  auto* clone = plank.GetComponent<engine::BoxCollider>();
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->isTrigger);
  // Collide is passed because the clone is a trigger. Half the width is 0.6: the first probe lies
  // inside it, and the second begins at x 0.63 and misses.
  EXPECT_TRUE(
      Physics::CheckSphere({0.55f, 0.05f, 3}, 0.02f, ~0, engine::QueryTriggerInteraction::Collide));
  EXPECT_FALSE(
      Physics::CheckSphere({0.65f, 0.05f, 3}, 0.02f, ~0, engine::QueryTriggerInteraction::Collide));
}

TEST_F(ColliderTest, DebugLinesOutlineEveryCollider) {
  Box("Crate", {1, 2, 3}, {2, 2, 2});
  std::vector<engine::DebugLine> lines;
  Physics::CollectDebugLines(lines);
  ASSERT_EQ(lines.size(), 12u) << "a box has twelve edges";
  for (const engine::DebugLine& line : lines) {
    for (const Vector3& p : {line.from, line.to}) {
      // Both ends of an edge are corners, so each coordinate is exactly one half size from the
      // centre (1, 2, 3).
      EXPECT_NEAR(std::abs(p.x - 1), 1.0f, 1e-4f);
      EXPECT_NEAR(std::abs(p.y - 2), 1.0f, 1e-4f);
      EXPECT_NEAR(std::abs(p.z - 3), 1.0f, 1e-4f);
    }
  }
  Sphere("Ball", {0, 5, 0}, 0.5f).gameObject().AddComponent<engine::Rigidbody>();
  Box("Zone", {0, 0, 9}, {1, 1, 1}, 0, true);
  lines.clear();
  Physics::CollectDebugLines(lines);
  // Crate and Zone give 12 lines each; the ball must add more than three of its own.
  EXPECT_GT(lines.size(), 24u + 3u);
  int green = 0;
  // Adds one for each line whose colour is strongly green and weakly red. Exactly 12 means the
  // zone's edges match, and neither the crate's nor the ball's do.
  for (const engine::DebugLine& line : lines) green += line.color.g > 0.8f && line.color.r < 0.5f;
  EXPECT_EQ(green, 12) << "the trigger's outline has its own colour";
}

}  // namespace
