#pragma once
// Engine: the frame loop. One Step is one frame:
//   1. systems' BeginFrame (input poll); time advances (a frame longer than
//      Time maximumDeltaTime is clamped)
//   2. pending Starts; fixed steps while the accumulator holds fixedDeltaTime of scaled time
//      (none while timeScale is 0): FixedUpdate, routines waiting for a fixed step, systems'
//      FixedStep (physics, triggers)
//   3. pending Starts; Update; routines waiting for the next frame, seconds or a condition;
//      systems' Update (animators); LateUpdate; systems' LateUpdate
//   4. systems' Render; routines waiting for the end of the frame
//   5. deferred destroys
// Headless runs step with a fixed frame duration and never sleep, so minutes of play take
// milliseconds and repeat exactly; real time then advances by the same frame duration.
//
//   engine::Engine engine;                       // a main scene, assets, clocks
//   auto& go = engine.scene().CreateGameObject("Player");
//   engine.RunFrames(600, 1.0f / 60.0f);         // ten seconds of game time

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/AssetDb.h"
#include "engine/core/Scene.h"

namespace engine {

struct EngineConfig {
  float fixedDeltaTime = 0.02f;
  // False: systems' Render hooks are skipped (simulations nobody watches) and the main scene
  // is not presented (Scene::presented), so purely visual work is left out; the end of the
  // frame still comes.
  bool render = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Scene& scene() { return *scene_; }
  AssetDb& assets() { return *assets_; }

  // One frame of `frameDt` seconds; real time advances by `realDt` (default: the same).
  void Step(float frameDt, float realDt = -1.0f);
  void RunFrames(uint64_t frames, float frameDt);

  // Application events, broadcast to every active behaviour.
  void SetPaused(bool paused);
  void SetFocused(bool focused);
  // Broadcasts OnApplicationQuit once and asks the driver to stop.
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  bool paused() const { return paused_; }

  static Engine* Current() { return current_; }

 private:
  EngineConfig config_;
  std::unique_ptr<AssetDb> assets_;
  std::unique_ptr<Scene> scene_;
  double fixedAccumulator_ = 0.0;
  uint64_t fixedSteps_ = 0;
  bool paused_ = false;
  bool focused_ = true;
  bool quitRequested_ = false;
  static inline Engine* current_ = nullptr;
};

}  // namespace engine
