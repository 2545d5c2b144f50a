// Navigation costs on the shipped sections, as a round pays them: the whole build of a
// section's mesh in the warm-up, and the update every two seconds of the race after runners
// laid planks.
//   bench_nav --benchmark_filter=SectionBuild    BuildNavMesh of level /L's section (seed 1),
//                                                /cold: with the process's tile caches emptied
//                                                first (a round's first build), /warm: built
//                                                before (the next round on the same section)
//   bench_nav --benchmark_filter=SectionUpdate   UpdateNavMesh after two or more bridges of
//                                                planks (24 at least) were laid over water
//                                                and the moving platforms turned as they do
//                                                in two seconds
//   bench_nav --benchmark_filter=SectionIdle     UpdateNavMesh when nothing changed

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/recast/TileCache.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/round/CoreController.h"
#include "game/round/Section.h"
#include "game/runners/MovingPlatforme.h"
#include "game/scene/CourseLayout.h"
#include "game/scene/MainScene.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSeed = 1;
constexpr int kPlanksPerUpdate = 24;   // a busy two seconds of a pack of runners over water
constexpr float kUpdatePeriod = 2.0f;  // seconds of race between updates

// One engine with level `level`'s round warmed up (and raced for `raceSeconds`).
struct Round {
  std::unique_ptr<engine::Engine> engine;
  game::Section* section = nullptr;
  engine::NavMeshSurface* surface = nullptr;

  Round(int64_t level, float raceSeconds) {
    engine::Log::Configure(engine::LogLevel::Error);
    engine::EngineConfig config;
    config.render = false;
    engine = std::make_unique<engine::Engine>(config);
    game::RegisterTypes();
    game::LoadGameContent(*engine, SB_CONTENT_DIR);
    game::BuildMainScene(*engine);
    game::CoreController* core = game::FindCoreController(*engine);
    if (core == nullptr) return;
    core->ForceSeed(level, kSeed);
    core->Warmup(level, "Player", 0);
    section = core->CurrentSection();
    if (section == nullptr) return;
    surface = section->GetComponent<engine::NavMeshSurface>();
    if (raceSeconds <= 0.0f) return;
    core->StartCounter();
    const float goAt = engine::Time::time() + 3.0f;
    while (engine::Time::time() < goAt) engine->Step(1.0f / 60.0f);
    core->Go();
    const float end = engine::Time::time() + raceSeconds;
    while (engine::Time::time() < end && core->GameStateMachine.CurrentState() == &core->GS_STARTED)
      engine->Step(1.0f / 60.0f);
  }
};

void BM_SectionBuild(benchmark::State& state) {
  Round round(state.range(0), 0.0f);
  if (round.surface == nullptr) {
    state.SkipWithError("no section");
    return;
  }
  const bool cold = state.range(1) != 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      engine::detail::TileCache::ClearAll();
      state.ResumeTiming();
    }
    if (!round.surface->BuildNavMesh()) state.SkipWithError("build failed");
  }
  state.counters["tiles"] = round.surface->tileCount();
  state.SetLabel(round.section->name());
}
BENCHMARK(BM_SectionBuild)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->ArgNames({"level", "cold"})
    ->Unit(benchmark::kMillisecond);

