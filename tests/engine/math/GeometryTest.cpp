/*
 * Checks rays, planes, boxes and rectangles against values worked by hand, with most weight on the
 * edge conventions. Ray directions and plane normals are normalised on construction, so distances
 * come out in world units. Boxes include their faces, while rectangles leave out their upper
 * edges.
 */
#include <gtest/gtest.h>

#include "engine/math/Geometry.h"
#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using test::VecNear;

TEST(RayTest, DirectionIsNormalisedSoPointsAreInWorldUnits) {
  // The direction has length 5 and is cut to 1; otherwise GetPoint(2) would land at z = 13 instead
  // of 5.
  const Ray ray(Vector3(1, 2, 3), Vector3(0, 0, 5));
  EXPECT_TRUE(VecNear(ray.direction, Vector3(0, 0, 1)));
  EXPECT_TRUE(VecNear(ray.GetPoint(2.0f), Vector3(1, 2, 5)));
  // A negative distance gives a point behind the origin.
  EXPECT_TRUE(VecNear(ray.GetPoint(-1.0f), Vector3(1, 2, 2)));
}

TEST(PlaneTest, ConstructionAndDistances) {
  // The normal of length 3 is normalised first. The distance is then minus the dot product of
  // normal and point, -2, and a point's signed distance is its own dot product plus that: 5 - 2 =
  // 3.
  const Plane floor(Vector3(0, 3, 0), Vector3(7, 2, -4));  // y = 2, facing up
  EXPECT_TRUE(VecNear(floor.normal, Vector3Up()));
  EXPECT_FLOAT_EQ(floor.distance, -2.0f);
  EXPECT_FLOAT_EQ(floor.GetDistanceToPoint(Vector3(5, 5, 5)), 3.0f);
  EXPECT_FLOAT_EQ(floor.GetDistanceToPoint(Vector3(0, 0, 0)), -2.0f);
  EXPECT_TRUE(floor.GetSide(Vector3(0, 2.5f, 0)));
  EXPECT_FALSE(floor.GetSide(Vector3(0, 1.5f, 0)));
  // The point lies 8 below the plane and moves along the normal only, so x and z stay.
  EXPECT_TRUE(VecNear(floor.ClosestPointOnPlane(Vector3(4, -6, 1)), Vector3(4, 2, 1)));

  // The (normal, d) form keeps d as given.
  const Plane p(Vector3(0, 0, 4), 6.0f);
  EXPECT_TRUE(VecNear(p.normal, Vector3Forward()));
  // Only the normal is scaled: 6 is not divided by the normal's length of 4.
  EXPECT_FLOAT_EQ(p.distance, 6.0f);
}

TEST(PlaneTest, Raycast) {
  const Plane floor(Vector3Up(), Vector3(0, 2, 0));
  float enter = -1.0f;

  EXPECT_TRUE(floor.Raycast(Ray(Vector3(0, 10, 0), Vector3Down()), enter));
  // The origin is at y = 10 and the plane at y = 2, so the hit is 8 along the ray.
  EXPECT_FLOAT_EQ(enter, 8.0f);

  // Slanted at 45 degrees: 8 down takes 8 * sqrt 2 along the ray.
  EXPECT_TRUE(floor.Raycast(Ray(Vector3(0, 10, 0), Vector3(1, -1, 0)), enter));
  EXPECT_NEAR(enter, 11.3137085f, 1e-4f);

  // From below, looking down: the plane is behind the ray.
  EXPECT_FALSE(floor.Raycast(Ray(Vector3(0, 0, 0), Vector3Down()), enter));
  // A miss still writes the distance, and a negative one tells that the plane lies behind the
  // origin.
  EXPECT_FLOAT_EQ(enter, -2.0f);

  // A ray parallel to the plane never meets it. The distance is set to 0, replacing the -2 of the
  // call before.
  EXPECT_FALSE(floor.Raycast(Ray(Vector3(0, 10, 0), Vector3Right()), enter));
  EXPECT_EQ(enter, 0.0f);
}

TEST(BoundsTest, ConstructorTakesTheFullSize) {
  const Bounds box(Vector3(1, 2, 3), Vector3(2, 4, 6));
  // Extents are half the size, so the box reaches from center - extents to center + extents.
  EXPECT_EQ(box.extents, Vector3(1, 2, 3));
  EXPECT_EQ(box.min(), Vector3(0, 0, 0));
  EXPECT_EQ(box.max(), Vector3(2, 4, 6));
  EXPECT_EQ(box.size(), Vector3(2, 4, 6));

  Bounds fromCorners;
  // The center is the mean of the corners, (-1 + 3) / 2 = 1 on x, and the extents are half their
  // difference.
  fromCorners.SetMinMax(Vector3(-1, 0, 2), Vector3(3, 2, 4));
  EXPECT_EQ(fromCorners.center, Vector3(1, 1, 3));
  EXPECT_EQ(fromCorners.extents, Vector3(2, 1, 1));
}

