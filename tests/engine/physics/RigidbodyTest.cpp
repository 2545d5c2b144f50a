// Bodies: falling and resting, forces, kinematic moves, constraints, compounds, determinism.

#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsFixture.h"
#include "engine/math/Quat.h"
#include "engine/physics/bullet/BulletMemory.h"

namespace {

using engine::ForceMode;
using engine::Physics;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Vector3;

class RigidbodyTest : public sbtest::PhysicsTest {};

TEST_F(RigidbodyTest, SphereDroppedOnBoxComesToRestOnTop) {
  Box("Table", {0, 0.5f, 0}, {4, 1, 4});
  engine::SphereCollider& ball = Sphere("Ball", {0.3f, 4, -0.2f}, 0.5f);
  Rigidbody& body = ball.gameObject().AddComponent<Rigidbody>();
  EXPECT_EQ(ball.attachedRigidbody(), &body);

  Fixed(25);  // 0.5 s: falling, not there yet
  EXPECT_LT(ball.transform().position().y, 4.0f - 0.5f * 9.81f * 0.25f + 0.1f);
  EXPECT_GT(ball.transform().position().y, 1.5f);
  Fixed(200);
  const Vector3 p = ball.transform().position();
  EXPECT_NEAR(p.y, 1.5f, 0.02f) << "table top 1 + radius 0.5";
  EXPECT_NEAR(p.x, 0.3f, 0.02f);
  EXPECT_NEAR(p.z, -0.2f, 0.02f);
  EXPECT_LT(glm::length(body.velocity()), 0.05f);
  Fixed(200);
  EXPECT_TRUE(body.IsSleeping());
  body.AddForce({0, 3, 0}, ForceMode::VelocityChange);
  EXPECT_FALSE(body.IsSleeping());
}

// Bodies that touch form one island: they fall asleep together and a push on one wakes the
// other at the next step, while a resting body elsewhere sleeps on. Static objects added
// between the bodies in the world take no part.
TEST_F(RigidbodyTest, TouchingBodiesSleepAndWakeTogether) {
  Box("Table", {0, 0.5f, 0}, {4, 1, 4});
  auto crate = [&](const std::string& name, const Vector3& at) -> Rigidbody& {
    Rigidbody& body = Box(name, at, {1, 1, 1}).gameObject().AddComponent<Rigidbody>();
    Box(name + "Marker", at + Vector3(0, 0, 20), {1, 1, 1});  // a static object in between
    return body;
  };
  Rigidbody& bottom = crate("Bottom", {0, 1.5f, 0});
  Box("FarTable", {10, 0.5f, 0}, {4, 1, 4});
  Rigidbody& far = crate("Far", {10, 1.5f, 0});
  Rigidbody& top = crate("Top", {0, 2.5f, 0});
  Fixed(400);
  ASSERT_TRUE(bottom.IsSleeping() && top.IsSleeping() && far.IsSleeping());
  EXPECT_NEAR(top.transform().position().y, 2.5f, 0.05f) << "resting on the bottom crate";

  bottom.AddForce({0.5f, 0, 0}, ForceMode::VelocityChange);
  Fixed();
  EXPECT_FALSE(bottom.IsSleeping());
  EXPECT_FALSE(top.IsSleeping()) << "woken with the crate it rests on";
  EXPECT_TRUE(far.IsSleeping()) << "on a table of its own";
}

// Bullet's blocks come from the pools, and every one it frees goes back: building and
// removing the same objects twice leaves as many blocks handed out as once.
TEST_F(RigidbodyTest, BulletBlocksComeFromThePoolsAndGoBack) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  Fixed();
  auto cycle = [&] {
    std::vector<engine::GameObject*> made;
    for (int i = 0; i < 12; ++i) {
      engine::BoxCollider& box = Box("Crate", {-6.0f + i, 0.6f + 0.3f * (i % 2), 0}, {1, 1, 1});
      if (i % 3 == 0) box.gameObject().AddComponent<Rigidbody>();
      made.push_back(&box.gameObject());
    }
    made.push_back(&Runner("Runner", {0, 0, 5}).gameObject());
    Fixed(30);
    const long busy = engine::bullet::PooledBlocksInUse();
    for (engine::GameObject* go : made) engine::DestroyImmediate(*go);
    Fixed();
    return busy;
  };
  const long before = engine::bullet::PooledBlocksInUse();
  const long busyFirst = cycle();
  const long afterFirst = engine::bullet::PooledBlocksInUse();
  EXPECT_GT(busyFirst, before + 13) << "each object's shape and collision object are pooled";
  const long busySecond = cycle();
  EXPECT_EQ(busySecond, busyFirst);
  EXPECT_EQ(engine::bullet::PooledBlocksInUse(), afterFirst);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirRules) {
  Physics::SetGravity({0, 0, 0});
  struct Case {
    ForceMode mode;
    Vector3 expected;  // velocity after one fixed step of 0.02 s, mass 2, force (4, 0, 0)
  } cases[] = {
      {ForceMode::Force, {4.0f / 2.0f * 0.02f, 0, 0}},
      {ForceMode::Acceleration, {4.0f * 0.02f, 0, 0}},
      {ForceMode::Impulse, {4.0f / 2.0f, 0, 0}},
      {ForceMode::VelocityChange, {4.0f, 0, 0}},
  };
  int i = 0;
  for (const Case& c : cases) {
    engine::SphereCollider& s = Sphere("Ball" + std::to_string(i), {10.0f * i, 0, 0}, 0.5f);
    Rigidbody& body = s.gameObject().AddComponent<Rigidbody>();
    body.mass = 2.0f;
    Fixed();
    body.AddForce({4, 0, 0}, c.mode);
    Fixed();
    EXPECT_NEAR(body.velocity().x, c.expected.x, 1e-4f) << "mode " << static_cast<int>(c.mode);
    ++i;
  }
}