// Bridges of planks over every water gap of the section, on three lanes, laid as runners lay
// them (1.4 x 0.2 x 0.5 on the "Bridge" layer, 0.52 apart, each turned a little), disabled:
// the benchmark lays them a few bridges at a time.
std::vector<std::vector<engine::Collider*>> LayBridges(Round& round) {
  std::vector<engine::Bounds> grounds;
  for (engine::Collider* c :
       round.section->gameObject().GetComponentsInChildren<engine::Collider>()) {
    if (c->isTrigger || c->gameObject().layer() != game::CourseLayers::Ground) continue;
    if (c->GetComponent<game::MovingPlatforme>() != nullptr) continue;
    engine::WorldShape shape;
    if (c->GetWorldShape(shape)) grounds.push_back(shape.bounds());
  }
  std::sort(grounds.begin(), grounds.end(),
            [](const engine::Bounds& a, const engine::Bounds& b) { return a.min().z < b.min().z; });
  engine::Transform* parent = round.section->builtPlatformsContainer
                                  ? round.section->builtPlatformsContainer.Get()
                                  : &round.section->transform();
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> yaw(-8.0f, 8.0f), drift(-0.05f, 0.05f);
  std::vector<std::vector<engine::Collider*>> bridges;
  float reached = grounds.empty() ? 0.0f : grounds.front().max().z;
  for (std::size_t i = 1; i < grounds.size(); ++i) {
    const float from = reached, to = grounds[i].min().z;
    reached = std::max(reached, grounds[i].max().z);
    if (to - from < 1.0f) continue;
    for (float lane : {-3.0f, 0.0f, 3.0f}) {
      std::vector<engine::Collider*> bridge;
      float x = lane;
      for (float z = from - 0.1f; z < to + 0.25f; z += 0.52f) {
        engine::GameObject& go = round.engine->scene().CreateGameObject("BridgePlank", parent);
        go.SetLayer(game::CourseLayers::Bridge);
        x += drift(rng);
        go.transform().SetPosition({x, -0.1f, z + 0.25f});
        go.transform().SetRotation(engine::Quat::Euler(0.0f, yaw(rng), 0.0f));
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.size = {1.4f, 0.2f, 0.5f};
        box.SetEnabled(false);
        bridge.push_back(&box);
      }
      bridges.push_back(std::move(bridge));
    }
  }
  return bridges;
}

void BM_SectionUpdate(benchmark::State& state) {
  Round round(state.range(0), 0.0f);
  if (round.surface == nullptr) {
    state.SkipWithError("no section");
    return;
  }
  const std::vector<std::vector<engine::Collider*>> bridges = LayBridges(round);
  if (bridges.size() < 2) {
    state.SkipWithError("no water to bridge");
    return;
  }
  std::vector<std::pair<engine::Transform*, float>> turning;  // degrees per update
  for (game::MovingPlatforme* m :
       round.section->gameObject().GetComponentsInChildren<game::MovingPlatforme>()) {
    if (m->rotationSpeed != 0.0f)
      turning.emplace_back(&m->transform(), m->rotationSpeed * kUpdatePeriod);
  }
  round.surface->UpdateNavMesh();
  std::size_t next = 0;
  int tiles = 0, planks = 0;
  for (auto _ : state) {
    // Two bridges come onto the mesh (timed) and go off it again (not timed).
    std::vector<engine::Collider*> laid;
    while (static_cast<int>(laid.size()) < kPlanksPerUpdate) {
      const auto& bridge = bridges[next++ % bridges.size()];
      laid.insert(laid.end(), bridge.begin(), bridge.end());
    }
    for (engine::Collider* c : laid) c->SetEnabled(true);
    for (auto [t, degrees] : turning)
      t->SetRotation(engine::Quat::AngleAxis(degrees, engine::Vector3(0, 1, 0)) * t->rotation());
    // The race's updates meet new planks: nothing of them is in the caches.
    engine::detail::TileCache::ClearAll();
    const auto t0 = Clock::now();
    const bool ok = round.surface->UpdateNavMesh();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    if (!ok) state.SkipWithError("update failed");
    tiles += round.surface->lastBuiltTileCount();
    planks += static_cast<int>(laid.size());
    for (engine::Collider* c : laid) c->SetEnabled(false);
    round.surface->UpdateNavMesh();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["planks"] = planks / n;
  state.counters["tiles_rebuilt"] = tiles / n;
  state.counters["turning"] = static_cast<double>(turning.size());
  state.SetLabel(round.section->name());
}
BENCHMARK(BM_SectionUpdate)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SectionIdle(benchmark::State& state) {
  Round round(state.range(0), 22.0f);
  if (round.surface == nullptr) {
    state.SkipWithError("no section");
    return;
  }
  round.surface->UpdateNavMesh();
  for (auto _ : state) {
    if (!round.surface->UpdateNavMesh()) state.SkipWithError("update failed");
  }
  state.SetLabel(round.section->name());
}
BENCHMARK(BM_SectionIdle)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
