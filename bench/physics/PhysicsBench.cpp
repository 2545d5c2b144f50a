// Physics costs on a course of the game's scale: 20 ground slabs with water gaps bridged by
// 580 planks (600 static boxes), 10 capsule runners driven every fixed step, and 10 trigger
// volumes across the course that every runner crosses.
//   bench_physics --benchmark_filter=Step      one fixed step (target < 0.3 ms)
//   bench_physics --benchmark_filter=Raycast   1,000 ground probes (target < 2 us per ray)
// And a race step shaped like the game's: 10 runner capsules (each with a wider trigger capsule
// on a child) snapped to the course plane and probing the ground ahead with two spheres and two
// capsules every step, over ~250 static boxes and pickup triggers; the /1 variant adds 150
// thrown planks lying at rest on the ground.
//   bench_physics --benchmark_filter=RaceStep  one fixed step with its probes

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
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

// A runner as the game drives it: feet on the course plane, constant forward speed, and the
// ground and bridge probes of the bridge builder.
class RaceRunner : public engine::Behaviour {
 public:
  engine::Rigidbody* body = nullptr;
  engine::Transform* ahead = nullptr;
  int groundMask = 0, bridgeMask = 0;
  int grounded = 0, triggers = 0;
  float distance = 0.0f, lastZ = 0.0f;  // run forward, over the course's restarts
  void FixedUpdate() override {
    using QTI = engine::QueryTriggerInteraction;
    Vector3 feet = body->position();
    distance += std::max(0.0f, feet.z - lastZ);
    if (feet.z > 195.0f) feet.z = 1.0f;
    lastZ = feet.z;
    feet.y = 0.0f;
    body->SetPosition(feet);
    body->SetVelocity({0.0f, 0.0f, kSpeed});
    const bool g = engine::Physics::CheckSphere(feet, 0.2f, groundMask, QTI::Ignore);
    const bool b = engine::Physics::CheckSphere(feet, 0.2f, bridgeMask, QTI::Ignore);
    const Vector3 probe = feet + (ahead->position() - transform().position());
    const Vector3 below = probe - Vector3(0.0f, 1.0f, 0.0f);
    const bool ga = engine::Physics::CheckCapsule(probe, below, 0.25f, groundMask, QTI::Ignore);
    const bool ba = engine::Physics::CheckCapsule(probe, below, 0.25f, bridgeMask, QTI::Ignore);
    grounded += (g || b || ga || ba) ? 1 : 0;
  }
  void OnTriggerEnter(engine::Collider&) override { ++triggers; }
};

struct Race {
  engine::LogCapture quiet;
  engine::Engine engine;
  std::vector<RaceRunner*> runners;
  std::vector<engine::Rigidbody*> planks;

