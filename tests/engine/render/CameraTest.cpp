#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/math/Quat.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/RenderTexture.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace {

using engine::Camera;
using engine::Vector3;
using engine::Quat::Euler;

constexpr float kEps = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

struct ViewportCase {
  const char* name;
  Vector3 cameraPos;
  Vector3 cameraEuler;
  float fov;
  float aspect;  // 0: from the screen
  bool ortho;
  Vector3 world;
  Vector3 viewport;  // hand-computed
};

class CameraTest : public sbtest::RenderTest {};

class CameraProjection : public sbtest::RenderTest,
                         public ::testing::WithParamInterface<ViewportCase> {};

TEST_P(CameraProjection, WorldToViewportMatchesHandComputedValue) {
  const ViewportCase& c = GetParam();
  engine::Screen::SetSize(200, 100);  // aspect 2 unless the case overrides it
  Camera& cam = MakeCamera(c.cameraPos, Euler(c.cameraEuler));
  cam.fieldOfView = c.fov;
  cam.orthographic = c.ortho;
  if (c.aspect > 0.0f) cam.SetAspect(c.aspect);
  ExpectNear(cam.WorldToViewportPoint(c.world), c.viewport);
  // And back: the viewport point at that depth is the world point again.
  ExpectNear(cam.ViewportToWorldPoint(c.viewport), c.world);
}

