// A round frame at 540x960 on the GL back end, per render quality level: level 1's course
// with its HUD, the player's runner on autopilot, timed from a few seconds after the start
// (runners spread out, planks stacked, the first bridges laid), each frame waited to
// completion (`worstMs`: the slowest of them; `cpuMs`: CPU time per frame of all the
// process's threads, game and rasteriser, which load on a shared machine changes least). Under Mesa
// llvmpipe this is software rasterising; pin it and set the rasteriser's threads to measure what a
// player on such a machine sees:
//
//   LP_NUM_THREADS=1 taskset -c 3 build/bench/bench_render --benchmark_filter=RoundFrame
//
// Targets (llvmpipe, 540x960): low >= 60 fps on one thread, >= 90 fps on two. The `fps`
// counter is frames per second of wall time over the timed frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "bench/render/BenchSupport.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/window/Window.h"
#include "game/round/CoreController.h"
#include "game/scene/MainInterface.h"
#include "game/scene/MainScene.h"
#include "game/scene/PlayerAutopilot.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWidth = 540, kHeight = 960;

// CPU time of every thread of the process (the game's and the rasteriser's): on a shared
// machine the figure that load changes least.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// state.range(0): 0 low, 1 high.
void BM_RoundFrame_Gl(benchmark::State& state) {
  const engine::RenderQuality level =
      state.range(0) == 0 ? engine::RenderQuality::Low : engine::RenderQuality::High;
  state.SetLabel(engine::RenderQualityName(level));
  engine::Log::Configure(engine::LogLevel::Warning);
  sbbench::HiddenGl hidden = sbbench::OpenHiddenGl(state, kWidth, kHeight, {.quality = level});
  if (!hidden) return;
  std::unique_ptr<engine::RenderBackend>& gl = hidden.gl;
  engine::Screen::SetSize(kWidth, kHeight);
  sbbench::ScratchDataFolder data("sb-round-bench");
  {
    engine::Engine engine;
    game::RegisterTypes();
    game::LoadGameContent(engine, SB_CONTENT_DIR);
    game::BuildMainScene(engine);
    game::BuildInterface(engine);
    game::StartHeadlessRound(engine, 1, 7, /*countdown=*/false);
    engine.scene().CreateGameObject("Autopilot").AddComponent<game::PlayerAutopilot>().core =
        game::FindCoreController(engine);
    // The HUD's countdown, then four seconds of racing, drawn by the null back end (as fast
    // as a headless run); then a few GL frames untimed, which upload meshes and textures.
    engine::RenderBackend::SetCurrent(nullptr);
    engine.RunFrames(60 * 7, kDt);
    engine::RenderBackend::SetCurrent(gl.get());
    engine.RunFrames(3, kDt);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    double worst = 0.0, total = 0.0;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      engine.Step(kDt);
      gl->ReadPixels(w, h, pixels);  // waits for the frame to be finished
      const double took =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      worst = std::max(worst, took);
      total += took;
    }
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const engine::FrameStats& s = gl->stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["fps"] = total > 0.0 ? static_cast<double>(state.iterations()) / total : 0.0;
    state.counters["worstMs"] = worst * 1000.0;
    state.counters["cpuMs"] = cpu * 1000.0 / static_cast<double>(state.iterations());
  }
  engine::RenderBackend::SetCurrent(nullptr);
  gl->Shutdown();
}
BENCHMARK(BM_RoundFrame_Gl)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->UseRealTime();

}  // namespace
