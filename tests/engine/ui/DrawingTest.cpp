// What the interface draws, without a GPU: image meshes (filled gauges, nine-slice), and the
// overlay batch the null renderer receives (order, canvas groups, masks, batching).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Instantiate.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace {

using engine::Image;
using engine::Rect;
using engine::Vector2;

// The box around a mesh's vertices, and its area by triangles.
struct MeshExtent {
  Rect box;
  float area = 0.0f;
};
MeshExtent Extent(const engine::UiMesh& m) {
  MeshExtent e;
  if (m.vertices.empty()) return e;
  Vector2 lo(1e9f), hi(-1e9f);
  for (const auto& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  e.box = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vector2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                  c = m.vertices[m.indices[i + 2]].position;
    e.area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return e;
}

class DrawingTest : public sbtest::UiTest {
 protected:
  Image& MakeImage(engine::Component& parent, Vector2 position, Vector2 size) {
    return Box("image", parent, position, size).gameObject().AddComponent<Image>();
  }
  const engine::UiBatch& Frame() {
    Step();
    return scene().GetSystem<engine::RenderWorld>()->lastOverlay();
  }
};

TEST_F(DrawingTest, FilledImagesCoverTheirShareOfTheRectangle) {
  engine::Canvas& canvas = MakeCanvas();
  Image& gauge = MakeImage(canvas, {0, 0}, {200, 100});  // local rect (-100, -50, 200, 100)
  gauge.type = Image::Type::Filled;
  struct Case {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Rect box;
    float area;
  } cases[] = {
      {Image::FillMethod::Horizontal, 0, true, 0.25f, {-100, -50, 50, 100}, 5000},
      {Image::FillMethod::Horizontal, 1, true, 0.25f, {50, -50, 50, 100}, 5000},
      {Image::FillMethod::Vertical, 1, true, 0.5f, {-100, 0, 200, 50}, 10000},
      // Radial from the top, clockwise, a quarter: the top-right quadrant... of angle, which on
      // a 2:1 rectangle is the triangle fan from the centre to the top-right corner and down.
      {Image::FillMethod::Radial360, 2, true, 0.25f, {0, 0, 100, 50}, 5000},
      {Image::FillMethod::Radial360, 2, false, 0.25f, {-100, 0, 100, 50}, 5000},
      {Image::FillMethod::Radial360, 0, true, 0.5f, {-100, -50, 100, 100}, 10000},
      {Image::FillMethod::Radial360, 0, true, 1.0f, {-100, -50, 200, 100}, 20000},
      {Image::FillMethod::Radial360, 0, true, 0.0f, {}, 0},
  };
  for (const Case& c : cases) {
    gauge.fillMethod = c.method;
    gauge.fillOrigin = c.origin;
    gauge.fillClockwise = c.clockwise;
    gauge.fillAmount = c.amount;
    const MeshExtent e = Extent(gauge.UpdateMesh(1.0f));
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin "
                                    << c.origin << " amount " << c.amount);
    ExpectRect(e.box, c.box.x, c.box.y, c.box.width, c.box.height, 1e-2f);
    EXPECT_NEAR(e.area, c.area, 0.5f);
  }
  // A gauge fills smoothly: 1/8 of a turn is 1/8 of the area on a square.
  engine::RectTransform& square = *gauge.rectTransform();
  square.SetSizeDelta({100, 100});
  gauge.fillOrigin = 3;
  gauge.fillAmount = 0.125f;
  EXPECT_NEAR(Extent(gauge.UpdateMesh(1.0f)).area, 10000.0f / 8.0f, 0.5f);
}

