// Both render quality levels on the GL back end against real pixels: each level's programs
// build and draw light, fog, water and particles alike; the high level's casters throw the
// sun's shadows, the low level's blob shadows darken what lies under them and nothing else;
// the low level draws the 3D view smaller under a full-size interface; a change of level takes
// effect at the next frame, and the low level's programs also run on an OpenGL ES context.
// Skipped where no GL context can be made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/UiBatch.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/window/Window.h"
#include "tests/engine/render/GlPixelTest.h"

namespace {

using engine::Color;
using engine::Material;
using engine::RenderQuality;

using sbtest::Pixel;

class GlQuality : public sbtest::GlPixelTest {
 protected:
  void TearDown() override {
    if (gl_ != nullptr) gl_->SetQuality(RenderQuality::High);
    GlPixelTest::TearDown();
  }
  static void ExpectNear(const Pixel& a, const Pixel& b, int tolerance) {
    EXPECT_NEAR(a.r, b.r, tolerance);
    EXPECT_NEAR(a.g, b.g, tolerance);
    EXPECT_NEAR(a.b, b.b, tolerance);
  }
  Material& Mat(const char* shader, const Color& color) {
    auto& m = Keep(std::make_unique<Material>(shader, shader));
    m.SetColor(color);
    return m;
  }
  engine::Light& Sun(const engine::Vector3& euler, float intensity) {
    engine::GameObject& sun = scene().CreateGameObject("Sun");
    sun.transform().SetRotation(engine::Quat::Euler(euler.x, euler.y, euler.z));
    auto& light = sun.AddComponent<engine::Light>();
    light.intensity = intensity;
    return light;
  }

};

class GlQualityLevel : public GlQuality, public ::testing::WithParamInterface<RenderQuality> {
 protected:
  void SetUp() override {
    GlQuality::SetUp();
    if (gl_ != nullptr) gl_->SetQuality(GetParam());
  }
};

// The floor of a sun straight down: lit at ambient 0.2 + sun 0.6; under a roof only ambient at
// the high level, while the low level, which draws no shadow map, leaves it lit; then fog
// half-way to its end turns a lit box half into the fog's colour.
TEST_P(GlQualityLevel, LightShadowAndFogShadeAsAtTheOtherLevel) {
  engine::Camera& cam = MakeCamera({0, 6, 0}, engine::Quat::Euler(90, 0, 0));
  cam.fieldOfView = 60.0f;
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  engine::RenderSettings& rs = engine::RenderSettings::Of(scene());
  rs.SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
  engine::Light& light = Sun({90, 0, 0}, 0.6f);
  light.shadowStrength = 1.0f;
  light.shadows = engine::LightShadows::Soft;  // one tap at the low level
  auto& floor = Keep(engine::MeshFactory::Box({20, 0.2f, 20}));
  MakeRenderer(floor, Mat("Lit", Color::white), {0, -0.1f, 0});
  auto& roof = Keep(engine::MeshFactory::Box({2, 0.2f, 2}));
  MakeRenderer(roof, Mat("Lit", Color::white), {-2.5f, 2.0f, 0});
  Frame();
  ExpectNear(At(0.8f, 0.5f), {204, 204, 204}, 4);
  const Pixel shade = At(0.5f - 1.6f / 6.93f, 0.45f);
  if (GetParam() == RenderQuality::High) {
    EXPECT_LT(shade.r, 120);  // ambient alone, softened towards the shadow's edge
    EXPECT_GT(shade.r, 30);
    EXPECT_GT(gl_->stats().shadowDrawCalls, 0);
  } else {
    ExpectNear(shade, {204, 204, 204}, 4);
    EXPECT_EQ(gl_->stats().shadowDrawCalls, 0);  // no blobs, no shadow pass at all
  }
  EXPECT_EQ(gl_->quality(), GetParam());

  rs.fog = true;
  rs.fogColor = Color(0, 0, 1);
  rs.fogStartDistance = 0.0f;
  rs.fogEndDistance = 12.0f;  // the floor is 6 below the camera: about half fogged
  Frame();
  for (float x : {0.5f, 0.8f}) {
    const Pixel fogged = At(x, 0.6f);
    EXPECT_NEAR(fogged.r, 102, 10) << x;
    EXPECT_NEAR(fogged.b, 230, 10) << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, GlQualityLevel,
                         ::testing::Values(RenderQuality::Low, RenderQuality::High),
                         [](const ::testing::TestParamInfo<RenderQuality>& level) {
                           return std::string(engine::RenderQualityName(level.param));
                         });

// Blob shadows, seen from above under a sun straight down (lit floor 204, ambient alone 51): at
// the low level the floor is dark under a blob at its height, lit beside it, half as dark under
// a blob raised half its fade distance, and the top of a box standing in a blob (above the
// blob's height) stays lit; one draw makes the blob map. The high level draws no blobs.
TEST_F(GlQuality, TheLowLevelDarkensTheGroundUnderBlobShadowsOnly) {
  engine::Camera& cam = MakeCamera({0, 6, 0}, engine::Quat::Euler(90, 0, 0));
  cam.fieldOfView = 60.0f;
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  engine::RenderSettings::Of(scene()).SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
  Sun({90, 0, 0}, 0.6f).shadowStrength = 1.0f;
  auto& floor = Keep(engine::MeshFactory::Box({20, 0.2f, 20}));
  MakeRenderer(floor, Mat("Lit", Color::white), {0, -0.1f, 0});
  // A figure: the blob on its root and a body below it (on a layer the camera does not see,
  // or the post standing in the third one).
  cam.cullingMask = ~(1 << 5);
  auto& post = Keep(engine::MeshFactory::Box({0.5f, 0.6f, 0.5f}));
  Material& white = Mat("Lit", Color::white);
  auto blob = [&](const engine::Vector3& at, bool seen = false) -> engine::BlobShadow& {
    engine::GameObject& go = scene().CreateGameObject("Figure");
    go.transform().SetPosition(at);
    auto& body = MakeRenderer(post, white, at + engine::Vector3(0, 0.3f, 0), &go.transform());
    if (!seen) {
      body.gameObject().SetLayer(5);
      body.shadowCastingMode = engine::ShadowCastingMode::Off;
    }
    auto& b = go.AddComponent<engine::BlobShadow>();
    b.radius = 0.8f;
    b.strength = 1.0f;
    b.fadeDistance = 4.0f;
    return b;
  };
  blob({1.5f, 0, -1.5f});
  blob({-1.5f, 2.0f, -1.5f});  // half its fade distance above the floor
  blob({1.5f, 0, 1.5f}, true);
  // World (x, z) on the floor to the frame: 6.93 units across, +z up the screen.
  auto floorAt = [&](float x, float z) { return At(0.5f + x / 6.93f, 0.5f + z / 6.93f); };
  const engine::Vector3 postTop = cam.WorldToViewportPoint({1.5f, 0.6f, 1.5f});

  gl_->SetQuality(RenderQuality::Low);
  Frame();
  EXPECT_LT(floorAt(1.5f, -1.5f).r, 90) << "under a blob on the floor";
  ExpectNear(floorAt(2.7f, -1.5f), {204, 204, 204}, 6);  // past its edge
  ExpectNear(floorAt(-1.5f, 1.5f), {204, 204, 204}, 4);  // no blob there
  const Pixel raised = floorAt(-1.5f, -1.5f);
  EXPECT_GT(raised.r, 100) << "a blob 2 above fades";
  EXPECT_LT(raised.r, 160);
  ExpectNear(At(postTop.x, postTop.y), {204, 204, 204}, 6);
  EXPECT_EQ(gl_->stats().shadowDrawCalls, 1);

  gl_->SetQuality(RenderQuality::High);
  Frame();
  ExpectNear(floorAt(1.5f, -1.5f), {204, 204, 204}, 4);
  ExpectNear(floorAt(-1.5f, -1.5f), {204, 204, 204}, 4);
}

// Water (lit per vertex at the low level, per pixel at the high one) and fogged additive
// particles come out alike at both levels, and not as the background.
TEST_F(GlQuality, WaterAndFoggedParticlesLookAlikeAtBothLevels) {
  engine::Camera& cam = MakeCamera({0, 4, -4}, engine::Quat::Euler(45, 0, 0));
  cam.fieldOfView = 60.0f;
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = Color(0.1f, 0.1f, 0.1f);
  Sun({50, 20, 0}, 1.0f);
  engine::RenderSettings& rs = engine::RenderSettings::Of(scene());
  rs.fog = true;
  rs.fogColor = Color(0.8f, 0.8f, 0.8f);
  rs.fogStartDistance = 0.0f;
  rs.fogEndDistance = 30.0f;
  auto& plane = Keep(engine::MeshFactory::Plane({12, 12}, 24, 24));
  MakeRenderer(plane, Mat("Lit/Water", Color(0.05f, 0.35f, 0.75f, 0.92f)), {0, 0, 2});
  // A red spark between the camera and the water, on the left.
  auto& spark = Keep(std::make_unique<Material>("Spark", "Particles/Additive"));
  engine::GameObject& fx = scene().CreateGameObject("Spark");
  fx.transform().SetPosition({-1.2f, 2.5f, -1.5f});
  auto& ps = fx.AddComponent<engine::ParticleSystem>();
  ps.playOnAwake = false;
  ps.Stop(false, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  ps.material = &spark;
  ps.startSpeed = 0.0f;
  ps.startLifetime = 100.0f;
  ps.startSize = 0.8f;
  ps.startColor = Color(0.8f, 0.0f, 0.0f, 1.0f);
  ps.shape = engine::ParticleSystemShapeType::Point;
  ps.Emit(1);

  Pixel water[2], sparkPx[2];
  for (RenderQuality q : {RenderQuality::High, RenderQuality::Low}) {
    SCOPED_TRACE(engine::RenderQualityName(q));
    gl_->SetQuality(q);
    Frame();
    const int i = q == RenderQuality::Low ? 0 : 1;
    water[i] = At(0.6f, 0.45f);
    const engine::Vector3 v = cam.WorldToViewportPoint(fx.transform().position());
    sparkPx[i] = At(v.x, v.y);
    EXPECT_GT(water[i].b, water[i].r + 40) << "water is blue";
    EXPECT_GT(sparkPx[i].r, water[i].r + 60) << "the spark shows";
  }
  ExpectNear(water[0], water[1], 24);
  ExpectNear(sparkPx[0], sparkPx[1], 16);
}

// One-pixel white columns over black, seen by an orthographic camera at one unit a pixel:
// the high level draws them as they are; the low level draws the 3D view smaller and scales
// it up, so they blur into greys, while the interface over it stays sharp to the pixel. The
// level changes at the next frame, and back.
struct Square : engine::UiOverlaySource {
  void BuildOverlay(int, int, engine::UiBatch& out) override {
    out.AddQuad(nullptr, {}, {10, 10, 20, 20}, {0, 0, 1, 1}, Color::red);
  }
};

TEST_F(GlQuality, TheLowLevelDrawsTheViewSmallerAndTheInterfaceAtFullSize) {
  engine::Camera& cam = MakeCamera({0, 0, -5});
  cam.orthographic = true;
  cam.orthographicSize = kSize / 2.0f;
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = Color::black;
  auto& column = Keep(engine::MeshFactory::Box({1, static_cast<float>(kSize), 0.1f}));
  Material& white = Mat("Unlit", Color::white);
  for (int i = 0; i < kSize / 2; ++i) {
    MakeRenderer(column, white, {-kSize / 2.0f + 0.5f + 2.0f * i, 0, 0});
  }
  Square square;
  world().AddOverlay(square);
  // Greys along a row across the columns, away from the square.
  auto greys = [&] {
    int n = 0;
    const std::size_t row = static_cast<std::size_t>(kSize * 3 / 4) * kSize;
    for (int x = 0; x < kSize; ++x) {
      const uint8_t v = pixels_[(row + static_cast<std::size_t>(x)) * 4];
      if (v > 20 && v < 235) ++n;
    }
    return n;
  };
  // The square covers pixels 10..29 both ways: red to its edge, no red beside it.
  auto squareIsSharp = [&] {
    auto px = [&](int x, int y) { return &pixels_[(static_cast<std::size_t>(y) * kSize + x) * 4]; };
    bool sharp = true;
    for (int x : {10, 29}) sharp = sharp && px(x, 15)[0] == 255 && px(x, 15)[1] == 0;
    for (int x : {9, 30}) sharp = sharp && px(x, 15)[0] == px(x, 15)[1];
    return sharp;
  };
  Frame();
  EXPECT_LE(greys(), 2);
  EXPECT_TRUE(squareIsSharp());
  gl_->SetQuality(RenderQuality::Low);
  Frame();
  EXPECT_GT(greys(), kSize / 4);
  EXPECT_TRUE(squareIsSharp());
  gl_->SetQuality(RenderQuality::High);
  Frame();
  EXPECT_LE(greys(), 2);
  world().RemoveOverlay(square);
}

// The low level's programs (which read light and fog uniforms in the vertex stage) on ES.
TEST_F(GlQuality, TheLowLevelRunsOnAnOpenGlEsContext) {
  engine::WindowConfig config;
  config.width = config.height = kSize;
  config.hidden = true;
  config.gles = true;
  auto es = engine::Window::Create(config);
  if (!es) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
  auto backend = engine::CreateGlRenderBackend(
      {.flavour = engine::GlFlavour::Es30, .quality = RenderQuality::Low});
  ASSERT_TRUE(backend->Init());
  EXPECT_EQ(backend->quality(), RenderQuality::Low);
  engine::Screen::SetSize(kSize, kSize);
  engine::RenderBackend::SetCurrent(backend.get());
  engine::Camera& cam = MakeCamera({0, 3, -5}, engine::Quat::Euler(30, 0, 0));
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = Color::black;
  Sun({50, 0, 0}, 1.0f).shadows = engine::LightShadows::Soft;
  auto& box = Keep(engine::MeshFactory::Box({1, 1, 1}));
  MakeRenderer(box, Mat("Lit", Color::red), {0, 0.5f, 0});
  auto& plane = Keep(engine::MeshFactory::Plane({20, 20}, 8, 8));
  MakeRenderer(plane, Mat("Lit/Water", Color(0.05f, 0.35f, 0.75f, 0.92f)), {0, 0, 0});
  Frame(*backend);
  const Pixel red = At(0.5f, 0.5f);
  EXPECT_GT(red.r, 100);
  EXPECT_LT(red.g, 40);
  EXPECT_GT(At(0.5f, 0.1f).b, 60);  // the water in front of it
  engine::RenderBackend::SetCurrent(gl_);
  backend->Shutdown();
  es.reset();
  window_->MakeCurrent();
}

}  // namespace
