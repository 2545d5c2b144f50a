// Whole rounds simulated headless, as `stackbridge sim` plays them: the shipped content, the
// player on autopilot, from the warm-up to won or game over (or the three-minute limit).
//   realtime_ratio = game time simulated / wall time, on one core       target >= 300 (aim 1,000)
//   cpu_ratio      = the same against the thread's CPU time (what is left when the machine
//                    lends the core to others for a while)
//   allocs_per_frame = heap allocations in an engine frame of the race, once warm (from its
//                    second second on)                                     target 0
//   allocs_max_frame = the most in one such frame
// Building the engine and loading the content are outside the timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <ctime>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "game/scene/MainScene.h"
#include "game/scene/RoundSim.h"
#include "tests/support/CountingMalloc.h"

// Every heap allocation of the process is counted, so the benchmark can report how many a
// frame made (under AddressSanitizer the counters read 0).
namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

void sbtest::CountAllocation() { gAllocations.fetch_add(1, std::memory_order_relaxed); }

namespace {

// Race frames from this one on count as warm.
constexpr int kWarmFrames = 60;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_WholeRound(benchmark::State& state) {
  engine::Log::Configure(engine::LogLevel::Error);
  const auto level = static_cast<int64_t>(state.range(0));
  int32_t seed = 1;
  double gameSeconds = 0.0, wallSeconds = 0.0, cpuSeconds = 0.0;
  uint64_t frames = 0;
  size_t runners = 0;
  // Allocations of the race's engine frames once warm.
  long long frameStart = 0, warmAllocs = 0, warmFrames = 0, mostInAFrame = 0;
  int raceFrame = 0;
  game::SimSettings settings;
  settings.beforeRaceFrame = [&] { frameStart = gAllocations.load(std::memory_order_relaxed); };
  settings.afterRaceFrame = [&] {
    if (++raceFrame <= kWarmFrames) return;
    const long long made = gAllocations.load(std::memory_order_relaxed) - frameStart;
    warmAllocs += made;
    ++warmFrames;
    mostInAFrame = std::max(mostInAFrame, made);
  };
  for (auto _ : state) {
    engine::EngineConfig config;
    config.render = false;
    engine::Engine engine(config);
    game::RegisterTypes();
    game::LoadGameContent(engine, SB_CONTENT_DIR);
    game::BuildMainScene(engine);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    raceFrame = 0;
    const game::SimRound round = game::SimulateRound(engine, level, seed++, settings);
    cpuSeconds += ThreadCpuSeconds() - cpuStart;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(wall);
    gameSeconds += round.gameTime;
    wallSeconds += wall;
    frames += round.frames;
    runners += round.runners.size();
    engine.Quit();
  }
  state.counters["realtime_ratio"] = gameSeconds / wallSeconds;
  state.counters["cpu_ratio"] = gameSeconds / cpuSeconds;
  state.counters["runners"] =
      static_cast<double>(runners) / static_cast<double>(state.iterations());
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["frame_us"] = wallSeconds * 1e6 / static_cast<double>(frames);
  state.counters["allocs_per_frame"] =
      static_cast<double>(warmAllocs) / static_cast<double>(std::max(1LL, warmFrames));
  state.counters["allocs_max_frame"] = static_cast<double>(mostInAFrame);
}
BENCHMARK(BM_WholeRound)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
