/*
 * Checks how local position, rotation and scale combine along a chain of parents into world
 * values, and what re-parenting does to pose, order and active state. The tests create their
 * transforms as game objects in the fixture's scene, change them through the setters and compare
 * the results with values worked by hand or by glm. World matrices and rotations are cached, so
 * several tests read a value before changing something above it: only a value that has been read
 * can go stale.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/math/Quat.h"
#include "support/EngineFixture.h"

namespace {

using engine::Transform;
using engine::Vector3;
using engine::Quat::Euler;

// The tolerance is absolute and per component, leaving room for the float error of sines and
// cosines. A NaN component fails as well.
void ExpectNear(const Vector3& got, const Vector3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class TransformTest : public sbtest::EngineTest {
 protected:
  Transform& Make(const char* name, Transform* parent = nullptr) {
    return scene().CreateGameObject(name, parent).transform();
  }
};

TEST_F(TransformTest, ChildWorldPoseComposesParentTranslationRotationScale) {
  Transform& parent = Make("P");
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalRotation(Euler(0, 90, 0));  // +z turns to +x
  parent.SetLocalScale({2, 2, 2});
  Transform& child = Make("C", &parent);
  child.SetLocalPosition({0, 1, 1});
  // Local (0,1,1) scaled by 2 -> (0,2,2); yaw 90 maps +z to +x -> (2,2,0); plus (10,0,0).
  ExpectNear(child.position(), {12, 2, 0});
  // The child has no rotation of its own, so its forward is the parent's yaw alone.
  ExpectNear(child.forward(), {1, 0, 0});
  ExpectNear(parent.TransformPoint({0, 0, 1}), {12, 0, 0});
  // The inverse undoes the steps in reverse: (12,2,0) minus (10,0,0) is (2,2,0), the yaw turned
  // back gives (0,2,2), and halving gives (0,1,1).
  ExpectNear(parent.InverseTransformPoint({12, 2, 0}), {0, 1, 1});
  // A direction is only rotated and keeps its length of 1, while a vector is also scaled, to 2.
  // Neither picks up the parent's position.
  ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(parent.TransformVector({0, 0, 1}), {2, 0, 0});
  ExpectNear(child.lossyScale(), {2, 2, 2});
}

// The matrix is translate * rotate * scale whatever the scale; a position that is not finite
// spreads over the whole matrix rather than hiding in its last column.
TEST_F(TransformTest, MatrixIsTranslateRotateScaleAndCarriesANonFinitePositionEverywhere) {
  Transform& t = Make("T");
  t.SetLocalPosition({1, 2, 3});
  t.SetLocalRotation(Euler(30, 45, 10));
  // An uneven, partly negative scale together with a rotation makes the order of the factors
  // matter, so a swapped product would show.
  t.SetLocalScale({2, 0.5f, -3});
  const engine::Matrix4x4 want = glm::translate(engine::Matrix4x4(1.0f), Vector3(1, 2, 3)) *
                                 glm::mat4_cast(t.localRotation()) *
                                 glm::scale(engine::Matrix4x4(1.0f), Vector3(2, 0.5f, -3));
  for (int c = 0; c < 4; ++c) {
    // glm stores matrices by column, so the first index is the column and the second the row.
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(t.localToWorldMatrix()[c][r], want[c][r], 1e-6f);
  }
  ExpectNear(t.TransformPoint({1, 1, 1}), Vector3(want * engine::Vector4(1, 1, 1, 1)));

  t.SetLocalPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
  // Zero times NaN is NaN, so a full matrix product carries the bad position into the first three
  // columns too. Writing the position straight into the last column would leave those finite.
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isnan(t.localToWorldMatrix()[c][0])) << c;
  // Only x was set to NaN, yet y must be NaN as well.
  EXPECT_TRUE(std::isnan(t.position().y));
}

// The world-to-local matrix is kept between uses; every kind of change above or at the
// transform must still show in it.
TEST_F(TransformTest, InverseFollowsEveryChangeOfTheChain) {
  Transform& top = Make("Top");
  Transform& mid = Make("Mid", &top);
  Transform& other = Make("Other");
  other.SetPosition({0, 0, 100});
  const Vector3 p(1, 2, 3);
  // Compares the kept inverse with one that glm computes from the current matrix, then sends the
  // point there and back. The trace names the step, since each call fails on the same lines.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    ExpectNear(mid.InverseTransformPoint(p),
               Vector3(glm::inverse(mid.localToWorldMatrix()) * engine::Vector4(p, 1.0f)));
    ExpectNear(mid.TransformPoint(mid.InverseTransformPoint(p)), p);
  };
  check("fresh");
  // Nothing changed since the last check, so this one covers reuse of the kept inverse.
  check("again, unchanged");
  top.SetLocalPosition({5, 0, 0});
  check("parent moved");
  mid.SetLocalRotation(Euler(0, 90, 0));
  check("own rotation");
  top.SetLocalScale({2, 1, 1});
  check("parent scaled");
  top.SetLocalRotation(Euler(0, 0, 30));
  (void)mid.position();  // the matrix is clean again before the inverse is asked for
  check("parent turned, matrix read since");
  // Keeping the local values moves the world pose to the new parent, 100 along z, so an inverse
  // kept from the old chain would be far off.
  mid.SetParent(&other, false);
  check("re-parented");
  other.Translate({0, 1, 0}, true);
  check("new parent moved");
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
  Transform& parent = Make("P");
  parent.SetPosition({5, 0, 0});
  Transform& a = Make("A");
  a.SetPosition({1, 2, 3});
  // With true the world pose stays and the local position is solved for: (1,2,3) minus the
  // parent's (5,0,0) is (-4,2,3).
  a.SetParent(&parent, true);
  ExpectNear(a.position(), {1, 2, 3});
  ExpectNear(a.localPosition(), {-4, 2, 3});

  Transform& b = Make("B");
  b.SetLocalPosition({1, 2, 3});
  // With false the local values stay and the world position moves instead: 5 + 1 = 6 on x.
  b.SetParent(&parent, false);
  ExpectNear(b.localPosition(), {1, 2, 3});
  ExpectNear(b.position(), {6, 2, 3});

  // A null parent makes the transform a root, and keeping the world pose leaves it at (6,2,3).
  b.SetParent(nullptr, true);
  ExpectNear(b.position(), {6, 2, 3});
  EXPECT_EQ(b.parent(), nullptr);
}

TEST_F(TransformTest, MovingAParentMovesChildrenAndBumpsTheirVersion) {
  Transform& parent = Make("P");
  Transform& child = Make("C", &parent);
  child.SetLocalPosition({0, 0, 1});
  (void)child.position();
  // The position was read just before, so the child is up to date and a higher version afterwards
  // can only come from the parent's move.
  const auto before = child.version();
  parent.SetPosition({0, 5, 0});
  EXPECT_GT(child.version(), before);
  ExpectNear(child.position(), {0, 5, 1});
}

// World rotations are cached like the matrices; each kind of change reaches the cached values
// of descendants, also when only one of the two was read since the last change.
TEST_F(TransformTest, CachedWorldRotationFollowsEveryChangeAbove) {
  Transform& grand = Make("G");
  Transform& parent = Make("P", &grand);
  Transform& child = Make("C", &parent);
  // This first read fills the cache with the unturned rotation, which the changes below must
  // replace.
  ExpectNear(child.forward(), {0, 0, 1});

  grand.SetLocalRotation(Euler(0, 90, 0));
  ExpectNear(child.forward(), {1, 0, 0});

  (void)child.position();  // the matrix is read, the rotation not
  parent.SetLocalRotation(Euler(0, 90, 0));
  (void)child.position();
  // The two yaws of 90 add up to 180, turning +z to -z.
  ExpectNear(child.forward(), {0, 0, -1});

  (void)child.forward();  // the rotation is read, the matrix not
  // With the grandparent's turn taken back, only the parent's yaw of 90 is left.
  grand.SetLocalRotation(Euler(0, 0, 0));
  ExpectNear(child.position(), {0, 0, 0});
  ExpectNear(child.forward(), {1, 0, 0});

  Transform& turned = Make("T");
  turned.SetRotation(Euler(0, 180, 0));
  // The parent keeps its local yaw of 90 under one of 180, which makes 270 and points the child at
  // -x.
  parent.SetParent(&turned, false);
  ExpectNear(child.forward(), {-1, 0, 0});
  parent.SetParent(nullptr, false);
  ExpectNear(child.forward(), {1, 0, 0});
  // The world yaw is set to -90 under a parent at 90, so the local yaw becomes -180 and the local
  // forward is -z.
  child.SetRotation(Euler(0, -90, 0));
  ExpectNear(child.forward(), {-1, 0, 0});
  ExpectNear(child.localRotation() * Vector3(0, 0, 1), {0, 0, -1});
}

TEST_F(TransformTest, CannotParentUnderOwnDescendant) {
  Transform& a = Make("A");
  Transform& b = Make("B", &a);
  b.SetParent(&a);
  // This link would close a loop, and a walk up the parents would never end. It is refused with a
  // logged error, and a stays a root.
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_TRUE(log_.ContainsSubstring(engine::LogLevel::Error, "under its own descendant"));
}

TEST_F(TransformTest, SiblingOrderAndLookups) {
  Transform& root = Make("Root");
  Transform& a = Make("A", &root);
  Transform& b = Make("B", &root);
  Transform& c = Make("C", &root);
  EXPECT_EQ(b.GetSiblingIndex(), 1);
  // The order is now C, A, B.
  c.SetAsFirstSibling();
  EXPECT_EQ(&root.GetChild(0), &c);
  EXPECT_EQ(&root.GetChild(1), &a);
  // The last of three siblings has index 2, so 5 acts as 2 and the order becomes C, B, A.
  a.SetSiblingIndex(5);  // clamped to the end
  EXPECT_EQ(&root.GetChild(2), &a);
  // An index past the end throws, whereas Find() reports an unknown name with null.
  EXPECT_THROW(root.GetChild(3), std::out_of_range);
  EXPECT_EQ(root.Find("B"), &b);
  EXPECT_EQ(root.Find("Missing"), nullptr);
  EXPECT_TRUE(b.IsChildOf(root));
  EXPECT_FALSE(root.IsChildOf(b));
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDeactivatesInHierarchy) {
  Transform& off = Make("Off");
  off.gameObject().SetActive(false);
  Transform& t = Make("T");
  t.SetParent(&off);
  // The object's own flag is untouched by the parent. Only the state in the hierarchy follows the
  // ancestors, so it recovers once the object is a root again.
  EXPECT_TRUE(t.gameObject().activeSelf());
  EXPECT_FALSE(t.gameObject().activeInHierarchy());
  t.SetParent(nullptr);
  EXPECT_TRUE(t.gameObject().activeInHierarchy());
}

TEST_F(TransformTest, RotateAndLookAt) {
  Transform& t = Make("T");
  t.Rotate({0, 45, 0});
  // Turns accumulate: 45 + 45 takes +z to +x.
  t.Rotate({0, 45, 0});
  ExpectNear(t.forward(), {1, 0, 0});
  t.SetPosition({0, 0, 0});
  t.LookAt({0, 0, -10});
  ExpectNear(t.forward(), {0, 0, -1});
  // Forward is -z after LookAt, so 2 along it ends at z = -2.
  t.Translate({0, 0, 2});  // in its own space: along its forward
  ExpectNear(t.position(), {0, 0, -2});
}

}  // namespace
