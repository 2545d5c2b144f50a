// The GL back end against real pixels: a hidden window with a GL 3.3 context (X under
// xvfb-run, or SDL's EGL "offscreen" driver with no display at all), known scenes, and the
// colours that must come out. Skipped, with the reason, where no context can be made.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/window/FrameLoop.h"
#include "engine/window/Window.h"
#include "tests/engine/render/GlPixelTest.h"

namespace {

using engine::Color;
using engine::Material;
using engine::Vector3;

using sbtest::Pixel;

class GlRender : public sbtest::GlPixelTest {
 protected:
  // Channels are 8-bit, so a colour part c is expected as c * 255. The default tolerance of 3
  // absorbs rounding and small driver differences.
  static void ExpectPixel(const Pixel& p, int r, int g, int b, int tolerance = 3) {
    EXPECT_NEAR(p.r, r, tolerance);
    EXPECT_NEAR(p.g, g, tolerance);
    EXPECT_NEAR(p.b, b, tolerance);
  }

  // The camera stands 5 units in front of the origin and looks along +z. At 60 degrees it sees 2 *
  // 5 * tan(30) = 5.77 units across the plane z = 0, and sample points are worked out from that
  // figure. Another call adds another camera to the scene.
  engine::Camera& SolidCamera(const Color& background) {
    engine::Camera& cam = MakeCamera({0, 0, -5});
    cam.fieldOfView = 60.0f;
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = background;
    return cam;
  }
  // The shader's name serves as the material's name too. Keep takes ownership, so the returned
  // reference stays usable by renderers after this function ends.
  Material& Mat(const char* shader, const Color& color) {
    auto& m = Keep(std::make_unique<Material>(shader, shader));
    m.SetColor(color);
    return m;
  }

};

TEST_F(GlRender, ClearsToTheCameraColourAndDrawsAnUnlitBoxInTheMiddle) {
  SolidCamera(Color(0.2f, 0.4f, 0.6f));
  auto& box = Keep(engine::MeshFactory::Box({1, 1, 1}));
  MakeRenderer(box, Mat("Unlit", Color::red), {0, 0, 0});
  Frame();
  ExpectPixel(At(0.5f, 0.5f), 255, 0, 0);
  // The background is 0.2, 0.4, 0.6 times 255. The box's front face fills about a fifth of the
  // frame's width (1 of 5.2 units at distance 4.5), so points near the corners see background
  // alone.
  ExpectPixel(At(0.05f, 0.05f), 51, 102, 153);
  ExpectPixel(At(0.95f, 0.9f), 51, 102, 153);
}

// A camera with a target texture draws into it, not onto the screen: the texture holds its
// picture (read back from the GPU), the screen camera that does not draw its layer never shows
// the box, and a material that samples the texture shows that picture in the same frame.
TEST_F(GlRender, ACameraDrawsIntoItsTextureWhichTheScreenShowsInTheSameFrame) {
  // One layer bit splits the scene: the stage camera draws this layer alone, the screen camera
  // everything but it.
  constexpr int kStage = 20;
  auto& target = Keep(std::make_unique<engine::RenderTexture>(32, 32, "Stage"));
  // The stage is set 100 units aside, so what the two cameras see is apart in space as well as by
  // layer.
  engine::Camera& stageCam = MakeCamera({100, 0, -5});
  stageCam.targetTexture = &target;
  stageCam.clearFlags = engine::CameraClearFlags::SolidColor;
  stageCam.backgroundColor = Color(0, 0, 1);
  stageCam.cullingMask = 1 << kStage;
  auto& box = Keep(engine::MeshFactory::Box({1, 1, 1}));
  MakeRenderer(box, Mat("Unlit", Color::red), {100, 0, 0}).gameObject().SetLayer(kStage);
  // A second red box on the stage layer right in front of the screen camera: it must not show.
  MakeRenderer(box, Mat("Unlit", Color::red), {0, 0, 0}).gameObject().SetLayer(kStage);

  engine::Camera& screenCam = SolidCamera(Color(0, 1, 0));
  screenCam.cullingMask = ~(1 << kStage);
  auto& screen = Keep(engine::MeshFactory::Box({1.2f, 1.2f, 0.1f}));
  Material& shows = Mat("Unlit", Color::white);
  // The panel samples the texture the stage camera draws in this same frame, so the texture's
  // camera has to be drawn before the screen's.
  shows.SetMainTexture(&target);
  MakeRenderer(screen, shows, {-1.5f, 0, 0});
  Frame();

  int w = 0, h = 0;
  std::vector<uint8_t> texels;
  ASSERT_TRUE(gl_->ReadTexturePixels(target, w, h, texels));
  ASSERT_EQ(w, 32);
  ASSERT_EQ(h, 32);
  // Texels are four bytes each in rows of 32, so texel (16, 16) starts at byte (16 * 32 + 16) * 4
  // = 2112. Alpha is dropped. The size asserts above must hold first, or this index would not fit
  // the data.
  auto texel = [&](int x, int y) {
    const uint8_t* p = &texels[(static_cast<std::size_t>(y) * 32 + x) * 4];
    return Pixel{p[0], p[1], p[2]};
  };
  ExpectPixel(texel(16, 16), 255, 0, 0);
  // Two opposite corners show that the clear reached the whole texture and that the box covers
  // just its middle.
  ExpectPixel(texel(1, 1), 0, 0, 255);
  ExpectPixel(texel(30, 30), 0, 0, 255);

  ExpectPixel(At(0.5f, 0.5f), 0, 255, 0);  // the stage's box in front of it is not drawn
  // The panel on the left shows the texture: red in its middle, blue towards its edges.
  const float panelX = 0.5f - 1.5f / (2.0f * 5.0f * std::tan(engine::Mathf::Deg2Rad * 30.0f));
  // panelX is 0.5 - 1.5 / 5.77 = 0.24, which takes the frame to be square. The wider tolerance
  // allows for the texture being filtered as it is scaled onto the panel.
  ExpectPixel(At(panelX, 0.5f), 255, 0, 0, 10);
  // An offset of 0.09 of the frame is 0.52 units, still inside the panel's half width of 0.6 but
  // well outside the red box in its picture.
  ExpectPixel(At(panelX - 0.09f, 0.5f + 0.09f), 0, 0, 255, 10);
  EXPECT_EQ(gl_->stats().cameras, 2);
  EXPECT_EQ(gl_->stats().textureCameras, 1);
}

// A render texture's off-screen target lives as long as the texture: destroyed, its buffers
// are freed at the next frame, not kept until the renderer shuts down.
TEST_F(GlRender, ARenderTexturesTargetIsFreedWithIt) {
  SolidCamera(Color::black);
  Frame();
  // Counted after a first frame, so targets the back end may hold for its own use are part of the
  // baseline and only the change is tested.
  const int before = gl_->renderTargetCount();
  auto target = std::make_unique<engine::RenderTexture>(16, 16, "Short-lived");
  engine::Camera& cam = SolidCamera(Color::red);
  cam.targetTexture = target.get();
  Frame();
  EXPECT_EQ(gl_->renderTargetCount(), before + 1);
  // The camera stays in the scene and its targetTexture is not reset by hand, so the next frame
  // also covers a camera whose texture has died.
  target.reset();
  Frame();
  EXPECT_EQ(gl_->renderTargetCount(), before);
}

// Checks the back end's own counters against CountDrawCalls, which works them out from the frame's
// packet without drawing.
TEST_F(GlRender, DrawCallsCountedByTheGpuMatchTheNullCount) {
  engine::Camera& cam = SolidCamera(Color::black);
  engine::GameObject& sun = scene().CreateGameObject("Sun");
  sun.transform().SetRotation(engine::Quat::Euler(50, 20, 0));
  sun.AddComponent<engine::Light>();
  auto& plank = Keep(engine::MeshFactory::Plank());
  auto& wood = Mat("Lit", Color(0.8f, 0.6f, 0.4f));
  // All 40 planks share one mesh and one material, so they go out as a single instanced draw. The
  // glass plank has the same mesh but another material and needs a second, which gives the 2 mesh
  // draws below.
  for (int i = 0; i < 40; ++i) MakeRenderer(plank, wood, {0, -1.0f, 0.5f * i});
  auto& glass = Mat("Lit/Transparent", Color(1, 1, 1, 0.5f));
  MakeRenderer(plank, glass, {0, 0.5f, 1});
  Frame();
  // The packet is built anew for the same camera and size. Nothing may change in the scene between
  // Frame() and this call, or the two counts would describe different frames.
  const engine::FrameStats expected =
      engine::CountDrawCalls(world().BuildPacket(cam, kSize, kSize));
  const engine::FrameStats& actual = gl_->stats();
  EXPECT_EQ(actual.drawCalls, expected.drawCalls);
  EXPECT_EQ(actual.shadowDrawCalls, expected.shadowDrawCalls);
  EXPECT_EQ(actual.instances, expected.instances);
  EXPECT_EQ(actual.triangles, expected.triangles);
  EXPECT_EQ(expected.meshDraws, 2);
}

TEST_F(GlRender, InstancedCopiesLandWhereTheirTransformsAre) {
  engine::Camera& cam = SolidCamera(Color::black);
  cam.orthographic = true;
  // The orthographic size is half the view's height, so the frame spans 8 units and a box at x = i
  // lands at 0.5 + i / 8; for i = 3 that is 0.875.
  cam.orthographicSize = 4.0f;
  auto& box = Keep(engine::MeshFactory::Box({0.6f, 0.6f, 0.6f}));
  auto& green = Mat("Unlit", Color::green);
  for (int i = -3; i <= 3; ++i) MakeRenderer(box, green, {i * 1.0f, 0, 0});
  Frame();
  // Seven renderers but one draw: the positions checked next must therefore come from per-instance
  // transforms.
  EXPECT_EQ(gl_->stats().meshDraws, 1);
  for (int i = -3; i <= 3; ++i) ExpectPixel(At(0.5f + i / 8.0f, 0.5f), 0, 255, 0);
  // This point is x = 0.5 in the world, between the first box's edge at 0.3 and the next one's at
  // 0.7.
  ExpectPixel(At(0.5f + 0.5f / 8.0f, 0.5f), 0, 0, 0);  // the gaps between them
}

TEST_F(GlRender, LightAndShadowShadeAFloor) {
  // From 6 units up, the view spans 2 * 6 * tan(30) = 6.93 units of floor, the divisor used for
  // the sample points.
  engine::Camera& cam = MakeCamera({0, 6, 0}, engine::Quat::Euler(90, 0, 0));  // looking down
  cam.fieldOfView = 60.0f;
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  engine::RenderSettings& rs = engine::RenderSettings::Of(scene());
  rs.SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
  engine::GameObject& sun = scene().CreateGameObject("Sun");
  sun.transform().SetRotation(engine::Quat::Euler(90, 0, 0));  // straight down
  auto& light = sun.AddComponent<engine::Light>();
  light.intensity = 0.6f;
  light.shadowStrength = 1.0f;
  light.shadows = engine::LightShadows::Hard;
  auto& white = Mat("Lit", Color::white);
  auto& floor = Keep(engine::MeshFactory::Box({20, 0.2f, 20}));
  MakeRenderer(floor, white, {0, -0.1f, 0});
  auto& roof = Keep(engine::MeshFactory::Box({2, 0.2f, 2}));
  MakeRenderer(roof, Mat("Lit", Color::white), {-2.5f, 2.0f, 0});  // shades the floor's left
  Frame();
  // Lit floor: ambient 0.2 + 0.6 * wrap(1) = 0.8 of white.
  ExpectPixel(At(0.8f, 0.5f), 204, 204, 204, 4);
  // Under the roof only ambient light is left (the roof's top is lit, seen at x 0.5 - 2.5/6.9).
  const Pixel shade = At(0.5f - 1.6f / 6.93f, 0.45f);
  // The sample is at x = -1.6 on the floor. The roof shades the floor from -3.5 to -1.5, but seen
  // from the camera it also hides everything left of about -2.2, so only the strip between is both
  // shaded and visible. Ambient alone gives 0.2 * 255 = 51, and the bounds leave room around it.
  EXPECT_LT(shade.r, 120);
  EXPECT_GT(shade.r, 30);
}

TEST_F(GlRender, FogFadesFarGeometryIntoTheFogColour) {
  SolidCamera(Color::black);
  engine::RenderSettings& rs = engine::RenderSettings::Of(scene());
  rs.fog = true;
  rs.fogColor = Color(0, 0, 1);
  rs.fogStartDistance = 0.0f;
  rs.fogEndDistance = 20.0f;
  auto& box = Keep(engine::MeshFactory::Box({2, 2, 0.1f}));
  MakeRenderer(box, Mat("Unlit", Color::red), {0, 0, 5});  // 10 from the camera: half fogged
  Frame();
  const Pixel p = At(0.5f, 0.5f);
  // Fog is linear: at distance 10 of 20 the red keeps half its strength, 128, and the fog's blue
  // supplies the other half.
  EXPECT_NEAR(p.r, 128, 6);
  EXPECT_NEAR(p.b, 128, 6);
}

TEST_F(GlRender, AlphaBlendingMixesWithWhatIsBehind) {
  SolidCamera(Color::blue);
  auto& box = Keep(engine::MeshFactory::Box({1, 1, 1}));
  MakeRenderer(box, Mat("Unlit/Transparent", Color(1, 0, 0, 0.5f)), {0, 0, 0});
  Frame();
  // Half red over blue gives 128, 0, 128. The exact value also shows that one layer of the box is
  // blended: a second, such as its back faces, would raise red to about 191.
  ExpectPixel(At(0.5f, 0.5f), 128, 0, 128, 3);
}

TEST_F(GlRender, SkyBoxFacesShowInTheirDirections) {
  engine::Camera& cam = MakeCamera({0, 0, 0});
  cam.clearFlags = engine::CameraClearFlags::Skybox;
  auto& sky = Keep(std::make_unique<Material>("Sky", "Skybox/6 Sided"));
  // Colours and property names pair up by index, so a face drawn in the wrong direction shows up
  // as another face's colour.
  const Color colours[6] = {Color::red,    Color::green, Color::blue,
                            Color::yellow, Color::cyan,  Color::magenta};
  const char* props[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
  for (int i = 0; i < 6; ++i) sky.SetTexture(props[i], &Keep(engine::Texture2D::Solid(colours[i])));
  engine::RenderSettings::Of(scene()).skybox = &sky;
  Frame();
  ExpectPixel(At(0.5f, 0.5f), 255, 0, 0);                       // looking +z: front
  cam.transform().SetRotation(engine::Quat::Euler(-90, 0, 0));  // nose up
  Frame();
  ExpectPixel(At(0.5f, 0.5f), 0, 255, 255);
  cam.transform().SetRotation(engine::Quat::Euler(0, 90, 0));  // turned right: +x
  Frame();
  // This is the engine's yellow, fourth in the list and so the _RightTex face; its green is 235
  // and its blue 4, not 255 and 0.
  ExpectPixel(At(0.5f, 0.5f), 255, 235, 4);
  // The gradient colours multiply the faces (the debug sky colour of the ambiances).
  sky.SetColor("_SkyColor2", Color(0.5f, 0.5f, 0.5f));
  sky.SetColor("_SkyColor1", Color(0.5f, 0.5f, 0.5f));
  Frame();
  // Yellow at half strength: 255, 235 and 4 become 128, 118 and 2.
  ExpectPixel(At(0.5f, 0.5f), 128, 118, 2, 4);
}

TEST_F(GlRender, AdditiveParticlesBrightenWhereTheyAre) {
  engine::Camera& cam = SolidCamera(Color(0.1f, 0.1f, 0.1f));
  cam.orthographic = true;
  cam.orthographicSize = 2.0f;
  auto& spark = Keep(std::make_unique<Material>("Spark", "Particles/Additive"));
  engine::GameObject& fx = scene().CreateGameObject("Spark");
  fx.transform().SetPosition({1, 0, 0});
  auto& ps = fx.AddComponent<engine::ParticleSystem>();
  ps.playOnAwake = false;
  // With no play on awake and everything cleared, the one particle from Emit(1) is the only one in
  // the frame; a second would add its red on top. Zero speed keeps it at the emitter.
  ps.Stop(false, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  ps.material = &spark;
  ps.startSpeed = 0.0f;
  ps.startSize = 0.8f;
  ps.startColor = Color(0.5f, 0.0f, 0.0f, 1.0f);
  ps.shape = engine::ParticleSystemShapeType::Point;
  ps.Emit(1);
  Frame();
  // The view is 4 units wide, so x = 1 is at 0.75. Red is (0.1 + 0.5) * 255 = 153; green and blue
  // keep the background's 26.
  ExpectPixel(At(0.75f, 0.5f), 153, 26, 26, 3);  // 0.1 + 0.5 red
  ExpectPixel(At(0.25f, 0.5f), 26, 26, 26, 3);
}

TEST_F(GlRender, DebugLinesDrawOnlyWhileEnabled) {
  engine::Camera& cam = SolidCamera(Color::black);
  cam.orthographic = true;
  cam.orthographicSize = 1.0f;
  engine::DebugDraw::SetEnabled(true);
  // The line's 10 second life outlasts both frames, so its absence in the second comes from the
  // switch and not from its running out.
  engine::DebugDraw::Line({-2, 0, 0}, {2, 0, 0}, Color::white, 10.0f);
  Frame();
  // A line at y = 0 runs along the border between two pixel rows, and either may receive it, so
  // the two are added up.
  EXPECT_GT(At(0.5f, 0.5f).r + At(0.5f, 0.5f + 1.0f / kSize).r, 100);
  engine::DebugDraw::SetEnabled(false);
  Frame();
  ExpectPixel(At(0.5f, 0.5f), 0, 0, 0);
}

TEST_F(GlRender, WindowPassesEventsOnAndHandlesItsOwnKeys) {
  std::vector<Uint32> seen;
  // The handler holds a reference to seen, so it has to be removed before seen goes out of scope.
  const uint64_t id = window_->AddEventHandler([&](const SDL_Event& e) { seen.push_back(e.type); });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F3;
  SDL_PushEvent(&key);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // Read before polling, because the F3 press takes effect inside PollEvents.
  const bool debugBefore = engine::DebugDraw::enabled();
  window_->PollEvents();
  // Searches for the key press instead of comparing the whole list, since SDL may deliver other
  // window events in the same poll.
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_KEYDOWN)), seen.end());
  EXPECT_TRUE(window_->closeRequested());
  EXPECT_NE(engine::DebugDraw::enabled(), debugBefore);  // F3 toggles the debug lines
  engine::DebugDraw::SetEnabled(false);
  window_->ClearCloseRequest();
  window_->RemoveEventHandler(id);
  seen.clear();
  // SDL_PushEvent copies the event, so the same variable can be pushed again. The window still
  // handles this quit, but the removed handler must not hear of it.
  SDL_PushEvent(&quit);
  window_->PollEvents();
  EXPECT_TRUE(seen.empty());
  window_->ClearCloseRequest();
}

