// Rectangles: anchors, pivots, offsets and canvas scaling, as screen rectangles at the
// window sizes the game runs at; parenting and cloning keep what the layout says.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

// Checks where rectangles end up for given anchors, pivots and offsets, and what survives a new
// window size, a new parent or a clone. Two kinds of value are compared: layout values in canvas
// units, which stay put, and world rectangles in screen pixels, which follow the canvas scale.
// After a change of screen size or scaler setting, Step must run before results are read. Changes
// to the rectangles themselves are partly read back without a Step, to show that they count at
// once.
class RectTransformTest : public sbtest::UiTest {};

// One row of the table below, filled by position, so the order of the fields matters. `small` is
// half of `big` throughout, because the smaller screen gives a canvas scale of 0.5.
struct Placement {
  const char* what;
  Vector2 anchorMin, anchorMax, pivot, position, size;
  // Expected screen rectangles at 1080 x 1920 and at 540 x 960.
  Rect big, small;
};

TEST_F(RectTransformTest, AnchorsAndPivotsPlaceRectsAtEveryScreenSize) {
  // The first row, traced: the anchor is at (1080, 1920), the offset puts the pivot at (1060,
  // 1880), and taking off the full size gives (860, 1780). Where the anchors are apart, the size
  // is added to the span between them: 1080 - 100 = 980 in the stretched row.
  const Placement cases[] = {
      {"top-right corner, pivot at its corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-20, -40},
       {200, 100},
       {860, 1780, 200, 100},
       {430, 890, 100, 50}},
      {"bottom-left corner, centred pivot",
       {0, 0},
       {0, 0},
       {0.5f, 0.5f},
       {150, 100},
       {300, 200},
       {0, 0, 300, 200},
       {0, 0, 150, 100}},
      {"centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {400, 400},
       {340, 760, 400, 400},
       {170, 380, 200, 200}},
      {"stretched with 50-unit margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-100, -100},
       {50, 50, 980, 1820},
       {25, 25, 490, 910}},
      {"top band, full width, 300 tall",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, 0},
       {0, 300},
       {0, 1620, 1080, 300},
       {0, 810, 540, 150}},
  };
  engine::Canvas& canvas = MakeCanvas();
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform& rt =
        Element(c.what, canvas, c.anchorMin, c.anchorMax, c.position, c.size, c.pivot);
    // Set again for each case, since the previous one left the screen at 540 x 960.
    engine::Screen::SetSize(1080, 1920);
    Step();
    ExpectRect(rt.worldRect(), c.big.x, c.big.y, c.big.width, c.big.height);
    engine::Screen::SetSize(540, 960);
    Step();
    ExpectRect(rt.worldRect(), c.small.x, c.small.y, c.small.width, c.small.height);
    // The layout values themselves never change with the window.
    EXPECT_EQ(rt.anchoredPosition(), c.position);
    EXPECT_EQ(rt.sizeDelta(), c.size);
  }
}