// fov 90 -> tan(45) = 1, so a point (x, y, z) in camera space lands at
// (0.5 + 0.5 x / (z aspect), 0.5 + 0.5 y / z, z).
INSTANTIATE_TEST_SUITE_P(
    HandComputed, CameraProjection,
    ::testing::Values(
        ViewportCase{"centre", {0, 0, 0}, {0, 0, 0}, 90, 1, false, {0, 0, 5}, {0.5f, 0.5f, 5}},
        ViewportCase{"right", {0, 0, 0}, {0, 0, 0}, 90, 1, false, {1, 0, 2}, {0.75f, 0.5f, 2}},
        ViewportCase{"below", {0, 0, 0}, {0, 0, 0}, 90, 1, false, {0, -2, 4}, {0.5f, 0.25f, 4}},
        ViewportCase{
            "screen aspect 2", {0, 0, 0}, {0, 0, 0}, 90, 0, false, {2, 0, 2}, {0.75f, 0.5f, 2}},
        // Yaw 90: the camera looks along +x and its right is -z.
        ViewportCase{"turned right",
                     {0, 0, 0},
                     {0, 90, 0},
                     90,
                     1,
                     false,
                     {3, 0, -1},
                     {0.5f + 0.5f / 3.0f, 0.5f, 3}},
        // Pitch 90 from 10 up: looking down, camera up is +z.
        ViewportCase{
            "looking down", {0, 10, 0}, {90, 0, 0}, 90, 1, false, {0, 0, 1}, {0.5f, 0.55f, 10}},
        // fov 60: tan(30) = 0.57735.
        ViewportCase{"fov 60",
                     {1, 2, 3},
                     {0, 0, 0},
                     60,
                     1,
                     false,
                     {1, 3, 13},
                     {0.5f, 0.5f + 0.5f * 0.1f / 0.577350f, 10}},
        // Orthographic size 5: half height 5, half width 5 * aspect.
        ViewportCase{
            "orthographic", {0, 0, 0}, {0, 0, 0}, 60, 1, true, {2.5f, -1, 3}, {0.75f, 0.4f, 3}}),
    [](const ::testing::TestParamInfo<ViewportCase>& p) {
      std::string n = p.param.name;
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST_F(CameraTest, WorldToScreenPointUsesPixelsFromBottomLeft) {
  engine::Screen::SetSize(540, 960);
  Camera& cam = MakeCamera({0, 0, 0});
  cam.fieldOfView = 90.0f;
  ExpectNear(cam.WorldToScreenPoint({0, 0, 10}), {270, 480, 10});
  // Top edge: y / z = tan(45) = 1; right edge: x / (z aspect) = 1 with aspect 0.5625.
  ExpectNear(cam.WorldToScreenPoint({5.625f, 10, 10}), {540, 960, 10}, 1e-2f);
  // A point behind the camera has a negative depth (callers test z <= 0).
  EXPECT_LT(cam.WorldToScreenPoint({0, 0, -5}).z, 0.0f);
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlane) {
  engine::Screen::SetSize(100, 100);
  Camera& cam = MakeCamera({0, 0, 0});
  cam.fieldOfView = 90.0f;
  cam.nearClipPlane = 0.3f;

  const engine::Ray centre = cam.ScreenPointToRay({50, 50, 0});
  ExpectNear(centre.origin, {0, 0, 0.3f});
  ExpectNear(centre.direction, {0, 0, 1});

  // The bottom-left corner: direction (-1, -1, 1) at fov 90 and aspect 1.
  const engine::Ray corner = cam.ScreenPointToRay({0, 0, 0});
  ExpectNear(corner.origin, {-0.3f, -0.3f, 0.3f});
  const float k = 1.0f / std::sqrt(3.0f);
  ExpectNear(corner.direction, {-k, -k, k});

  // From a moved and turned camera the ray still passes through the projected point.
  Camera& other = MakeCamera({4, 6, -2}, Euler(35, -20, 0));
  const Vector3 target(1.0f, 0.5f, 7.0f);
  const Vector3 s = other.WorldToScreenPoint(target);
  const engine::Ray ray = other.ScreenPointToRay(s);
  const Vector3 along = ray.GetPoint(glm::length(target - ray.origin));
  ExpectNear(along, target, 1e-3f);
}

TEST_F(CameraTest, OrthographicRaysAreParallel) {
  engine::Screen::SetSize(100, 100);
  Camera& cam = MakeCamera({0, 0, 0}, Euler(0, 90, 0));
  cam.orthographic = true;
  const engine::Ray a = cam.ScreenPointToRay({0, 0, 0});
  const engine::Ray b = cam.ScreenPointToRay({100, 100, 0});
  ExpectNear(a.direction, {1, 0, 0});
  ExpectNear(b.direction, {1, 0, 0});
  EXPECT_NEAR(glm::length(a.origin - b.origin), std::sqrt(2.0f) * 10.0f, kEps);
}

// What the null back end is handed: each camera's target, viewport and light, in order.
class RecordingBackend : public engine::NullRenderBackend {
 public:
  struct Entry {
    const engine::RenderTexture* target;
    engine::Rect viewport;
    engine::Color light;
  };
  std::vector<Entry> submitted;
  void Submit(const engine::FramePacket& p) override {
    submitted.push_back({p.target, p.viewport, p.light.enabled ? p.light.color : engine::Color::clear});
    NullRenderBackend::Submit(p);
  }
};

TEST_F(CameraTest, TextureCamerasDrawFirstInTheirTexturesPixelsUnderTheirOwnLight) {
  engine::Screen::SetSize(200, 100);
  constexpr int kStage = 20;
  RecordingBackend backend;
  world().SetBackend(&backend);
  auto sunOn = [&](const engine::Color& c, int mask) {
    auto& l = scene().CreateGameObject("Light").AddComponent<engine::Light>();
    l.color = c;
    l.cullingMask = mask;
  };
  sunOn(engine::Color::white, ~(1 << kStage));
  sunOn(engine::Color::red, 1 << kStage);
  engine::RenderTexture target(64, 32, "Tiles");
  Camera& screen = MakeCamera({0, 0, -5});
  screen.depth = -10;  // a lower depth does not put it before the texture's camera
  screen.cullingMask = ~(1 << kStage);
  Camera& tile = MakeCamera({0, 0, -5});
  tile.targetTexture = &target;
  tile.rect = {0.5f, 0.0f, 0.25f, 1.0f};
  tile.cullingMask = 1 << kStage;
  EXPECT_FLOAT_EQ(tile.aspect(), 0.5f);  // 16 x 32 texels
  EXPECT_EQ(Camera::main(), &screen);

  Step();
  ASSERT_EQ(backend.submitted.size(), 2u);
  EXPECT_EQ(backend.submitted[0].target, &target);
  EXPECT_FLOAT_EQ(backend.submitted[0].viewport.x, 32.0f);
  EXPECT_FLOAT_EQ(backend.submitted[0].viewport.width, 16.0f);
  EXPECT_FLOAT_EQ(backend.submitted[0].viewport.height, 32.0f);
  EXPECT_EQ(backend.submitted[0].light, engine::Color::red);
  EXPECT_EQ(backend.submitted[1].target, nullptr);
  EXPECT_FLOAT_EQ(backend.submitted[1].viewport.width, 200.0f);
  EXPECT_EQ(backend.submitted[1].light, engine::Color::white);
  EXPECT_EQ(world().lastFrameStats().cameras, 2);
  EXPECT_EQ(world().lastFrameStats().textureCameras, 1);
  // The null back end keeps no pixels of it.
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  EXPECT_FALSE(backend.ReadTexturePixels(target, w, h, rgba));
  EXPECT_EQ(target.GetPixel(3, 3), engine::Color::clear);
  world().SetBackend(nullptr);
}

// A full-screen opaque menu covers the screen: its cameras are not drawn (the frame is only
// cleared), the ones drawing into textures still are, and it shows again once every cover is
// lifted or its coverer is gone.
TEST_F(CameraTest, ACoveredScreenDrawsOnlyTheTextureCameras) {
  engine::Screen::SetSize(200, 100);
  RecordingBackend backend;
  world().SetBackend(&backend);
  engine::RenderTexture target(32, 32, "Preview");
  MakeCamera({0, 0, -5});
  constexpr int kStage = 20;  // what the texture's camera sees, nothing else
  Camera& preview = MakeCamera({0, 0, -5});
  preview.targetTexture = &target;
  preview.cullingMask = 1 << kStage;
  MakeRenderer(Keep(engine::MeshFactory::Box()), Keep(std::make_unique<engine::Material>("M", "Lit")),
               {0, 0, 0});
  auto& shop = scene().CreateGameObject("Shop");
  auto& popup = scene().CreateGameObject("Popup");
  auto frame = [&] {
    backend.submitted.clear();
    Step();
    std::vector<const engine::RenderTexture*> targets;
    for (const auto& e : backend.submitted) targets.push_back(e.target);
    return targets;
  };
  using Targets = std::vector<const engine::RenderTexture*>;
  EXPECT_EQ(frame(), (Targets{&target, nullptr}));
  EXPECT_EQ(world().lastFrameStats().meshDraws, 1) << "the screen's camera draws the box";

  world().SetScreenCovered(shop, true);
  world().SetScreenCovered(popup, true);
  EXPECT_TRUE(world().screenCovered());
  EXPECT_EQ(frame(), (Targets{&target, nullptr})) << "the texture, then the screen cleared";
  EXPECT_EQ(world().lastFrameStats().meshDraws, 0) << "only the texture's camera drew";

  world().SetScreenCovered(shop, false);
  EXPECT_TRUE(world().screenCovered()) << "still under the popup";
  engine::DestroyImmediate(popup);
  EXPECT_FALSE(world().screenCovered()) << "a destroyed coverer covers nothing";
  frame();
  EXPECT_EQ(world().lastFrameStats().meshDraws, 1);
  world().SetBackend(nullptr);
}

TEST_F(CameraTest, MainIsTheFirstEnabledMainCameraElseTheFirstCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& ui = MakeCamera({0, 0, 0});
  ui.isMainCamera = false;
  EXPECT_EQ(Camera::main(), &ui);  // no main-tagged camera: the first one
  Camera& game = MakeCamera({0, 0, 0});
  EXPECT_EQ(Camera::main(), &game);
  game.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &ui);
  ui.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AspectFollowsTheScreenUntilSet) {
  engine::Screen::SetSize(540, 960);
  Camera& cam = MakeCamera({0, 0, 0});
  EXPECT_NEAR(cam.aspect(), 540.0f / 960.0f, 1e-6f);
  cam.SetAspect(2.0f);
  engine::Screen::SetSize(100, 100);
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
  cam.ResetAspect();
  EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
}

}  // namespace
