// Cost of the runners' per-step work.
//   one fixed step (and its frame) of 10 runners carrying 30 planks each over open water:
//   steering, ground probes, laying planks, stack sway                  target < 0.5 ms

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/PoolsManager.h"
#include "game/round/CoreDef.h"
#include "game/round/CoreDefProvider.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/PlatformInventory.h"
#include "game/runners/SwerveRotate.h"
#include "game/scene/CourseLayout.h"
#include "game/scene/MainScene.h"

namespace {

constexpr int kRunners = 10;
constexpr int kPlanks = 30;

// The engine is declared first and so destroyed last; root and runners are plain pointers to
// objects its scene holds.
struct Field {
  Field() {
    engine::Log::Configure(engine::LogLevel::Warning);
    game::RegisterTypes();
    game::BuildCoursePrefabs(engine.assets());
    auto def = std::make_unique<game::CoreDef>();
    def->player.forwardSpeed = 7.0f;
    def->player.maxRotationSpeed = 240.0f;
    def->player.onBridgeMaxSpeedRatio = 1.0f;
    def->player.fireStartAtSpeedRatio = def->player.fireStopAtSpeedRatio = 1.0f;
    // Copied after the player's fields are filled, so both settings carry the same numbers.
    def->playerAbTestBoostOnBridge = def->player;
    auto& coreDef = engine.assets().Add<game::CoreDef>("CoreDef", std::move(def));
    root = &engine.scene().CreateGameObject("Game");
    root->AddComponent<game::CoreDefProvider>().coreDef = &coreDef;
    root->AddComponent<game::PoolsManager>();
    engine::GameObject& ground = engine.scene().CreateGameObject("Ground", &root->transform());
    ground.SetLayer(game::CourseLayers::Ground);
    // With the box centred on its object, a height of 1 at y -0.5 puts the top at y 0; the bank
    // spans x -15 to 15 and z -10 to 0.
    ground.transform().SetPosition(engine::Vector3(0.0f, -0.5f, -5.0f));
    ground.AddComponent<engine::BoxCollider>().size = engine::Vector3(30.0f, 1.0f, 10.0f);
    engine::GameObject* prefab = engine.assets().FindPrefab("Runner_AI");
    for (int i = 0; i < kRunners; ++i) {
      auto& c = engine::Instantiate(*prefab->GetComponent<game::Character>(), &root->transform());
      c.SetColor(engine::Color::red);
      c.Setup(nullptr);
      c.Go();
      runners.push_back(&c);
    }
    Reset();
  }
  // Back on the bank with full stacks; the planks laid so far go back to their pool.
  void Reset() {
    game::PoolsManager::ReleaseAllPooledChildren(root->transform());
    for (int i = 0; i < kRunners; ++i) {
      game::Character& c = *runners[static_cast<std::size_t>(i)];
      // Lanes are 3 apart and symmetric: i = 0 gives x -13.5 and i = 9 gives 13.5, both inside the
      // ground. z -1 leaves one unit to the edge.
      c.swerve->body->SetPosition(
          engine::Vector3(-13.5f + 3.0f * static_cast<float>(i), 0.0f, -1.0f));
      c.swerve->body->SetVelocity(engine::Vector3(0.0f));
      c.bridgeCreator->inJump = false;
      // Emptied before the refill, so leftover planks are not added to the new 30.
      c.bridgeCreator->inventory->Clear();
      c.bridgeCreator->AddPlatforms(kPlanks);
      c.swerve->StartMoving(true);
      // The constructor takes w first, so this is the identity rotation.
      c.swerve->SetTargetRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
      c.bridgeCreator->IsActive = true;
    }
    // Runs untimed, because Reset is called from the constructor or while timing is paused; the
    // first frame after a restart is therefore not measured.
    engine.RunFrames(1, engine::Time::fixedDeltaTime());
  }
  engine::Engine engine;
  engine::GameObject* root = nullptr;
  std::vector<game::Character*> runners;
};

void BM_RunnersFixedStep(benchmark::State& state) {
  Field field;
  const float dt = engine::Time::fixedDeltaTime();
  int steps = 0;
  for (auto _ : state) {
    field.engine.Step(dt);
    // 30 planks last about 2 s of running at 7 units/s: start again before they run out.
    if (++steps == 80) {
      // The refill and its extra frame stay out of the figure. 80 steps end inside the 2 s of
      // planks as long as a fixed step is shorter than 0.025 s.
      state.PauseTiming();
      field.Reset();
      steps = 0;
      state.ResumeTiming();
    }
  }
  // Depends on where in the 80-step cycle the run stopped; a reset hands out 10 x 30 = 300.
  int carried = 0;
  for (auto* c : field.runners) carried += c->bridgeCreator->inventory->GetPlateformCount();
  state.counters["planksCarried"] = carried;
}
BENCHMARK(BM_RunnersFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
