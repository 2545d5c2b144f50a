// Costs of the round controller on the shipped content.
//   warm-up of a level: clean-up of the previous round, the ambiance, section clone, set-up
//   with the navigation mesh build, runners (and, themed, the frame after)  target < 50 ms
//   one frame of the round controller (state update, ranking, AI ratios) with 10 runners
//                                                                          target < 0.2 ms

#include <benchmark/benchmark.h>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/AmbianceController.h"
#include "game/round/CoreController.h"
#include "game/round/Section.h"
#include "game/scene/MainScene.h"

namespace {

// A built main scene on the shipped content with a fixed number of AI runners.
struct Round {
  explicit Round(int aiCount) {
    engine::Log::Configure(engine::LogLevel::Warning);
    game::RegisterTypes();
    game::LoadGameContent(engine, SB_CONTENT_DIR);
    for (auto& f : engine.assets().Find<game::ABFeaturesDef>("ABFeatures")->features) {
      if (f.id == game::ABFeatures::VARIABLE_AI_COUNT) f.defaultOn = false;
    }
    engine.assets().Find<game::CoreDef>("CoreDef")->ai.aiCount = aiCount;
    game::BuildMainScene(engine);
    core = game::FindCoreController(engine);
  }
  engine::Engine engine;
  game::CoreController* core = nullptr;
};

// Levels 0, 1 and 2 ship the three sections (70, 100 and 130 units long).
void BM_Warmup(benchmark::State& state) {
  Round round(9);
  const int64_t level = state.range(0);
  for (auto _ : state) {
    round.core->ForceSeed(level, 9);
    round.core->Warmup(level, "Player", 0);
    state.PauseTiming();
    round.engine.Step(1.0f / 60.0f);  // the previous round's objects go at the end of a frame
    state.ResumeTiming();
  }
  state.SetLabel(round.core->CurrentSection() != nullptr
                     ? round.core->CurrentLevelPrefabs().at(0)->name()
                     : "no section");
}
BENCHMARK(BM_Warmup)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A warm-up and the frame after it, where the course's ambiance followers put the shared
// materials on their renderers; levels 0, 9 and 21 show three different ambiances.
void BM_WarmupThemed(benchmark::State& state) {
  Round round(9);
  const int64_t level = state.range(0);
  for (auto _ : state) {
    round.core->ForceSeed(level, 9);
    round.core->Warmup(level, "Player", 0);
    round.engine.Step(1.0f / 60.0f);
  }
  auto ambiance = game::AmbianceController::Instance();
  state.SetLabel(ambiance && ambiance->CurrentAmbiance() ? ambiance->CurrentAmbiance()->name()
                                                         : "no ambiance");
}
BENCHMARK(BM_WarmupThemed)->Arg(0)->Arg(9)->Arg(21)->Unit(benchmark::kMillisecond);

// The navigation mesh build alone, the largest part of a warm-up.
void BM_SectionNavBuild(benchmark::State& state) {
  Round round(9);
  const int64_t level = state.range(0);
  round.core->ForceSeed(level, 9);
  round.core->Warmup(level, "Player", 0);
  for (auto _ : state) round.core->CurrentSection()->navMesh->BuildNavMesh();
  state.counters["tiles"] = round.core->CurrentSection()->navMesh->tileCount();
}
BENCHMARK(BM_SectionNavBuild)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ControllerFrame(benchmark::State& state) {
  Round round(9);
  round.core->ForceSeed(2, 9);
  round.core->Warmup(2, "Player", 0);
  round.core->StartCounter();
  round.core->Go();
  round.engine.RunFrames(60, 1.0f / 60.0f);  // everyone running
  for (auto _ : state) round.core->Update();
  state.counters["runners"] = static_cast<double>(round.core->AllCharacters().size());
}
BENCHMARK(BM_ControllerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
