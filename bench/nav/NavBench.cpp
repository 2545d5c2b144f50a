// Navigation costs on a 20 x 200 course: 20 ground slabs with water gaps (a few of them
// bridged by planks) and 300 obstacles.
//   bench_nav --benchmark_filter=Build    the whole course
//   bench_nav --benchmark_filter=Update   UpdateNavMesh after 10 new planks (target < 3 ms and
//                                         at least 10 times faster than Build)
//   bench_nav --benchmark_filter=Path     1,000 path queries (target < 50 us per path), on the
//                                         course (/0) and with every gap bridged (/1)

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"

namespace {

using engine::Vector3;
using Clock = std::chrono::steady_clock;

constexpr int kSlabs = 20;

struct Course {
  engine::LogCapture quiet;
  engine::Engine engine;
  engine::GameObject* root = nullptr;
  engine::NavMeshSurface* surface = nullptr;
  int nextLane = 0;

  engine::GameObject& Box(const Vector3& at, const Vector3& size) {
    engine::GameObject& go = engine.scene().CreateGameObject("Box", &root->transform());
    go.transform().SetPosition(at);
    go.AddComponent<engine::BoxCollider>().size = size;
    return go;
  }

  // `bridgeAll`: every gap bridged on one lane (late in a round), so that paths are complete.
  explicit Course(bool bridgeAll = false) {
    engine::NavMesh::ResetSettings();
    root = &engine.scene().CreateGameObject("Course");
    surface = &root->AddComponent<engine::NavMeshSurface>();
    // Slabs 8.2 long every 10 units along z: water gaps of 1.8 between them.
    for (int s = 0; s < kSlabs; ++s) Box({0, -0.5f, 10.0f * s}, {20, 1, 8.2f});
    // Every other gap already bridged on one lane (three planks 1.2 x 0.6 across it).
    for (int gap = 0; gap < kSlabs - 1; gap += bridgeAll ? 1 : 2) Plank(-8.4f, gap, 3);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-9.0f, 9.0f), slot(-3.0f, 3.0f), size(0.4f, 1.2f);
    std::uniform_int_distribution<int> slab(0, kSlabs - 1);
    for (int i = 0; i < 300; ++i) {
      const float w = size(rng), d = size(rng);
      Box({x(rng), 0.5f, 10.0f * slab(rng) + slot(rng)}, {w, 1.0f, d});
    }
  }

  // `count` planks across gap `gap` (after slab `gap`) at lane x.
  void Plank(float x, int gap, int count, std::vector<engine::GameObject*>* made = nullptr) {
    for (int k = 0; k < count; ++k) {
      engine::GameObject& go =
          Box({x, -0.05f, 10.0f * gap + 4.1f + 0.3f + 0.6f * k - 0.05f}, {1.2f, 0.1f, 0.6f});
      if (made != nullptr) made->push_back(&go);
    }
  }

  double BuildMs() {
    const auto t0 = Clock::now();
    if (!surface->BuildNavMesh()) return -1.0;
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
};

void BM_Build(benchmark::State& state) {
  Course course;
  for (auto _ : state) {
    if (!course.surface->BuildNavMesh()) state.SkipWithError("build failed");
  }
  state.counters["tiles"] = course.surface->tileCount();
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

void BM_Update(benchmark::State& state) {
  Course course;
  double full = 1e9;
  for (int i = 0; i < 5; ++i) full = std::min(full, course.BuildMs());
  double total = 0.0;
  int tiles = 0;
  int lane = 0;
  for (auto _ : state) {
    // Ten new planks: three bridges of three across gaps, and one more, on a lane of its own.
    std::vector<engine::GameObject*> planks;
    const float x = -6.0f + 1.5f * static_cast<float>(lane % 9);
    const int gap = 1 + 2 * (lane % 9);
    course.Plank(x, gap, 3, &planks);
    course.Plank(x + 3.0f, gap, 3, &planks);
    course.Plank(x, gap + 2 > kSlabs - 2 ? 1 : gap + 2, 3, &planks);
    course.Plank(x + 3.0f, gap + 2 > kSlabs - 2 ? 1 : gap + 2, 1, &planks);
    ++lane;
    const auto t0 = Clock::now();
    const bool ok = course.surface->UpdateNavMesh();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!ok) state.SkipWithError("update failed");
    state.SetIterationTime(seconds);
    total += seconds;
    tiles += course.surface->lastBuiltTileCount();
    for (engine::GameObject* p : planks) engine::DestroyImmediate(*p);
    course.surface->UpdateNavMesh();  // back to the course as it was; not timed
  }
  const double mean = total * 1000.0 / static_cast<double>(state.iterations());
  state.counters["tiles_rebuilt"] =
      static_cast<double>(tiles) / static_cast<double>(state.iterations());
  state.counters["full_build_ms"] = full;
  state.counters["times_faster_than_full"] = full / mean;
}
BENCHMARK(BM_Update)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Path(benchmark::State& state) {
  Course course(state.range(0) != 0);
  course.surface->BuildNavMesh();
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> x(-9.0f, 9.0f), z(-3.5f, 10.0f * (kSlabs - 1) + 3.5f);
  std::vector<std::pair<Vector3, Vector3>> queries(1000);
  for (auto& q : queries) q = {{x(rng), 0, z(rng)}, {x(rng), 0, z(rng)}};
  engine::NavMeshPath path;
  int complete = 0, partial = 0, invalid = 0;
  for (auto _ : state) {
    for (const auto& [from, to] : queries) {
      engine::NavMesh::CalculatePath(from, to, engine::NavMesh::AllAreas, path);
      switch (path.status()) {
        case engine::NavMeshPathStatus::PathComplete: ++complete; break;
        case engine::NavMeshPathStatus::PathPartial: ++partial; break;
        case engine::NavMeshPathStatus::PathInvalid: ++invalid; break;
      }
    }
  }
  const double n = 1000.0 * static_cast<double>(state.iterations());
  state.counters["time_per_path"] = benchmark::Counter(
      1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["complete"] = complete / n;
  state.counters["partial"] = partial / n;
  state.counters["invalid"] = invalid / n;
}
// Arg 0: the course as built above (most paths end at water); 1: every gap bridged.
BENCHMARK(BM_Path)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
