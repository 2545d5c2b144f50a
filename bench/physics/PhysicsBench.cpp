// Physics costs on a course of the game's scale: 20 ground slabs with water gaps bridged by
// 580 planks (600 static boxes), 10 capsule runners driven every fixed step, and 10 trigger
// volumes across the course that every runner crosses.
//   bench_physics --benchmark_filter=Step      one fixed step (target < 0.3 ms)
//   bench_physics --benchmark_filter=Raycast   1,000 ground probes (target < 2 us per ray)

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::Vector3;

constexpr int kLanes = 10;
constexpr int kSlabs = 20;
constexpr float kSpeed = 6.0f;

// Runs forward at a constant speed and starts over at the end of the course.
class BenchRunner : public engine::Behaviour {
 public:
  engine::Rigidbody* body = nullptr;
  int triggers = 0;
  void FixedUpdate() override {
    const Vector3 p = body->position();
    if (p.z > 185.0f) {
      body->SetPosition({p.x, 0.0f, 2.0f});
    }
    body->SetVelocity({0.0f, body->velocity().y, kSpeed});
  }
  void OnTriggerEnter(engine::Collider&) override { ++triggers; }
  void OnTriggerExit(engine::Collider&) override { ++triggers; }
};

struct Course {
  engine::LogCapture quiet;
  engine::Engine engine;
  std::vector<BenchRunner*> runners;
  int groundMask = 0;

  Course() {
    engine::Physics::ResetSettings();
    engine::LayerMask::SetLayerName(8, "Ground");
    engine::LayerMask::SetLayerName(9, "Bridge");
    groundMask = engine::LayerMask::GetMask({"Ground", "Bridge"});
    engine::Scene& scene = engine.scene();
    auto box = [&](const char* name, const Vector3& at, const Vector3& size, int layer,
                   bool trigger) {
      engine::GameObject& go = scene.CreateGameObject(name);
      go.transform().SetPosition(at);
      go.SetLayer(layer);
      auto& c = go.AddComponent<engine::BoxCollider>();
      c.size = size;
      c.isTrigger = trigger;
    };
    // Slabs 8.2 long every 10 units: gaps of 1.8, three planks of 0.6 per lane across each.
    int planks = 0;
    for (int s = 0; s < kSlabs; ++s) box("Ground", {0, -0.5f, 10.0f * s}, {20, 1, 8.2f}, 8, false);
    for (int gap = 0; gap < kSlabs - 1; ++gap) {
      for (int lane = 0; lane < kLanes; ++lane) {
        for (int k = 0; k < 3; ++k) {
          box("Plank", {-9.0f + 2.0f * lane, -0.05f, 10.0f * gap + 4.1f + 0.3f + 0.6f * k},
              {1.2f, 0.1f, 0.6f}, 9, false);
          ++planks;
        }
      }
    }
    for (; planks < 580; ++planks)
      box("Plank", {-9.5f + planks % 20, 0.05f, 1.0f}, {0.6f, 0.1f, 1.2f}, 9, false);
    for (int t = 0; t < 10; ++t) box("Zone", {0, 1, 15.0f + 17.0f * t}, {20, 2, 1}, 0, true);

    for (int lane = 0; lane < kLanes; ++lane) {
      engine::GameObject& go = scene.CreateGameObject("Runner");
      go.transform().SetPosition({-9.0f + 2.0f * lane, 0.0f, 2.0f + 1.5f * lane});
      auto& capsule = go.AddComponent<engine::CapsuleCollider>();
      capsule.radius = 0.3f;
      capsule.height = 1.6f;
      capsule.center = {0, 0.8f, 0};
      auto& body = go.AddComponent<engine::Rigidbody>();
      body.constraints = engine::RigidbodyConstraints::FreezeRotation;
      auto& runner = go.AddComponent<BenchRunner>();
      runner.body = &body;
      runners.push_back(&runner);
    }
    engine.RunFrames(100, engine::Time::fixedDeltaTime());  // runners up to speed
  }
};

void BM_Step(benchmark::State& state) {
  Course course;
  engine::PhysicsWorld& world = *course.engine.scene().GetSystem<engine::PhysicsWorld>();
  const float dt = engine::Time::fixedDeltaTime();
  for (auto _ : state) course.engine.Step(dt);  // one fixed step per frame
  int triggers = 0;
  for (BenchRunner* r : course.runners) triggers += r->triggers;
  state.counters["colliders"] = world.colliderCount();
  state.counters["bodies"] = world.bodyCount();
  state.counters["trigger_calls_per_step"] =
      static_cast<double>(triggers) / static_cast<double>(world.stepCount());
  const float z = course.runners[0]->body->velocity().z;
  if (z < kSpeed * 0.9f) state.SkipWithError("runners are not running");
}
BENCHMARK(BM_Step)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
  Course course;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-10.0f, 10.0f), z(-4.0f, 194.0f);
  std::vector<Vector3> origins(1000);
  for (Vector3& o : origins) o = {x(rng), 1.0f, z(rng)};
  int hits = 0;
  engine::RaycastHit hit;
  for (auto _ : state) {
    for (const Vector3& o : origins) {
      hits += engine::Physics::Raycast(o, {0, -1, 0}, hit, 3.0f, course.groundMask) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hit);
  }
  state.counters["time_per_ray"] = benchmark::Counter(
      1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["hit_ratio"] =
      static_cast<double>(hits) / (1000.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