TEST_F(RigidbodyTest, UseGravityDragAndGlobalGravity) {
  Rigidbody& floating = Sphere("Floating", {0, 10, 0}, 0.5f).gameObject().AddComponent<Rigidbody>();
  floating.useGravity = false;
  Rigidbody& falling = Sphere("Falling", {5, 10, 0}, 0.5f).gameObject().AddComponent<Rigidbody>();
  Rigidbody& dragged = Sphere("Dragged", {10, 10, 0}, 0.5f).gameObject().AddComponent<Rigidbody>();
  dragged.drag = 5.0f;
  Fixed(50);  // 1 s
  EXPECT_FLOAT_EQ(floating.transform().position().y, 10.0f);
  EXPECT_NEAR(falling.velocity().y, -9.81f, 0.01f);
  EXPECT_GT(dragged.velocity().y, -2.5f) << "terminal speed g / drag is about 2";
  EXPECT_LT(dragged.velocity().y, -1.5f);

  Physics::SetGravity({0, 9.81f, 0});
  Fixed(100);
  EXPECT_GT(falling.velocity().y, 0.0f);
  EXPECT_FLOAT_EQ(floating.transform().position().y, 10.0f);
}

TEST_F(RigidbodyTest, KinematicPlatformMovedByMovePositionCarriesRestingBody) {
  engine::BoxCollider& deck = Box("Platform", {0, 0, 0}, {4, 0.5f, 4});
  Rigidbody& platform = deck.gameObject().AddComponent<Rigidbody>();
  platform.isKinematic = true;
  engine::BoxCollider& crate = Box("Crate", {0, 0.75f, 0}, {1, 1, 1});
  Rigidbody& cargo = crate.gameObject().AddComponent<Rigidbody>();
  Fixed(30);  // settle
  const float restY = cargo.transform().position().y;
  EXPECT_NEAR(restY, 0.75f, 0.02f);

  const float speed = 1.0f;  // units per second along +x
  for (int i = 1; i <= 100; ++i) {
    platform.MovePosition({speed * 0.02f * i, 0, 0});
    Fixed();
  }
  EXPECT_NEAR(deck.transform().position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(platform.velocity().x, speed, 1e-3f) << "a kinematic move implies its velocity";
  const Vector3 carried = cargo.transform().position();
  EXPECT_GT(carried.x, 1.8f) << "the crate rode along";
  EXPECT_NEAR(carried.y, restY, 0.03f);

  // A teleport (setting its Transform) gives no velocity and drags nothing.
  deck.transform().SetPosition({2, 0, 3});
  Fixed();
  EXPECT_NEAR(platform.velocity().x, 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, MoveRotationTurnsKinematicBodyDuringTheNextStep) {
  engine::BoxCollider& paddle = Box("Paddle", {0, 0, 0}, {4, 0.2f, 0.2f});
  Rigidbody& body = paddle.gameObject().AddComponent<Rigidbody>();
  body.isKinematic = true;
  const engine::Quaternion turned = engine::Quat::Euler(0, 90, 0);
  body.MoveRotation(turned);
  EXPECT_GT(engine::Quat::Angle(body.rotation(), turned), 89.0f) << "not before the step";
  Fixed();
  EXPECT_LT(engine::Quat::Angle(paddle.transform().rotation(), turned), 0.01f);
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 1.8f}, 0.05f)) << "now lies along z";
  EXPECT_FALSE(Physics::CheckSphere({1.8f, 0, 0}, 0.05f));
}