// Counts the engine's calls, so the loop tests can tell how many frames ran and that quitting was
// announced exactly once.
struct QuitProbe : engine::Behaviour {
  int frames = 0;
  int quits = 0;
  void Update() override { ++frames; }
  void OnApplicationQuit() override { ++quits; }
};

TEST_F(GlRender, ClosingTheWindowEndsTheLoopThroughOnApplicationQuit) {
  auto& probe = scene().CreateGameObject("Probe").AddComponent<QuitProbe>();
  engine::FrameLoopOptions loop;
  loop.fixedFrameDt = 1.0f / 60.0f;
  // Frames are numbered from 1. The quit queued after frame 3 is handled before another Update, so
  // the loop returns 3 and the probe has counted 3 updates.
  loop.afterFrame = [](uint64_t frame) {
    if (frame != 3) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  EXPECT_EQ(engine::RunFrameLoop(engine_, *window_, loop), 3u);
  EXPECT_EQ(probe.frames, 3);
  EXPECT_EQ(probe.quits, 1);
  EXPECT_TRUE(engine_.quitRequested());
  window_->ClearCloseRequest();
}

TEST_F(GlRender, InterruptEndsTheLoopCleanlyAndPutsTheOldHandlerBack) {
  auto& probe = scene().CreateGameObject("Probe").AddComponent<QuitProbe>();
  static int outsideCalls = 0;
  // std::signal takes a plain function pointer, so the lambda can capture nothing and its counter
  // has to be static.
  auto previous = std::signal(SIGINT, [](int) { ++outsideCalls; });
  engine::FrameLoopOptions loop;
  loop.fixedFrameDt = 1.0f / 60.0f;
  loop.afterFrame = [](uint64_t frame) {
    // raise runs the handler before it returns. The loop's own handler must be installed by now,
    // or outsideCalls would go up.
    if (frame == 2) std::raise(SIGINT);  // Ctrl+C while the game runs
  };
  EXPECT_EQ(engine::RunFrameLoop(engine_, *window_, loop), 2u);
  EXPECT_EQ(probe.quits, 1);
  EXPECT_EQ(outsideCalls, 0);
  std::raise(SIGINT);  // after the loop, the program's own handler again
  EXPECT_EQ(outsideCalls, 1);
  std::signal(SIGINT, previous);
}

TEST_F(GlRender, TheLoopStopsAfterMaxFramesAtTheFixedStep) {
  engine::FrameLoopOptions loop;
  loop.fixedFrameDt = 0.05f;
  loop.maxFrames = 4;
  EXPECT_EQ(engine::RunFrameLoop(engine_, *window_, loop), 4u);
  // Four frames of 0.05 add up to 0.2 of game time, whatever the real time taken. Reaching the
  // frame limit is not a quit, so quitRequested stays false.
  EXPECT_NEAR(engine::Time::time(), 0.2f, 1e-5f);
  EXPECT_FALSE(engine_.quitRequested());
}

TEST_F(GlRender, TheSameShadersRunOnAnOpenGlEsContext) {
  engine::WindowConfig config;
  config.width = config.height = kSize;
  config.hidden = true;
  config.gles = true;
  auto es = engine::Window::Create(config);
  if (!es) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
  auto backend = engine::CreateGlRenderBackend({engine::GlFlavour::Es30, 4});
  ASSERT_TRUE(backend->Init());
  engine::Screen::SetSize(kSize, kSize);
  // From here on Step() draws through this back end, and the pixels must be read from it too, not
  // from gl_.
  engine::RenderBackend::SetCurrent(backend.get());
  SolidCamera(Color(0.2f, 0.4f, 0.6f));
  auto& box = Keep(engine::MeshFactory::Box({1, 1, 1}));
  MakeRenderer(box, Mat("Lit", Color::red), {0, 0, 0});
  Step();
  int w = 0, h = 0;
  ASSERT_TRUE(backend->ReadPixels(w, h, pixels_));
  EXPECT_GT(At(0.5f, 0.5f).r, 100);
  EXPECT_LT(At(0.5f, 0.5f).g, 20);
  ExpectPixel(At(0.05f, 0.05f), 51, 102, 153);
  // The order matters. The current back end is switched first, so nothing points at the one about
  // to go; it then frees its GL objects while its context still exists; then the window goes, and
  // the fixture's context is made current again for whatever gl_ does next.
  engine::RenderBackend::SetCurrent(gl_);
  backend->Shutdown();
  es.reset();
  window_->MakeCurrent();
}

TEST_F(GlRender, F11AndAltEnterToggleFullscreen) {
  auto press = [](SDL_Keycode key, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  };
  press(SDLK_F11, KMOD_NONE);
  window_->PollEvents();
  // Without a fullscreen mode the first toggle has no effect and the rest would prove nothing, so
  // the test is skipped.
  if (!window_->fullscreen()) GTEST_SKIP() << "this video driver has no fullscreen mode";
  press(SDLK_RETURN, KMOD_LALT);
  window_->PollEvents();
  EXPECT_FALSE(window_->fullscreen());
  press(SDLK_RETURN, KMOD_NONE);  // Enter alone does nothing
  window_->PollEvents();
  EXPECT_FALSE(window_->fullscreen());
}

}  // namespace

// With no session bus named, opening a window must not start one (a fork of the whole game);
// a desktop's own bus is left as it is.
TEST(WindowProcessTest, NoSessionBusIsSwitchedOffAndADesktopsBusIsKept) {
  const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied at once, because changing the environment may invalidate the pointer from getenv.
  // Afterwards the pointer serves just to tell an unset variable from an empty one.
  const std::string kept = before != nullptr ? before : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  engine::Window::PrepareProcess();
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
  // The last argument, 1, lets this replace the value PrepareProcess has just written; with 0 that
  // value would stay.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus", 1);
  engine::Window::PrepareProcess();
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1000/bus");
  if (before != nullptr) {
    setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}