TEST_F(DrawingTest, NineSlicedPanelsKeepTheirCornersAtAnySize) {
  engine::SpriteFactory::AddDefaultSprites(engine_.assets());
  auto* panel = engine_.assets().Find<engine::Sprite>("UI/Panel");
  ASSERT_NE(panel, nullptr);
  engine::Canvas& canvas = MakeCanvas();
  Image& image = MakeImage(canvas, {0, 0}, {600, 300});
  image.sprite = panel;
  image.type = Image::Type::Sliced;
  const engine::UiMesh& m = image.UpdateMesh(1.0f);
  ASSERT_EQ(m.vertices.size(), 9u * 4u);
  // The bottom-left corner quad is exactly the border, wherever the panel's size.
  const float b = panel->border.x;
  EXPECT_EQ(m.vertices[0].position, Vector2(-300, -150));
  EXPECT_EQ(m.vertices[2].position, Vector2(-300 + b, -150 + panel->border.y));
  EXPECT_NEAR(m.vertices[2].uv.x, b / panel->size().x, 1e-5f);
  // Smaller than its borders: the corners shrink together and nothing overlaps.
  image.rectTransform()->SetSizeDelta({60, 300});
  const MeshExtent e = Extent(image.UpdateMesh(1.0f));
  ExpectRect(e.box, -30, -150, 60, 300, 1e-3f);
  EXPECT_NEAR(e.area, 60.0f * 300.0f, 0.5f);
  // The generated panel is a white rounded shape: clear corners, solid middle.
  const engine::Texture2D& tex = *panel->texture;
  EXPECT_EQ(tex.GetPixel(0, 0).a, 0.0f);
  EXPECT_EQ(tex.GetPixel(tex.width() / 2, tex.height() / 2), engine::Color::white);
}

TEST_F(DrawingTest, CanvasesDrawInSortingOrderAndChildrenOverTheirParents) {
  engine::Canvas& top = MakeCanvas(10, "Top");
  engine::Canvas& bottom = MakeCanvas(-1, "Bottom");
  Image& a = MakeImage(bottom, {0, 0}, {100, 100});
  a.color = engine::Color::red;
  Image& b = MakeImage(a, {0, 0}, {50, 50});
  b.color = engine::Color::green;
  Image& c = MakeImage(top, {0, 0}, {10, 10});
  c.color = engine::Color::blue;
  const engine::UiBatch& batch = Frame();
  // One white texture and no clip: all in one draw call, in order red, green, blue.
  ASSERT_EQ(batch.commands.size(), 1u);
  ASSERT_EQ(batch.vertices.size(), 12u);
  EXPECT_EQ(batch.vertices[0].color, engine::Color::red);
  EXPECT_EQ(batch.vertices[4].color, engine::Color::green);
  EXPECT_EQ(batch.vertices[8].color, engine::Color::blue);
  EXPECT_EQ(batch.vertices[8].position, Vector2(535, 955));  // screen pixels
  EXPECT_EQ(scene().GetSystem<engine::RenderWorld>()->lastFrameStats().overlayDrawCalls, 1);
}

TEST_F(DrawingTest, CanvasGroupsFadeTheirBranchAndMasksClipIt) {
  engine::Canvas& canvas = MakeCanvas();
  Image& panel = MakeImage(canvas, {0, 0}, {400, 400});
  panel.color = {1, 1, 1, 0.5f};
  auto& group = panel.gameObject().AddComponent<engine::CanvasGroup>();
  group.alpha = 0.5f;
  auto& inner =
      MakeImage(panel, {0, 0}, {100, 100}).gameObject().AddComponent<engine::CanvasGroup>();
  inner.alpha = 0.5f;
  const engine::UiBatch& faded = Frame();
  ASSERT_EQ(faded.vertices.size(), 8u);
  EXPECT_FLOAT_EQ(faded.vertices[0].color.a, 0.25f);  // its own 0.5 x the group's 0.5
  EXPECT_FLOAT_EQ(faded.vertices[4].color.a, 0.25f);  // nested groups multiply
  group.alpha = 0.0f;
  EXPECT_TRUE(Frame().vertices.empty());  // nothing invisible is sent

  group.alpha = 1.0f;
  panel.gameObject().AddComponent<engine::Mask>().showMaskGraphic = false;
  MakeImage(panel, {0, 600}, {100, 100});  // entirely outside the mask: culled
  const engine::UiBatch& clipped = Frame();
  ASSERT_EQ(clipped.commands.size(), 1u);  // the inner image only, clipped
  ExpectRect(clipped.commands[0].clip, 340, 760, 400, 400);
  EXPECT_EQ(clipped.vertices.size(), 4u);
}