TEST(BoundsTest, ContainsIncludesTheFaces) {
  const Bounds box(Vector3(0), Vector3(2, 2, 2));
  EXPECT_TRUE(box.Contains(Vector3(0, 0, 0)));
  // A corner lies on three faces at once and still counts as inside.
  EXPECT_TRUE(box.Contains(Vector3(1, 1, 1)));
  EXPECT_TRUE(box.Contains(Vector3(-1, 0.5f, -1)));
  EXPECT_FALSE(box.Contains(Vector3(1.01f, 0, 0)));
  EXPECT_FALSE(box.Contains(Vector3(0, -1.01f, 0)));
  EXPECT_FALSE(box.Contains(Vector3(0, 0, 1.01f)));
}

TEST(BoundsTest, Encapsulate) {
  Bounds box(Vector3(1, 2, 3), Vector3(2, 4, 6));  // (0,0,0)..(2,4,6)
  // Only the sides the point lies beyond move: min x from 0 to -1 and max y from 4 to 5. The
  // center shifts with them.
  box.Encapsulate(Vector3(-1, 5, 3));
  EXPECT_EQ(box.min(), Vector3(-1, 0, 0));
  EXPECT_EQ(box.max(), Vector3(2, 5, 6));
  EXPECT_EQ(box.center, Vector3(0.5f, 2.5f, 3));

  box.Encapsulate(Vector3(0, 1, 1));  // already inside: unchanged
  EXPECT_EQ(box.min(), Vector3(-1, 0, 0));
  EXPECT_EQ(box.max(), Vector3(2, 5, 6));

  // Adding a box takes in both of its corners, so the lower and upper sides can grow in one call.
  box.Encapsulate(Bounds(Vector3(10, 0, 0), Vector3(2, 2, 2)));  // (9,-1,-1)..(11,1,1)
  EXPECT_EQ(box.min(), Vector3(-1, -1, -1));
  EXPECT_EQ(box.max(), Vector3(11, 5, 6));
}

TEST(BoundsTest, Intersects) {
  const Bounds box(Vector3(0), Vector3(2, 2, 2));  // -1..1
  struct Case {
    const char* name;
    Bounds other;
    bool expected;
  };
  // Boxes meet only if their ranges overlap on all three axes, so a gap on one is enough to part
  // them. Shared faces count: this box ends at x = 1, where the second case begins, while 2.1 - 1
  // = 1.1 leaves a gap.
  const Case cases[] = {
      {"overlapping", Bounds(Vector3(1.5f, 0, 0), Vector3(2, 2, 2)), true},
      {"touching faces", Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2)), true},
      {"inside", Bounds(Vector3(0.2f, 0.2f, 0.2f), Vector3(0.1f, 0.1f, 0.1f)), true},
      {"apart on x", Bounds(Vector3(2.1f, 0, 0), Vector3(2, 2, 2)), false},
      {"apart on y only", Bounds(Vector3(0, -3, 0), Vector3(2, 2, 2)), false},
      {"apart on z only", Bounds(Vector3(0.5f, 0.5f, 5), Vector3(2, 2, 2)), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box.Intersects(c.other), c.expected) << c.name;
    // The answer must not depend on which box is asked.
    EXPECT_EQ(c.other.Intersects(box), c.expected) << c.name << " (swapped)";
  }
}

TEST(RectTest, EdgesAndCenter) {
  // The fields are x, y, width, height, so xMax is 1 + 4 = 5.
  const Rect r{1, 2, 4, 3};
  EXPECT_EQ(r.xMin(), 1.0f);
  EXPECT_EQ(r.xMax(), 5.0f);
  EXPECT_EQ(r.yMin(), 2.0f);
  EXPECT_EQ(r.yMax(), 5.0f);
  EXPECT_EQ(r.center(), Vector2(3, 3.5f));
  EXPECT_EQ(r.position(), Vector2(1, 2));
  EXPECT_EQ(r.size(), Vector2(4, 3));

  // Here the last two arguments are the far corner, not a size: the width is 5 - 1 = 4.
  const Rect m = Rect::MinMaxRect(1, 2, 5, 5);
  EXPECT_EQ(m.x, 1.0f);
  EXPECT_EQ(m.y, 2.0f);
  EXPECT_EQ(m.width, 4.0f);
  EXPECT_EQ(m.height, 3.0f);
}

TEST(RectTest, ContainsIsHalfOpen) {
  const Rect r{1, 2, 4, 3};
  struct Case {
    Vector2 point;
    bool inside;
  };
  // The lower edges x = 1 and y = 2 belong to the rectangle, while the upper edges x = 5 and y = 5
  // do not.
  const Case cases[] = {
      {{1, 2}, true},  {{3, 3}, true},      {{4.99f, 4.99f}, true}, {{5, 3}, false},
      {{3, 5}, false}, {{0.99f, 3}, false}, {{3, 1.99f}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.Contains(c.point), c.inside) << test::ToString(c.point);
  }
  // Two rectangles sharing an edge never both claim a point on it.
  const Rect right{5, 2, 4, 3};
  EXPECT_FALSE(r.Contains(Vector2(5, 3)) && right.Contains(Vector2(5, 3)));
  EXPECT_TRUE(right.Contains(Vector2(5, 3)));
  // A negative width is not turned round: no x is both at least 1 and below 1 - 4 = -3, so the
  // rectangle contains nothing.
  EXPECT_FALSE((Rect{1, 2, -4, 3}).Contains(Vector2(0, 3)));
}

}  // namespace
}  // namespace engine