TEST_F(RigidbodyTest, ABodyPlacedByItsTransformReportsAndKeepsThatPlaceBeforeTheNextStep) {
  Ground();
  engine::SphereCollider& ball = Sphere("Ball", {0, 0.5f, 0}, 0.5f);
  Rigidbody& body = ball.gameObject().AddComponent<Rigidbody>();
  body.useGravity = false;
  Fixed();  // the body exists in the world at its first place
  ball.transform().SetPositionAndRotation({4, 0.5f, -3}, engine::Quat::Euler(0, 30, 0));
  EXPECT_EQ(body.position(), Vector3(4, 0.5f, -3)) << "the body reports the new place at once";
  EXPECT_LT(engine::Quat::Angle(body.rotation(), engine::Quat::Euler(0, 30, 0)), 0.01f);
  // Turning the body before the step starts from the new place, not from the old one.
  body.MoveRotation(engine::Quat::Euler(0, 60, 0));
  Fixed();
  EXPECT_NEAR(glm::distance(ball.transform().position(), Vector3(4, 0.5f, -3)), 0.0f, 1e-4f);
  EXPECT_LT(engine::Quat::Angle(ball.transform().rotation(), engine::Quat::Euler(0, 60, 0)), 0.01f);
}

TEST_F(RigidbodyTest, FrozenAxesStayPut) {
  Box("Ramp", {0, 0, 0}, {10, 0.5f, 10})
      .transform()
      .SetEulerAngles({0, 0, 40});  // steeper than friction holds
  engine::BoxCollider& brick = Box("Brick", {0, 2, 0}, {1, 1, 1});
  Rigidbody& body = brick.gameObject().AddComponent<Rigidbody>();
  body.constraints = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ;
  body.SetVelocity({0, 0, 3});
  body.SetAngularVelocity({1, 1, 1});
  EXPECT_EQ(body.velocity().z, 0.0f);
  EXPECT_EQ(body.angularVelocity(), Vector3(0.0f));
  Fixed(100);
  EXPECT_LT(engine::Quat::Angle(brick.transform().rotation(), engine::Quaternion(1, 0, 0, 0)),
            0.01f)
      << "landing on the slope did not tip it";
  EXPECT_FLOAT_EQ(brick.transform().position().z, 0.0f);
  EXPECT_LT(brick.transform().position().x, -0.5f) << "it slid down the slope";
}