  explicit Race(int loosePlanks) {
    engine::Physics::ResetSettings();
    engine::LayerMask::SetLayerName(8, "Ground");
    engine::LayerMask::SetLayerName(9, "Bridge");
    engine::LayerMask::SetLayerName(10, "Runner");
    engine::LayerMask::SetLayerName(11, "Pickup");
    engine::Scene& scene = engine.scene();
    auto box = [&](const char* name, const Vector3& at, const Vector3& size, int layer,
                   bool trigger) -> engine::GameObject& {
      engine::GameObject& go = scene.CreateGameObject(name);
      go.transform().SetPosition(at);
      go.SetLayer(layer);
      auto& c = go.AddComponent<engine::BoxCollider>();
      c.size = size;
      c.isTrigger = trigger;
      return go;
    };
    // 16 slabs 9 deep every 12 units; each gap of 3 bridged by 4 planks in 2 of 3 lanes.
    int statics = 0;
    for (int s = 0; s < 16; ++s, ++statics)
      box("Ground", {0, -0.5f, 12.0f * s + 4.5f}, {20, 1, 9}, 8, false);
    for (int gap = 0; gap < 15; ++gap) {
      for (int lane = 0; lane < 3; ++lane) {
        if ((gap + lane) % 3 == 0) continue;
        for (int k = 0; k < 4; ++k, ++statics) {
          box("Plank", {-6.0f + 6.0f * lane, -0.1f, 12.0f * gap + 9.375f + 0.75f * k},
              {1.4f, 0.2f, 0.75f}, 9, false);
        }
      }
    }
    for (int k = 0; statics < 240; ++k, ++statics)  // pickups along the slabs
      box("Pickup", {-8.0f + 1.6f * (k % 11), 0.4f, 2.0f + 1.9f * (k / 11)}, {0.8f, 0.8f, 0.8f}, 11,
          true);
    for (int d = 0; d < 4; ++d) box("Death", {0, -3.0f, 48.0f * d + 24.0f}, {40, 2, 48}, 0, true);

    for (int i = 0; i < kLanes; ++i) {
      engine::GameObject& go = scene.CreateGameObject("Runner");
      go.SetLayer(10);
      go.transform().SetPosition({-7.0f + 1.5f * i, 0.0f, 1.0f + 3.0f * i});
      auto& body = go.AddComponent<engine::Rigidbody>();
      body.constraints = engine::RigidbodyConstraints::FreezeRotation;
      auto& capsule = go.AddComponent<engine::CapsuleCollider>();
      capsule.radius = 0.35f;
      capsule.height = 1.5f;
      capsule.center = {0, 0.75f, 0};
      engine::GameObject& hitbox = scene.CreateGameObject("Hitbox", &go.transform());
      hitbox.SetLayer(10);
      auto& hit = hitbox.AddComponent<engine::CapsuleCollider>();
      hit.isTrigger = true;
      hit.radius = 0.5f;
      hit.height = 1.5f;
      hit.center = {0, 0.75f, 0};
      engine::GameObject& probe = scene.CreateGameObject("Ahead", &go.transform());
      probe.transform().SetLocalPosition({0, 0, 0.6f});
      auto& runner = go.AddComponent<RaceRunner>();
      runner.body = &body;
      runner.ahead = &probe.transform();
      runner.groundMask = engine::LayerMask::GetMask({"Ground"});
      runner.bridgeMask = engine::LayerMask::GetMask({"Bridge"});
      runners.push_back(&runner);
    }
    // Thrown planks piled loosely on a slab beside the course, left to settle.
    if (loosePlanks > 0) box("Pile", {30, -0.5f, 97}, {16, 1, 12}, 8, false);
    for (int i = 0; i < loosePlanks; ++i) {
      const int layer = i / 50, k = i % 50;
      const Vector3 at(24.0f + 1.2f * (k % 10) + 0.3f * layer, 0.1f + 0.14f * layer,
                       94.0f + 0.9f * (k / 10) + 0.2f * layer);
      engine::GameObject& go = box("Thrown", at, {1.0f, 0.12f, 0.45f}, 9, false);
      go.transform().SetRotation(engine::Quat::Euler(0.0f, 5.0f * (i % 3), 0.0f));
      auto& body = go.AddComponent<engine::Rigidbody>();
      body.mass = 0.2f;
      planks.push_back(&body);
    }
    engine.RunFrames(250, engine::Time::fixedDeltaTime());  // up to speed, planks settled
  }
};

void BM_RaceStep(benchmark::State& state) {
  Race race(static_cast<int>(state.range(0)));
  engine::PhysicsWorld& world = *race.engine.scene().GetSystem<engine::PhysicsWorld>();
  const float dt = engine::Time::fixedDeltaTime();
  const uint64_t steps0 = world.stepCount();
  int grounded0 = 0;
  float distance0 = 0.0f;
  for (RaceRunner* r : race.runners) {
    grounded0 += r->grounded;
    distance0 += r->distance;
  }
  for (auto _ : state) race.engine.Step(dt);  // one fixed step per frame
  int grounded = -grounded0, triggers = 0, asleep = 0;
  float distance = -distance0;
  for (RaceRunner* r : race.runners) {
    grounded += r->grounded;
    distance += r->distance;
    triggers += r->triggers;
  }
  float fastest = 0.0f;
  for (engine::Rigidbody* p : race.planks) {
    asleep += p->IsSleeping() ? 1 : 0;
    fastest = std::max({fastest, glm::length(p->velocity()), glm::length(p->angularVelocity())});
  }
  state.counters["plank_speed_max"] = fastest;
  const double probes = static_cast<double>(world.stepCount() - steps0) * kLanes;
  state.counters["colliders"] = world.colliderCount();
  state.counters["grounded_ratio"] = grounded / probes;
  state.counters["trigger_enters"] = triggers;
  state.counters["planks_asleep"] = asleep;
  const double speed = distance / (probes * static_cast<double>(dt));
  state.counters["mean_speed"] = speed;
  if (speed < kSpeed * 0.9) state.SkipWithError("runners are not running");
  if (grounded / probes < 0.5) state.SkipWithError("runners are not finding the ground");
}
BENCHMARK(BM_RaceStep)->Arg(0)->Arg(150)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