// The scale blends the ratios of width and height to the reference: match 0 takes the width's, 1
// the height's. The blend is made on logarithms: ratios 0.5 and 2 average to 1, where a plain
// average would give 1.25.
TEST_F(RectTransformTest, CanvasScalerMatchesWidthOrHeightInLogSpace) {
  engine::Canvas& canvas = MakeCanvas();
  auto& scaler = *canvas.GetComponent<engine::CanvasScaler>();
  struct Case {
    int w, h;
    float match, scale;
  } cases[] = {
      {1080, 1920, 0.0f, 1.0f},
      {540, 960, 0.0f, 0.5f},
      {540, 960, 1.0f, 0.5f},
      {720, 1920, 0.0f, 720.0f / 1080.0f},
      {720, 1920, 1.0f, 1.0f},
      // Halving one way and doubling the other weigh alike: a half-way blend is 1.
      {540, 3840, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    scaler.matchWidthOrHeight = c.match;
    engine::Screen::SetSize(c.w, c.h);
    Step();
    EXPECT_NEAR(canvas.pixelScale(), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    // The canvas covers the screen exactly, in canvas units.
    const Rect r = canvas.rectTransform()->worldRect();
    ExpectRect(r, 0, 0, static_cast<float>(c.w), static_cast<float>(c.h), 1e-2f);
  }
}

// Expand takes the smaller of the two ratios and Shrink the larger. At 1280 x 720 these are 720 /
// 1920 = 0.375 and 1280 / 1080, about 1.185.
TEST_F(RectTransformTest, CanvasScalerExpandFitsTheReferenceShrinkCoversTheScreen) {
  engine::Canvas& canvas = MakeCanvas();
  auto& scaler = *canvas.GetComponent<engine::CanvasScaler>();
  using Mode = engine::CanvasScaler::ScreenMatchMode;
  struct Case {
    int w, h;
    Mode mode;
    float scale;
  } cases[] = {
      {540, 960, Mode::Expand, 0.5f},
      {1280, 720, Mode::Expand, 720.0f / 1920.0f},  // landscape: the height decides
      {720, 1920, Mode::Expand, 720.0f / 1080.0f},  // narrow: the width decides
      {1280, 720, Mode::Shrink, 1280.0f / 1080.0f},
  };
  for (const Case& c : cases) {
    scaler.screenMatchMode = c.mode;
    engine::Screen::SetSize(c.w, c.h);
    Step();
    EXPECT_NEAR(canvas.pixelScale(), c.scale, 1e-5f) << c.w << "x" << c.h;
    // Expand never leaves less room than the reference: 1280 x 720 at 0.375 is a canvas about 3413
    // x 1920 units. Shrink may, so it isn't held to this.
    if (c.mode == Mode::Expand) {
      const Rect r = canvas.rectTransform()->rect();
      EXPECT_GE(r.width, 1080.0f - 1e-2f);
      EXPECT_GE(r.height, 1920.0f - 1e-2f);
    }
  }
}

TEST_F(RectTransformTest, OffsetsMoveEdgesAndKeepTheOthers) {
  engine::Canvas& canvas = MakeCanvas();
  // The off-centre pivot makes the test stricter: a size change that didn't also correct the
  // position would shift the opposite edges.
  RectTransform& rt = Element("panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.25f, 0.75f});
  rt.SetOffsetMin({40, 60});
  rt.SetOffsetMax({-20, -100});
  Step();
  ExpectRect(rt.worldRect(), 40, 60, 1080 - 60, 1920 - 160);
  EXPECT_NEAR(rt.offsetMin().x, 40, 1e-4f);
  EXPECT_NEAR(rt.offsetMax().y, -100, 1e-4f);
  // The anchors stay a full canvas width apart, so a width of 500 means a size delta of 500 - 1080
  // = -580.
  rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
  EXPECT_NEAR(rt.rect().width, 500, 1e-4f);
  // Measured from the parent's top edge whatever the anchors were: the top lands at 1920 - 10 =
  // 1910 and the bottom at 1610.
  rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 300);
  Step();
  const Rect r = rt.worldRect();
  EXPECT_NEAR(r.yMax(), 1910, 1e-3f);
  EXPECT_NEAR(r.height, 300, 1e-3f);
}

TEST_F(RectTransformTest, MovingTheTransformItselfUpdatesTheAnchoredPosition) {
  engine::Canvas& canvas = MakeCanvas();
  RectTransform& rt = Element("label", canvas, {0, 1}, {0, 1}, {100, -100}, {50, 50});
  Step();
  // Code that places by the plain transform (world labels do) is honoured.
  rt.SetLocalPosition({-300, 500, 0});
  EXPECT_EQ(rt.anchoredPosition(), Vector2(240, -460));  // from the top-left anchor (-540, 960)
  Step();
  // The Step in between must not put the old anchored position back over the one set through the
  // transform.
  EXPECT_EQ(rt.localPosition(), engine::Vector3(-300, 500, 0));
  // This places the pivot, here the centre, so the 50-unit box starts 25 to the left of and below
  // the point.
  rt.SetPosition({10, 20, 0});  // world = screen pixels
  Step();
  ExpectRect(rt.worldRect(), -15, -5, 50, 50);
}

TEST_F(RectTransformTest, ReparentingKeepsAnchoredPositionOrScreenPlaceAsAsked) {
  engine::Canvas& canvas = MakeCanvas();
  // The two parents are the left and right halves of the canvas, 540 wide each, so an equal
  // anchored position differs by 540 on screen.
  RectTransform& left = Element("left", canvas, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
  RectTransform& right = Element("right", canvas, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0});
  RectTransform& item = Element("item", left, {0, 1}, {0, 1}, {50, -50}, {100, 100});
  Step();
  ExpectRect(item.worldRect(), 0, 1820, 100, 100);

  item.SetParent(&right, false);  // same place within the new parent
  Step();
  EXPECT_EQ(item.anchoredPosition(), Vector2(50, -50));
  ExpectRect(item.worldRect(), 540, 1820, 100, 100);

  // The pivot stays at x = 590 on screen. The left half starts at 0, so the anchored x has to
  // become 590 to hold it there.
  item.SetParent(&left, true);  // same place on screen
  Step();
  ExpectRect(item.worldRect(), 540, 1820, 100, 100);
  EXPECT_NEAR(item.anchoredPosition().x, 590, 1e-3f);
}

TEST_F(RectTransformTest, ClonesOfATemplateKeepTheirAnchoredPlaceUnderANewParent) {
  // The template lives in a scene of its own, so the clone crosses into the test's scene as well
  // as to a new parent.
  engine::Scene templates("Templates", engine::Scene::Kind::Asset);
  engine::GameObject& prefab = templates.CreateGameObject("Badge");
  auto& prt = prefab.AddComponent<RectTransform>();
  prt.SetAnchors({1, 1}, {1, 1});
  prt.SetAnchoredPosition({-60, -60});
  prt.SetSizeDelta({80, 80});

  engine::Canvas& canvas = MakeCanvas();
  // Centred on (200, 200), it covers 0 to 400 both ways. The clone's centre is then 60 in from
  // (400, 400), at (340, 340), and its corner at (300, 300).
  RectTransform& panel = Element("panel", canvas, {0, 0}, {0, 0}, {200, 200}, {400, 400});
  engine::GameObject& clone = engine::Instantiate(prefab, &panel.transform());
  Step();
  // The clone must have a RectTransform as its transform, not a plain one; the assert stops the
  // test before a null is used.
  auto* rt = dynamic_cast<RectTransform*>(&clone.transform());
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchoredPosition(), Vector2(-60, -60));
  ExpectRect(rt->worldRect(), 300, 300, 80, 80);  // the panel's top-right corner, inset
}

TEST_F(RectTransformTest, ARectIsUpToDateWithinTheFrameItChanged) {
  engine::Canvas& canvas = MakeCanvas();
  // Gives the canvas its size and scale. No Step may follow, or the checks below would no longer
  // cover reads within a frame.
  Step();
  RectTransform& parent = Box("parent", canvas, {0, 0}, {200, 200});
  RectTransform& child = Element("child", parent, {1, 1}, {1, 1}, {0, 0}, {10, 10});
  // No frame ran since: the corners are still right.
  ExpectRect(child.worldRect(), 635, 1055, 10, 10);
  // Only the parent is touched. Its right edge moves from 640 to 740, and the child anchored there
  // must follow by the same 100.
  parent.SetSizeDelta({400, 200});
  ExpectRect(child.worldRect(), 735, 1055, 10, 10);
}

}  // namespace