TEST_F(RigidbodyTest, ChildCollidersMoveWithTheBodyAsOneCompound) {
  engine::GameObject& cart = Object("Cart", {0, 5, 0});
  Rigidbody& body = cart.AddComponent<Rigidbody>();
  body.useGravity = false;
  engine::BoxCollider& left =
      Box("Left", {-1, 5, 0}, {0.5f, 0.5f, 0.5f}, 0, false, &cart.transform());
  engine::BoxCollider& right =
      Box("Right", {1, 5, 0}, {0.5f, 0.5f, 0.5f}, 0, false, &cart.transform());
  EXPECT_EQ(left.attachedRigidbody(), &body);
  EXPECT_EQ(right.attachedRigidbody(), &body);
  body.SetVelocity({0, 0, 2});
  Fixed(50);
  EXPECT_NEAR(cart.transform().position().z, 2.0f, 1e-3f);
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 10, 2}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider.Get(), &right) << "the compound's child that was hit";
  EXPECT_EQ(hit.rigidbody(), &body);
  EXPECT_EQ(hit.transform(), &cart.transform());
  EXPECT_FALSE(Physics::Raycast({0, 10, 2}, {0, -1, 0}, hit)) << "the gap between them";

  // Leaving the body: the collider becomes static where it is.
  right.transform().SetParent(nullptr);
  Fixed(10);
  EXPECT_EQ(right.attachedRigidbody(), nullptr);
  EXPECT_TRUE(Physics::Raycast({1, 10, 2}, {0, -1, 0}, hit));
  EXPECT_NEAR(cart.transform().position().z, 2.4f, 1e-3f);
  // Disabling the body leaves its colliders static too.
  body.SetEnabled(false);
  EXPECT_EQ(left.attachedRigidbody(), nullptr);
  EXPECT_TRUE(Physics::Raycast({-1, 10, 2.4f}, {0, -1, 0}, hit));
  body.SetEnabled(true);
  EXPECT_EQ(left.attachedRigidbody(), &body) << "and takes them back when enabled again";
  EXPECT_EQ(right.attachedRigidbody(), nullptr);
}

TEST_F(RigidbodyTest, CentreOfMassFollowsOffsetColliders) {
  // A body whose pivot is at its feet and whose shape sits above: it rests upright on it
  // rather than tipping over as it would around the pivot.
  Ground();
  Rigidbody& runner = Runner("Runner", {0, 0.5f, 0});
  runner.constraints = RigidbodyConstraints::None;
  Fixed(150);
  EXPECT_NEAR(runner.transform().position().y, 0.0f, 0.02f);
  EXPECT_LT(engine::Quat::Angle(runner.rotation(), engine::Quaternion(1, 0, 0, 0)), 1.0f);
  EXPECT_NEAR(runner.position().y, 0.0f, 0.02f) << "position() is the pivot's";
}

// Its own engines, one after the other (one Engine may exist at a time).
TEST(RigidbodyDeterminismTest, SameInputsGiveTheSamePoses) {
  engine::LogCapture quiet;
  auto run = [] {
    engine::Physics::ResetSettings();
    engine::Engine engine;
    engine::Scene& s = engine.scene();
    auto& ground = s.CreateGameObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().size = {20, 1, 20};
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i) {
      auto& go = s.CreateGameObject("Crate" + std::to_string(i));
      go.transform().SetPosition({0.3f * i, 1.0f + 1.1f * i, 0.1f * i});
      go.transform().SetEulerAngles({7.0f * i, 13.0f * i, 0});
      go.AddComponent<engine::BoxCollider>();
      bodies.push_back(&go.AddComponent<Rigidbody>());
    }
    bodies[0]->AddForce({3, 0, 1}, ForceMode::Impulse);
    engine.RunFrames(120, 1.0f / 60.0f);
    std::vector<float> poses;
    for (Rigidbody* b : bodies) {
      const Vector3 p = b->transform().position();
      const engine::Quaternion q = b->transform().rotation();
      poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return poses;
  };
  const std::vector<float> first = run();
  const std::vector<float> second = run();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  EXPECT_GT(first[7 * 5 + 1], 0.4f) << "the top crate landed on the others or the ground";
}

