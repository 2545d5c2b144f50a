/*
 * Drives one scene and one asset database frame by frame. The constructor makes them the active
 * scene and main database and resets the clock, then Step updates the shared TimeState before
 * routines, behaviours and systems read it. RunFrames repeats Step until Quit raises its flag;
 * pause and focus changes are only recorded and broadcast.
 */
#include "engine/app/Engine.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Time.h"

namespace engine {

Engine::Engine(EngineConfig config) : config_(config) {
  SB_ASSERT(current_ == nullptr, "one Engine at a time");
  current_ = this;
  Time::Reset();
  Time::SetFixedDeltaTime(config.fixedDeltaTime);
  assets_ = std::make_unique<AssetDb>();
  AssetDb::SetMain(assets_.get());
  scene_ = std::make_unique<Scene>("Main");
  scene_->SetPresented(config.render);
  Scene::SetActive(scene_.get());
}

Engine::~Engine() {
  scene_.reset();  // objects may still use assets while they are destroyed
  assets_.reset();
  if (current_ == this) current_ = nullptr;
}

void Engine::Step(float frameDt, float realDt) {
  SB_PROFILE_SCOPE("Engine::Step");
  Scene& scene = *scene_;
  TimeState& t = Time::state();
  RoutineScheduler& routines = scene.routines();
  // Index loop: a hook may add a system (the first canvas creates the interface's).
  auto eachSystem = [&scene](auto&& hook) {
    for (std::size_t i = 0; i < scene.systems().size(); ++i) hook(*scene.systems()[i]);
  };

  // 1. input, time
  eachSystem([](SceneSystem& s) { s.BeginFrame(); });
  // The upper bound keeps one long hitch from queueing a flood of fixed steps, and a negative
  // frameDt counts as 0. realtimeSinceStartup below takes the unclamped duration.
  const float unscaled = std::clamp(frameDt, 0.0f, t.maximumDeltaTime);
  t.unscaledDeltaTime = unscaled;
  t.unscaledTime += unscaled;
  t.realtimeSinceStartup += realDt >= 0.0f ? realDt : frameDt;
  t.deltaTime = unscaled * t.timeScale;
  t.time += t.deltaTime;
  ++t.frameCount;
  routines.frame = t.frameCount;

  // 2. fixed steps
  scene.RunPendingStarts();
  fixedAccumulator_ += t.deltaTime;
  const double fixedDt = t.fixedDeltaTime;
  // The small tolerance still runs a step when rounding leaves the sum just short of it. With 0.02
  // s steps, 1/60 s frames and a time scale of 1, the first frame runs none and the next five run
  // one each.
  while (fixedDt > 0.0 && t.timeScale > 0.0f && fixedAccumulator_ + 1e-9 >= fixedDt) {
    fixedAccumulator_ -= fixedDt;
    ++fixedSteps_;
    t.fixedTime = static_cast<double>(fixedSteps_) * fixedDt;
    t.inFixedStep = true;
    routines.fixedStep = fixedSteps_;
    scene.RunFixedUpdate();
    routines.ResumeFixedStep();
    eachSystem([&t](SceneSystem& s) { s.FixedStep(t.fixedDeltaTime); });
    t.inFixedStep = false;
  }

  // 3. frame update
  scene.RunPendingStarts();
  scene.RunUpdate();
  routines.ResumeUpdate();
  eachSystem([&t](SceneSystem& s) { s.Update(t.deltaTime); });
  scene.RunLateUpdate();
  eachSystem([&t](SceneSystem& s) { s.LateUpdate(t.deltaTime); });

  // 4. render, end of frame
  if (config_.render) eachSystem([](SceneSystem& s) { s.Render(); });
  routines.ResumeEndOfFrame();

  // 5. destroys
  scene.ProcessDestroys();
}

void Engine::RunFrames(uint64_t frames, float frameDt) {
  // The flag is read between frames, so a frame in which Quit is called still runs to its end.
  for (uint64_t i = 0; i < frames && !quitRequested_; ++i) Step(frameDt);
}

void Engine::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  scene_->Broadcast("OnApplicationPause", [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Engine::SetFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  scene_->Broadcast("OnApplicationFocus",
                    [focused](Behaviour& b) { b.OnApplicationFocus(focused); });
}

void Engine::Quit() {
  if (quitRequested_) return;
  // Raised before the broadcast, so a handler that calls Quit again returns at once.
  quitRequested_ = true;
  scene_->Broadcast("OnApplicationQuit", [](Behaviour& b) { b.OnApplicationQuit(); });
}

}  // namespace engine