TEST_F(DrawingTest, DrawsBatchByTextureWhereNothingOverlapsAndGlyphsLandOnWholePixels) {
  engine::Screen::SetSize(540, 960);
  engine::Canvas& canvas = MakeCanvas();
  for (int i = 0; i < 3; ++i) {
    engine::RectTransform& row = Box("row", canvas, {0, 200.0f * i + 0.3f}, {800, 150});
    row.gameObject().AddComponent<Image>();
    auto& label =
        Box("label", row, {0.7f, 0}, {700, 100}).gameObject().AddComponent<engine::Text>();
    label.SetText("Niveau " + std::to_string(i + 1));
    label.alignment = engine::TextAnchor::MiddleCenter;
  }
  // Rows and labels alternate in the hierarchy, but only a label covers its own row: all
  // rows in one call, then all labels.
  const engine::UiBatch& batch = Frame();
  ASSERT_EQ(batch.commands.size(), 2u);
  EXPECT_EQ(batch.commands[0].texture, nullptr);
  EXPECT_NE(batch.commands[1].texture, nullptr);
  const auto& glyphs = batch.commands[1];
  for (uint32_t k = 0; k < glyphs.indexCount; ++k) {
    const auto& v = batch.vertices[batch.indices[glyphs.firstIndex + k]];
    EXPECT_FLOAT_EQ(v.position.x, std::round(v.position.x));
    EXPECT_FLOAT_EQ(v.position.y, std::round(v.position.y));
  }
  // A badge over the first label must stay on top of it: a third call after the glyphs.
  Image& badge = MakeImage(canvas, {0, 0}, {100, 100});
  badge.color = engine::Color::red;
  const engine::UiBatch& covered = Frame();
  ASSERT_EQ(covered.commands.size(), 3u);
  const auto& last = covered.commands.back();
  EXPECT_EQ(last.texture, nullptr);
  EXPECT_EQ(covered.vertices[covered.indices[last.firstIndex]].color, engine::Color::red);
}

}  // namespace

namespace {

class UiAnimationTest : public sbtest::UiTest {};

TEST_F(UiAnimationTest, AClipFadesACanvasGroupAndFillsAGaugeAsItPlays) {
  engine::RegisterAnimationTypes();
  engine::Canvas& canvas = MakeCanvas();
  engine::RectTransform& panel = Box("panel", canvas, {0, 0}, {400, 400});
  auto& group = panel.gameObject().AddComponent<engine::CanvasGroup>();
  auto& gauge = panel.gameObject().AddComponent<Image>();
  gauge.type = Image::Type::Filled;
  gauge.fillMethod = Image::FillMethod::Horizontal;

  engine::AnimationClip clip("Fade");
  clip.SetCurve("", "CanvasGroup", "alpha", engine::AnimationCurve::Linear(0, 1, 1, 0));
  clip.SetCurve("", "Image", "fillAmount", engine::AnimationCurve::Linear(0, 0, 1, 1));
  clip.SetCurve("", "RectTransform", "anchoredPosition.x",
                engine::AnimationCurve::Linear(0, 0, 1, 200));
  engine::AnimatorController controller("Panel");
  controller.AddState("Fade", &clip);
  panel.gameObject().AddComponent<engine::Animator>().runtimeAnimatorController = &controller;
  Step(30);  // half a second
  EXPECT_NEAR(group.alpha, 0.5f, 0.03f);
  EXPECT_NEAR(gauge.fillAmount, 0.5f, 0.03f);
  EXPECT_NEAR(panel.anchoredPosition().x, 100.0f, 6.0f);
  // What is drawn follows: the faded, half-filled gauge, moved right.
  const engine::UiBatch& batch = scene().GetSystem<engine::RenderWorld>()->lastOverlay();
  ASSERT_EQ(batch.vertices.size(), 4u);
  EXPECT_NEAR(batch.vertices[0].color.a, group.alpha, 1e-4f);
  EXPECT_NEAR(batch.vertices[2].position.x - batch.vertices[0].position.x, 400 * gauge.fillAmount,
              1e-2f);
}

}  // namespace