TEST_F(RigidbodyTest, LayerCollisionMatrixLetsBodiesPassThrough) {
  Ground(8);
  engine::SphereCollider& ghost = Sphere("Ghost", {0, 2, 0}, 0.5f);
  ghost.gameObject().SetLayer(9);
  ghost.gameObject().AddComponent<Rigidbody>();
  engine::SphereCollider& ball = Sphere("Ball", {3, 2, 0}, 0.5f);
  ball.gameObject().AddComponent<Rigidbody>();
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  Fixed(100);
  EXPECT_LT(ghost.transform().position().y, -5.0f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);

  ball.gameObject().SetLayer(9);  // a layer change re-filters the pairs it already has
  Fixed(50);
  EXPECT_LT(ball.transform().position().y, 0.0f);

  Physics::IgnoreLayerCollision(8, 9, false);
  ball.transform().SetPosition({3, 2, 0});
  ball.attachedRigidbody()->SetVelocity({0, 0, 0});
  Fixed(100);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, BadBodyInputIsRefusedWithoutSpreadingNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Ground();
  Rigidbody& body = Sphere("Ball", {0, 0.5f, 0}, 0.5f).gameObject().AddComponent<Rigidbody>();
  body.SetVelocity({nan, 0, 0});
  body.AddForce({0, nan, 0});
  body.MovePosition({0, 0, nan});
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                            "Rigidbody on 'Ball': velocity is not finite; ignored"));
  EXPECT_TRUE(
      log_.Contains(engine::LogLevel::Error, "Rigidbody on 'Ball': force is not finite; ignored"));
  body.mass = 0.0f;
  Fixed();
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                            "Rigidbody on 'Ball': mass 0 must be positive; keeping 1"));
  body.transform().SetPosition({nan, 1, 0});
  Fixed(10);
  EXPECT_TRUE(log_.ContainsSubstring(engine::LogLevel::Error,
                                     "Rigidbody on 'Ball': its Transform is not finite"));
  const Vector3 p = body.transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "pose restored";
  EXPECT_NEAR(p.y, 0.5f, 0.02f);
  for (const engine::LogEntry& e : log_.entries()) {
    if (e.level == engine::LogLevel::Error) {
      EXPECT_EQ(e.contextName, "Ball");
    }
  }
}

