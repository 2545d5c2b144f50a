// The shop as the game builds it, on the null render back end (the CPU share of a frame): the
// main scene warmed up behind the menu, the shop open on its first tab with the stage's
// camera drawing the turning runner into its texture every frame; and the skins' thumbnail
// atlas (the shipped catalogue's 24 skins): building its stage and the frame that draws it.
//
// Where a GL context can be made, the atlas is also built on the GL back end (Mesa llvmpipe
// here: software rasterising), with the course's camera off so the figure is the atlas's own,
// waited to completion.
//
// Targets (this machine): the shop frame under 3 ms; the atlas under 100 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/render/BenchSupport.h"
#include "engine/app/Engine.h"
#include "engine/core/AssetDb.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/window/Window.h"
#include "game/meta/AppController.h"
#include "game/meta/MetaDef.h"
#include "game/round/CoreController.h"
#include "game/scene/CourseLayout.h"
#include "game/scene/MainInterface.h"
#include "game/scene/MainScene.h"
#include "game/scene/SkinThumbnails.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIRootController.h"
#include "game/ui/UIShop.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_ShopFrame_NullBackend(benchmark::State& state) {
  engine::Log::Configure(engine::LogLevel::Warning);
  engine::Screen::SetSize(540, 960);
  // The shop writes the save as skins are looked at.
  sbbench::ScratchDataFolder data("sb-shop-bench");
  engine::Engine engine;
  game::RegisterTypes();
  game::LoadGameContent(engine, SB_CONTENT_DIR);
  game::BuildMainScene(engine, {.meta = true});
  game::Interface ui = game::BuildInterface(engine);
  engine.RunFrames(30, kDt);
  game::UIMainMenu& menu = *ui.root->mainMenu1stLevel;
  menu.OpenShop();
  engine.RunFrames(60, kDt);  // past the show animation; the stand turns
  auto& world = engine.scene().GetOrAddSystem<engine::RenderWorld>();
  for (auto _ : state) engine.Step(kDt);
  const engine::FrameStats& s = world.lastFrameStats();
  state.counters["cameras"] = s.cameras;
  state.counters["textureCameras"] = s.textureCameras;
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["overlayCalls"] = s.overlayDrawCalls;
}
BENCHMARK(BM_ShopFrame_NullBackend)->Unit(benchmark::kMillisecond);

// Each iteration: a fresh main scene (not timed), then the atlas built and its frame drawn.
void BM_ThumbnailAtlas_Build(benchmark::State& state) {
  engine::Log::Configure(engine::LogLevel::Warning);
  engine::Screen::SetSize(540, 960);
  sbbench::ScratchDataFolder data("sb-shop-bench");
  int skins = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<engine::Engine>();
    game::RegisterTypes();
    game::LoadGameContent(*engine, SB_CONTENT_DIR);
    game::BuildMainScene(*engine, {.meta = true});
    engine->RunFrames(2, kDt);
    game::AppController& app = *game::FindAppController(*engine);
    game::CoreController& core = *game::FindCoreController(*engine);
    state.ResumeTiming();
    game::SkinThumbnails* made = game::SkinThumbnails::Build(
        engine->scene(), engine->assets(), *core.def, *app.metaDef, game::CourseLayers::Preview);
    skins = made != nullptr ? made->tiles : 0;  // the stage is gone after the frame
    engine->Step(kDt);  // draws every tile, then removes the stage
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["skins"] = skins;
}
BENCHMARK(BM_ThumbnailAtlas_Build)->Unit(benchmark::kMillisecond)->Iterations(8);

// The same frame without the atlas, to read the atlas's own share off the figure above.
void BM_MenuFrame_NoAtlas(benchmark::State& state) {
  engine::Log::Configure(engine::LogLevel::Warning);
  engine::Screen::SetSize(540, 960);
  sbbench::ScratchDataFolder data("sb-shop-bench");
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<engine::Engine>();
    game::RegisterTypes();
    game::LoadGameContent(*engine, SB_CONTENT_DIR);
    game::BuildMainScene(*engine, {.meta = true});
    engine->RunFrames(2, kDt);
    state.ResumeTiming();
    engine->Step(kDt);
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuFrame_NoAtlas)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_ThumbnailAtlas_Gl(benchmark::State& state) {
  engine::Log::Configure(engine::LogLevel::Warning);
  sbbench::HiddenGl hidden = sbbench::OpenHiddenGl(state, 540, 960);
  if (!hidden) return;
  std::unique_ptr<engine::RenderBackend>& gl = hidden.gl;
  engine::Screen::SetSize(540, 960);
  sbbench::ScratchDataFolder data("sb-shop-bench");
  std::vector<uint8_t> texels;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<engine::Engine>();
    game::RegisterTypes();
    game::LoadGameContent(*engine, SB_CONTENT_DIR);
    game::BuildMainScene(*engine, {.meta = true});
    for (engine::Camera* c : engine->scene().FindObjectsOfType<engine::Camera>(true)) c->SetEnabled(false);
    engine->RunFrames(2, kDt);
    game::AppController& app = *game::FindAppController(*engine);
    game::CoreController& core = *game::FindCoreController(*engine);
    state.ResumeTiming();
    game::SkinThumbnails::Build(engine->scene(), engine->assets(), *core.def, *app.metaDef,
                                game::CourseLayers::Preview);
    engine->Step(kDt);
    int w = 0, h = 0;
    if (auto* atlas = engine->assets().Find<engine::RenderTexture>("UI/SkinThumbnails"))
      gl->ReadTexturePixels(*atlas, w, h, texels);  // waits for the GPU to finish
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  engine::RenderBackend::SetCurrent(nullptr);
  gl->Shutdown();
}
BENCHMARK(BM_ThumbnailAtlas_Gl)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
