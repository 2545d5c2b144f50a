// Navigation costs on the shipped sections, as a round pays them: the whole build of a
// section's mesh in the warm-up, and the update every two seconds of the race after runners
// laid planks.
//   bench_nav --benchmark_filter=SectionBuild    BuildNavMesh of level /L's section (seed 1)
//   bench_nav --benchmark_filter=SectionUpdate   UpdateNavMesh after 24 planks laid in the
//                                                race came onto it (real places: the round
//                                                is played for 22 s first) and the moving
//                                                platforms turned as they do in two seconds
//   bench_nav --benchmark_filter=SectionIdle     UpdateNavMesh when nothing changed

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshSurface.h"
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

  // The laid planks the surface collects, in the order they were made.
  std::vector<engine::Collider*> Planks() const {
    std::vector<engine::Collider*> planks;
    for (engine::Collider* c : section->gameObject().GetComponentsInChildren<engine::Collider>()) {
      if (c->enabled() && !c->isTrigger && c->gameObject().layer() == game::CourseLayers::Bridge)
        planks.push_back(c);
    }
    return planks;
  }
};

void BM_SectionBuild(benchmark::State& state) {
  Round round(state.range(0), 0.0f);
  if (round.surface == nullptr) {
    state.SkipWithError("no section");
    return;
  }
  for (auto _ : state) {
    if (!round.surface->BuildNavMesh()) state.SkipWithError("build failed");
  }
  state.counters["tiles"] = round.surface->tileCount();
  state.SetLabel(round.section->name());
}
BENCHMARK(BM_SectionBuild)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SectionUpdate(benchmark::State& state) {
  Round round(state.range(0), 22.0f);
  if (round.surface == nullptr) {
    state.SkipWithError("no section");
    return;
  }
  const std::vector<engine::Collider*> planks = round.Planks();
  std::vector<std::pair<engine::Transform*, float>> turning;  // degrees per update
  for (game::MovingPlatforme* m :
       round.section->gameObject().GetComponentsInChildren<game::MovingPlatforme>()) {
    if (m->rotationSpeed != 0.0f)
      turning.emplace_back(&m->transform(), m->rotationSpeed * kUpdatePeriod);
  }
  if (static_cast<int>(planks.size()) < kPlanksPerUpdate) {
    state.SkipWithError("too few planks laid");
    return;
  }
  round.surface->UpdateNavMesh();
  std::size_t first = 0;
  int tiles = 0;
  for (auto _ : state) {
    // A window of planks goes off the mesh (not timed) and comes back on, as new planks.
    const std::size_t begin = first;
    first = (first + kPlanksPerUpdate) % (planks.size() - kPlanksPerUpdate + 1);
    for (int i = 0; i < kPlanksPerUpdate; ++i) planks[begin + i]->SetEnabled(false);
    round.surface->UpdateNavMesh();
    for (int i = 0; i < kPlanksPerUpdate; ++i) planks[begin + i]->SetEnabled(true);
    for (auto [t, degrees] : turning)
      t->SetRotation(engine::Quat::AngleAxis(degrees, engine::Vector3(0, 1, 0)) * t->rotation());
    const auto t0 = Clock::now();
    const bool ok = round.surface->UpdateNavMesh();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    if (!ok) state.SkipWithError("update failed");
    tiles += round.surface->lastBuiltTileCount();
  }
  state.counters["planks"] = static_cast<double>(planks.size());
  state.counters["turning"] = static_cast<double>(turning.size());
  state.counters["tiles_rebuilt"] =
      static_cast<double>(tiles) / static_cast<double>(state.iterations());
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
