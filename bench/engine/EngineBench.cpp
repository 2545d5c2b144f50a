// Costs of the engine core per frame and per operation.
//   frame of 10,000 behaviours (Update only)   target < 0.5 ms
//   Instantiate of a 50-object prefab
//   pooled hand-out + release                  target < 2 us, no heap allocation when warm

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/app/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/foundation/FoundationTypes.h"
#include "game/foundation/PoolsManager.h"

// GCC pairs the replaced operators with malloc/free and warns, although they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every heap allocation of the process is counted, so a benchmark can report how many its
// loop made.
namespace {
std::atomic<long long> gAllocations{0};
}

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Ticker : public engine::Behaviour {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

class Spin : public engine::Behaviour {
 public:
  float speed = 90;
  engine::Ref<engine::Transform> pivot;
  static void Reflect(engine::Fields<Spin>& f) {
    f("speed", &Spin::speed);
    f("pivot", &Spin::pivot);
  }
};

void BM_FrameOf10000Behaviours(benchmark::State& state) {
  engine::LogCapture quiet;
  engine::Engine engine;
  for (int i = 0; i < 10000; ++i) engine.scene().CreateGameObject("T").AddComponent<Ticker>();
  engine.Step(1.0f / 60.0f);  // Starts
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.counters["behaviours"] = 10000;
}
BENCHMARK(BM_FrameOf10000Behaviours)->Unit(benchmark::kMillisecond);

void BM_Instantiate50ObjectPrefab(benchmark::State& state) {
  engine::LogCapture quiet;
  engine::Engine engine;
  engine::RegisterType<Spin>("Spin");
  engine::GameObject& root = engine.assets().CreatePrefab("Runner");
  engine::Transform* parent = &root.transform();
  for (int i = 1; i < 50; ++i) {
    engine::GameObject& go = engine.assets().prefabScene().CreateGameObject("Part", parent);
    go.AddComponent<Spin>().pivot = &root.transform();
    if (i % 5 == 0) parent = &go.transform();  // a few levels deep
  }
  for (auto _ : state) {
    engine::GameObject& clone = engine::Instantiate(root);
    benchmark::DoNotOptimize(&clone);
    state.PauseTiming();
    engine.scene().DestroyImmediate(clone);
    state.ResumeTiming();
  }
  state.counters["objects"] = 50;
}
BENCHMARK(BM_Instantiate50ObjectPrefab)->Unit(benchmark::kMicrosecond);

void BM_PoolHandOutAndRelease(benchmark::State& state) {
  engine::LogCapture quiet;
  engine::Engine engine;
  game::RegisterFoundationTypes();
  engine::GameObject& managerObject = engine.scene().CreateGameObject("PoolsManager");
  auto& manager = managerObject.AddComponent<game::PoolsManager>();
  manager.poolsContainer = &managerObject.transform();
  // A plank: root with the pool marker and a mesh child.
  engine::GameObject& plank = engine.assets().CreatePrefab("Plank");
  auto& pooled = plank.AddComponent<game::PooledObject>();
  engine.assets().prefabScene().CreateGameObject("Mesh", &plank.transform());
  engine::Transform& stack = engine.scene().CreateGameObject("Stack").transform();

  const engine::Quaternion identity(1, 0, 0, 0);
  auto cycle = [&] {
    game::PooledObject* p =
        game::PoolsManager::InstantiatePrefab(pooled, &stack, {0, 1, 0}, identity, true);
    game::PoolsManager::ReleaseObject(p->gameObject());
  };
  for (int i = 0; i < 64; ++i) cycle();  // warm: the pool and every list at full capacity
  const long long before = gAllocations.load();
  long long cycles = 0;
  for (auto _ : state) {
    cycle();
    ++cycles;
  }
  state.counters["allocs_per_cycle"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(cycles);
}
BENCHMARK(BM_PoolHandOutAndRelease)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
