// Costs per frame of the render demo scene (300 instanced planks, two runners, particles,
// shadows, sky, fog): the whole engine frame with the null back end (the CPU work the
// renderer adds on top of the GPU's), the frame packet alone, and, where a GL context can be
// made, whole frames on the GL back end waited to completion (Mesa llvmpipe on this machine:
// that figure is software rasterising, not CPU overhead).
//
// Targets: under 30 draw calls for the scene; the null-back-end frame under 2 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/RenderDemo.h"
#include "bench/render/BenchSupport.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/window/Window.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void ReportFrame(benchmark::State& state, const engine::FrameStats& s) {
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["shadowCalls"] = s.shadowDrawCalls;
  state.counters["instances"] = s.instances;
  state.counters["triangles"] = s.triangles;
  state.counters["particles"] = s.particles;
}

void BM_DemoFrame_NullBackend(benchmark::State& state) {
  engine::Log::Configure(engine::LogLevel::Warning);
  engine::Screen::SetSize(540, 960);
  engine::Engine engine;
  stackbridge::BuildRenderDemo(engine);
  auto& world = engine.scene().GetOrAddSystem<engine::RenderWorld>();
  engine.RunFrames(120, kDt);  // the runner is on the bridge, particles at their steady count
  // The counters are those of that frame; maxDrawCalls is the worst frame while timing (the
  // runner keeps looping over the course).
  ReportFrame(state, world.lastFrameStats());
  int worst = 0;
  for (auto _ : state) {
    engine.Step(kDt);
    worst = std::max(worst, world.lastFrameStats().drawCalls);
  }
  state.counters["maxDrawCalls"] = worst;
  state.counters["planks"] = stackbridge::kRenderDemoPlanks;
}
BENCHMARK(BM_DemoFrame_NullBackend)->Unit(benchmark::kMicrosecond);

void BM_DemoPacket(benchmark::State& state) {
  engine::Log::Configure(engine::LogLevel::Warning);
  engine::Screen::SetSize(540, 960);
  engine::Engine engine;
  stackbridge::BuildRenderDemo(engine);
  auto& world = engine.scene().GetOrAddSystem<engine::RenderWorld>();
  engine.RunFrames(120, kDt);
  engine::Camera* cam = engine::Camera::main();
  for (auto _ : state) {
    const engine::FramePacket& p = world.BuildPacket(*cam, 540, 960);
    benchmark::DoNotOptimize(p.instances.data());
  }
  ReportFrame(state, engine::CountDrawCalls(world.BuildPacket(*cam, 540, 960)));
}
BENCHMARK(BM_DemoPacket)->Unit(benchmark::kMicrosecond);

void BM_DemoFrame_Gl(benchmark::State& state) {
  engine::Log::Configure(engine::LogLevel::Warning);
  sbbench::HiddenGl hidden = sbbench::OpenHiddenGl(state);
  if (!hidden) return;
  std::unique_ptr<engine::RenderBackend>& gl = hidden.gl;
  {
    engine::Engine engine;
    stackbridge::BuildRenderDemo(engine);
    engine.RunFrames(120, kDt);
    ReportFrame(state, gl->stats());
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    for (auto _ : state) {
      engine.Step(kDt);
      gl->ReadPixels(w, h, pixels);  // waits for the frame to be finished
    }
  }
  engine::RenderBackend::SetCurrent(nullptr);
  gl->Shutdown();
}
BENCHMARK(BM_DemoFrame_Gl)->Unit(benchmark::kMillisecond)->Iterations(30);

// 200 animators, each cross-fading between two clips of four curves.
void BM_Animators(benchmark::State& state) {
  engine::Log::Configure(engine::LogLevel::Warning);
  engine::Engine engine;
  engine::RegisterAnimationTypes();
  auto clipA = std::make_unique<engine::AnimationClip>("A");
  auto clipB = std::make_unique<engine::AnimationClip>("B");
  for (auto* clip : {clipA.get(), clipB.get()}) {
    clip->loop = true;
    clip->SetCurves("", "Transform", "localPosition", engine::AnimationCurve::Linear(0, 0, 1, 1),
                    engine::AnimationCurve::EaseInOut(0, 0, 1, 2),
                    engine::AnimationCurve::Linear(0, 1, 1, 0));
    clip->SetCurve("", "Transform", "localScale.y", engine::AnimationCurve::Linear(0, 1, 1, 2));
  }
  auto ctrl = std::make_unique<engine::AnimatorController>("C");
  ctrl->AddParameter("Speed", engine::AnimatorControllerParameterType::Float);
  ctrl->AddState("A", clipA.get());
  ctrl->AddState("B", clipB.get());
  ctrl->AddTransition("A", "B").WhenGreater("Speed", 0.5f).Duration(0.3f);
  ctrl->AddTransition("B", "A").WhenLess("Speed", 0.5f).Duration(0.3f);
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < 200; ++i) {
    auto& a = engine.scene().CreateGameObject("A").AddComponent<engine::Animator>();
    a.runtimeAnimatorController = ctrl.get();
    animators.push_back(&a);
  }
  uint64_t frame = 0;
  for (auto _ : state) {
    const float speed = (frame++ / 30) % 2 == 0 ? 1.0f : 0.0f;
    for (engine::Animator* a : animators) a->SetFloat("Speed", speed);
    engine.Step(kDt);
  }
  state.counters["animators"] = 200;
}
BENCHMARK(BM_Animators)->Unit(benchmark::kMicrosecond);

void BM_Particles(benchmark::State& state) {
  engine::Log::Configure(engine::LogLevel::Warning);
  engine::Engine engine;
  auto& ps = engine.scene().CreateGameObject("FX").AddComponent<engine::ParticleSystem>();
  ps.rateOverTime = static_cast<float>(state.range(0));
  ps.startLifetime = 1.0f;
  ps.maxParticles = 100000;
  ps.gravityModifier = 0.5f;
  engine.RunFrames(90, kDt);
  for (auto _ : state) ps.Simulate(kDt);
  state.counters["alive"] = ps.particleCount();
}
BENCHMARK(BM_Particles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