// A body of one collider, turned against the body or not, offset or not: queries find the
// collider where it is drawn after the body moved, also when the collider is turned later.
TEST_F(RigidbodyTest, SingleColliderBodiesAreHitWhereTheirColliderIs) {
  struct Case {
    const char* name;
    Vector3 offset;  // of the collider's object under the body
    float yaw;       // of the collider's object, degrees
  };
  for (const Case c : {Case{"plain", {0, 0, 0}, 0.0f}, Case{"offset", {0, 0, 2}, 0.0f},
                       Case{"turned", {0, 0, 0}, 90.0f}, Case{"both", {1, 0, 0}, 90.0f}}) {
    SCOPED_TRACE(c.name);
    engine::GameObject& root = Object("Plank", {0, 5, 0});
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.useGravity = false;
    engine::GameObject& part =
        Object("Board", root.transform().position() + c.offset, &root.transform());
    part.transform().SetLocalRotation(engine::Quat::Euler(0, c.yaw, 0));
    engine::BoxCollider& board = part.AddComponent<engine::BoxCollider>();
    board.size = {4, 0.2f, 0.5f};  // long along the collider's own x
    body.SetVelocity({10, 0, 0});
    Fixed(10);  // 2 units along x
    const Vector3 centre = Vector3(2, 5, 0) + c.offset;
    const Vector3 along = engine::Quat::Euler(0, c.yaw, 0) * Vector3(1.8f, 0, 0);
    const Vector3 across = engine::Quat::Euler(0, c.yaw, 0) * Vector3(0, 0, 0.5f);
    engine::RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(centre + along + Vector3(0, 3, 0), {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.Get(), &board);
    EXPECT_EQ(hit.rigidbody(), &body);
    EXPECT_FALSE(Physics::Raycast(centre + across + Vector3(0, 3, 0), {0, -1, 0}, hit));
    EXPECT_TRUE(Physics::CheckSphere(centre - along, 0.05f));
    EXPECT_FALSE(Physics::CheckSphere(centre - along - Vector3(2, 0, 0), 0.05f))
        << "not where it started";

    // Turning the collider on the moving body turns its shape.
    part.transform().SetLocalRotation(engine::Quat::Euler(0, c.yaw + 90.0f, 0));
    body.SetVelocity({0, 0, 0});
    Fixed();
    EXPECT_TRUE(Physics::CheckSphere(centre + across * 3.5f, 0.05f));
    EXPECT_FALSE(Physics::CheckSphere(centre + along, 0.05f));
    engine::DestroyImmediate(root);
  }
}

// Bodies that a step moved or that code moved between steps are found at their new place by
// the next query, and collide there in the next step.
TEST_F(RigidbodyTest, MovedBodiesAreFoundAtTheirNewPlace) {
  Ground();
  engine::SphereCollider& ball = Sphere("Ball", {0, 3, 0}, 0.25f);
  Rigidbody& falling = ball.gameObject().AddComponent<Rigidbody>();
  Fixed(10);  // 0.2 s: down about 0.2
  const float y = falling.position().y;
  ASSERT_LT(y, 2.85f);
  EXPECT_TRUE(Physics::CheckSphere({0, y - 0.2f, 0}, 0.01f));
  EXPECT_FALSE(Physics::CheckSphere({0, y + 0.3f, 0}, 0.01f)) << "inside it at the start";

  engine::BoxCollider& lift = Box("Lift", {5, 0.5f, 0}, {1, 1, 1});
  Rigidbody& kinematic = lift.gameObject().AddComponent<Rigidbody>();
  kinematic.isKinematic = true;
  kinematic.MovePosition({5, 0.5f, 6});
  Fixed();
  EXPECT_TRUE(Physics::CheckSphere({5, 0.5f, 6}, 0.01f));
  EXPECT_FALSE(Physics::CheckSphere({5, 0.5f, 0}, 0.01f));

  // A ball teleported above the lift lands on it, not on the ground beside it.
  falling.transform().SetPosition({5, 2, 6});
  Fixed(100);
  EXPECT_NEAR(falling.position().y, 1.25f, 0.02f);

  // Teleported by code, it and a trigger on a child of it (on a layer of its own) are found at
  // the new place before the next step, by queries that look for either.
  engine::SphereCollider& sensor = Sphere("Sensor", {5, 2.25f, 6}, 0.1f, &falling.transform());
  sensor.isTrigger = true;
  sensor.gameObject().SetLayer(5);
  Fixed();
  falling.SetPosition({-5, 4, 30});
  const auto triggers = engine::QueryTriggerInteraction::Collide;
  EXPECT_TRUE(Physics::CheckSphere({-5, 5, 30}, 0.01f, 1 << 5, triggers)) << "the sensor";
  EXPECT_TRUE(Physics::CheckSphere({-5, 4, 30}, 0.01f)) << "the ball";
  EXPECT_FALSE(Physics::CheckSphere({5, 1.25f, 6}, 0.01f)) << "where the ball was";
  EXPECT_FALSE(Physics::CheckSphere({5, 2.25f, 6}, 0.01f, 1 << 5, triggers)) << "the sensor was";
}

// A body made and then placed by its Transform before any step, as a spawned runner is put on
// its start slot; a query in between brings its new colliders into the world while the body
// itself still waits for the step to follow its Transform. Its colliders are taken at their
// place on the body, so once the body follows they are where its object is, not moved twice.
TEST_F(RigidbodyTest, CollidersOfABodyPlacedBeforeItsFirstStepStayOnIt) {
  Ground();
  Rigidbody& runner = Runner("Runner", {0, 0, 0});
  engine::SphereCollider& sensor = Sphere("Reach", {0, 0.8f, 0}, 0.5f, &runner.transform());
  sensor.isTrigger = true;
  sensor.gameObject().SetLayer(5);
  runner.transform().SetPosition({6, 0, -6});  // near the ground's end: moved twice is off it
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-3, 5, 20}, {0, -1, 0}, hit, 10.0f)) << "a query before the step";
  Fixed(60);
  EXPECT_NEAR(runner.position().y, 0.0f, 0.05f) << "it stands on the ground";
  EXPECT_NEAR(runner.position().x, 6.0f, 0.05f);
  EXPECT_NEAR(runner.position().z, -6.0f, 0.05f);
  EXPECT_TRUE(Physics::CheckSphere({6, 0.8f, -6}, 0.01f)) << "its capsule is on it";
  EXPECT_FALSE(Physics::CheckSphere({12, 0.8f, -12}, 0.01f)) << "not the move's length further";
  const auto triggers = engine::QueryTriggerInteraction::Collide;
  EXPECT_TRUE(Physics::CheckSphere({6, 0.8f, -6}, 0.01f, 1 << 5, triggers)) << "its trigger too";
  EXPECT_FALSE(Physics::CheckSphere({12, 0.8f, -12}, 0.01f, 1 << 5, triggers));
}

}  // namespace

