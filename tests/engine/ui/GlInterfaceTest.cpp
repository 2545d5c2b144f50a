// The interface through the GL back end, against real pixels: a hidden window with a GL
// context (X under xvfb-run, or SDL's EGL "offscreen" driver), a camera's clear colour under
// a canvas. Skipped, with the reason, where no context can be made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/window/Window.h"
#include "support/HiddenGl.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace {

using engine::Color;
using engine::Vector2;

struct Pixel {
  int r, g, b;
};

class GlInterface : public sbtest::UiTest {
 protected:
  static constexpr int kWidth = 108, kHeight = 192;  // a tenth of the reference layout

  static void SetUpTestSuite() {
    skipReason_ = sbtest::OpenHiddenGl(kWidth, kHeight, window_, gl_);
  }
  static void TearDownTestSuite() { sbtest::CloseHiddenGl(window_, gl_); }

  void SetUp() override {
    if (gl_ == nullptr) GTEST_SKIP() << skipReason_;
    UiTest::SetUp();
    engine::Screen::SetSize(kWidth, kHeight);
    engine::RenderBackend::SetCurrent(gl_);
    auto& cam = scene().CreateGameObject("Camera").AddComponent<engine::Camera>();
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = Color(0, 0, 0, 1);
  }
  void TearDown() override {
    engine::RenderBackend::SetCurrent(nullptr);
    if (gl_ != nullptr) UiTest::TearDown();
  }

  void Frame() {
    Step();
    int w = 0, h = 0;
    ASSERT_TRUE(gl_->ReadPixels(w, h, pixels_));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
  }
  // Pixel (x, y) from the bottom-left.
  Pixel At(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    return {p[0], p[1], p[2]};
  }
  static void ExpectPixel(const Pixel& p, int r, int g, int b, int tolerance = 3) {
    EXPECT_NEAR(p.r, r, tolerance);
    EXPECT_NEAR(p.g, g, tolerance);
    EXPECT_NEAR(p.b, b, tolerance);
  }
  engine::Image& Fill(engine::Component& parent, Vector2 pos, Vector2 size, const Color& c) {
    auto& image = Box("image", parent, pos, size).gameObject().AddComponent<engine::Image>();
    image.color = c;
    return image;
  }

  std::vector<uint8_t> pixels_;
  static inline engine::Window* window_ = nullptr;
  static inline engine::RenderBackend* gl_ = nullptr;
  static inline const char* skipReason_ = "";
};

TEST_F(GlInterface, ImagesBlendOverTheFrameInTheirCanvasOrder) {
  engine::Canvas& canvas = MakeCanvas();
  // Canvas scale 0.1: a 500 x 500 unit panel is 50 x 50 pixels around the centre (54, 96).
  Fill(canvas, {0, 0}, {500, 500}, Color(1, 0, 0, 1));
  Fill(canvas, {0, 0}, {200, 200}, Color(0, 0, 1, 0.5f));
  Frame();
  ExpectPixel(At(54, 96), 128, 0, 128, 4);  // blue at half over red
  ExpectPixel(At(54 + 20, 96), 255, 0, 0);
  ExpectPixel(At(54 + 30, 96), 0, 0, 0);  // outside: the camera's clear colour
  EXPECT_GE(gl_->stats().overlayDrawCalls, 1);
}

TEST_F(GlInterface, AMaskScissorsItsChildrenAndAFadedGroupDims) {
  engine::Canvas& canvas = MakeCanvas();
  engine::Image& frame = Fill(canvas, {0, 0}, {400, 400}, Color(0.2f, 0.2f, 0.2f, 1));
  frame.gameObject().AddComponent<engine::Mask>().showMaskGraphic = false;
  Fill(frame, {300, 0}, {800, 200}, Color(0, 1, 0, 1));  // sticks out to the right
  auto& faded = Fill(canvas, {0, 600}, {200, 200}, Color(1, 1, 1, 1));
  faded.gameObject().AddComponent<engine::CanvasGroup>().alpha = 0.25f;
  Frame();
  ExpectPixel(At(54 + 15, 96), 0, 255, 0);  // inside the mask
  ExpectPixel(At(54 + 25, 96), 0, 0, 0);    // clipped at the mask's edge (20 pixels)
  ExpectPixel(At(54 - 15, 96), 0, 0, 0);    // the mask's own graphic is hidden
  ExpectPixel(At(54, 96 + 60), 64, 64, 64, 4);
}

TEST_F(GlInterface, TextDrawsOpaqueGlyphsWithItsOutline) {
  engine::Canvas& canvas = MakeCanvas();
  canvas.scaleFactor = 1.0f;
  canvas.GetComponent<engine::CanvasScaler>()->uiScaleMode =
      engine::CanvasScaler::ScaleMode::ConstantPixelSize;
  auto& label = Box("label", canvas, {0, 0}, {100, 60}).gameObject().AddComponent<engine::Text>();
  label.fontSize = 48;
  label.fontStyle = engine::FontStyle::Bold;
  label.alignment = engine::TextAnchor::MiddleCenter;
  label.color = Color(1, 1, 0, 1);
  label.outlineWidth = 3;
  label.outlineColor = Color(0, 0, 1, 1);
  label.SetText("I");
  Frame();
  // The stem of the bold I is solid yellow at the centre; its outline is blue beside it.
  ExpectPixel(At(54, 96), 255, 255, 0, 8);
  bool outline = false;
  for (int x = 54; x < 54 + 20; ++x) {
    const Pixel p = At(x, 96);
    outline = outline || (p.b > 200 && p.r < 60);
  }
  EXPECT_TRUE(outline);
}

// Two cameras share one texture, each in its own half; raw images show the whole texture and
// only its right half (uvRect), drawn in the frame those cameras drew in.
TEST_F(GlInterface, RawImagesShowWhatCamerasDrewIntoTheirTexture) {
  auto target = std::make_unique<engine::RenderTexture>(16, 8, "Halves");
  auto tile = [&](float x, const Color& c) {
    auto& cam = scene().CreateGameObject("TileCamera").AddComponent<engine::Camera>();
    cam.targetTexture = target.get();
    cam.rect = {x, 0.0f, 0.5f, 1.0f};
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = c;
    return &cam;
  };
  tile(0.0f, Color(1, 0, 0, 1));
  engine::Camera* right = tile(0.5f, Color(0, 0, 1, 1));
  EXPECT_EQ(right->pixelWidth(), 8);
  EXPECT_FLOAT_EQ(right->aspect(), 1.0f);  // the tile's, not the screen's
  EXPECT_NE(engine::Camera::main(), right);

  engine::Canvas& canvas = MakeCanvas();
  // Canvas scale 0.1: 400 x 400 units are 40 x 40 pixels.
  auto& whole = Box("whole", canvas, {0, 400}, {400, 400}).gameObject().AddComponent<engine::RawImage>();
  whole.texture = target.get();
  auto& half = Box("half", canvas, {0, -400}, {400, 400}).gameObject().AddComponent<engine::RawImage>();
  half.texture = target.get();
  half.uvRect = {0.5f, 0.0f, 0.5f, 1.0f};
  Frame();
  ExpectPixel(At(54 - 12, 96 + 40), 255, 0, 0);
  ExpectPixel(At(54 + 12, 96 + 40), 0, 0, 255);
  ExpectPixel(At(54 - 12, 96 - 40), 0, 0, 255);
  ExpectPixel(At(54 + 12, 96 - 40), 0, 0, 255);
  ExpectPixel(At(54 + 30, 96), 0, 0, 0);  // the screen camera's clear colour
}

}  // namespace