namespace {

// A dynamic body moved by MovePosition is placed as its step starts, and its Transform with it:
// a body on an object below it, and a collider that code moved on it, are placed after it in
// that same step, at their new places.
TEST_F(RigidbodyTest, MovedBodyTakesWhatIsBelowItAlongInTheSameStep) {
  Physics::SetGravity({0, 0, 0});
  Rigidbody& outer = Runner("Outer", {0, 0, 0});
  engine::GameObject& inner = Object("Inner", {0, 3, 0}, &outer.transform());
  inner.AddComponent<engine::SphereCollider>().radius = 0.2f;
  inner.AddComponent<Rigidbody>().useGravity = false;
  engine::BoxCollider& arm =
      Box("Arm", {1, 1, 0}, {0.2f, 0.2f, 0.2f}, 0, false, &outer.transform());
  Fixed();

  outer.MovePosition({5, 0, 0});
  Fixed();
  EXPECT_NEAR(outer.position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(inner.transform().position().x, 5.0f, 1e-3f) << "a body below follows at once";
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({6, 5, 0}, {0, -1, 0}, hit, 10.0f));
  EXPECT_EQ(hit.collider.Get(), &arm);

  // The arm moved by code while the body moves: the arm ends where code put it on the body.
  outer.MovePosition({10, 0, 0});
  arm.transform().SetLocalPosition({-1, 1, 0});
  Fixed();
  ASSERT_TRUE(Physics::Raycast({9, 5, 0}, {0, -1, 0}, hit, 10.0f));
  EXPECT_EQ(hit.collider.Get(), &arm);
  EXPECT_FALSE(Physics::Raycast({11, 5, 0}, {0, -1, 0}, hit, 10.0f, 1 << 0) &&
               hit.collider.Get() == &arm);
}

}  // namespace

namespace {

// A moving body's colliders follow what code does to their objects, also to ones added later
// below a collider that had none, while the body's steps keep writing its Transform.
TEST_F(RigidbodyTest, CollidersBelowAMovingBodyFollowTheirObjects) {
  Physics::SetGravity({0, 0, 0});
  Rigidbody& body = Runner("Body", {0, 0, 0});
  engine::BoxCollider& arm = Box("Arm", {1, 1, 0}, {0.2f, 0.2f, 0.2f}, 0, false, &body.transform());
  body.SetVelocity({1, 0, 0});
  Fixed(5);
  engine::SphereCollider& hand = Sphere("Hand", {0, 0, 0}, 0.1f, &arm.transform());
  hand.transform().SetLocalPosition({0, 0, 1});
  Fixed(5);

  // A body below the arm moves with the arm too.
  engine::GameObject& weight = Object("Weight", {0, 0, 0}, &arm.transform());
  weight.transform().SetLocalPosition({0, 0, -1});
  weight.AddComponent<engine::SphereCollider>().radius = 0.1f;
  Rigidbody& weightBody = weight.AddComponent<Rigidbody>();
  weightBody.useGravity = false;
  Fixed(5);

  arm.transform().SetLocalPosition({1, 3, 0});
  Fixed();
  const Vector3 at = body.position();
  EXPECT_NEAR(weightBody.position().y, 3.0f, 0.01f);
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(at + Vector3(1, 5, 0), {0, -1, 0}, hit, 10.0f));
  EXPECT_EQ(hit.collider.Get(), &arm);
  EXPECT_NEAR(hit.point.y, 3.1f, 0.01f);
  ASSERT_TRUE(Physics::Raycast(at + Vector3(1, 5, 1), {0, -1, 0}, hit, 10.0f));
  EXPECT_EQ(hit.collider.Get(), &hand);
  EXPECT_NEAR(hit.point.y, 3.1f, 0.01f);
}

}  // namespace
