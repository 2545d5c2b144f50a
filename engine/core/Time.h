#pragma once
// Time: the clocks of the frame loop, read anywhere, advanced only by the Engine.
// During a fixed step, time() and deltaTime() report the fixed clock (as FixedUpdate expects).

#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0.0;       // scaled game time of the current frame
  double fixedTime = 0.0;  // scaled time of the latest fixed step
  double unscaledTime = 0.0;
  double realtimeSinceStartup = 0.0;
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is clamped (no spiral of steps)
  uint64_t frameCount = 0;
  bool inFixedStep = false;
  bool paused = false;            // SetPaused: the clocks hold as with a time scale of 0
  float scaleAfterPause = 1.0f;   // while paused: the scale that comes back with play
};

class Time {
 public:
  static float time() { return static_cast<float>(timeAsDouble()); }
  static double timeAsDouble() { return s.inFixedStep ? s.fixedTime : s.time; }
  static float deltaTime() { return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime; }
  static float unscaledTime() { return static_cast<float>(s.unscaledTime); }
  static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
  static float fixedDeltaTime() { return s.fixedDeltaTime; }
  static float fixedTime() { return static_cast<float>(s.fixedTime); }
  static float timeScale() { return s.timeScale; }
  static float realtimeSinceStartup() { return static_cast<float>(s.realtimeSinceStartup); }
  static double realtimeAsDouble() { return s.realtimeSinceStartup; }
  static uint64_t frameCount() { return s.frameCount; }
  static bool inFixedStep() { return s.inFixedStep; }

  // While paused the new scale is kept for when play resumes; the clocks stay held.
  static void SetTimeScale(float scale) {
    (s.paused ? s.scaleAfterPause : s.timeScale) = scale < 0.0f ? 0.0f : scale;
  }
  // A pause of the game (the application in the background): timeScale() reads 0 until
  // SetPaused(false) gives back the scale in force before it, or the one set meanwhile
  // (a slow motion that ended during the pause ends for the resumed game too).
  static void SetPaused(bool paused) {
    if (paused == s.paused) return;
    if (paused) {
      s.scaleAfterPause = s.timeScale;
      s.timeScale = 0.0f;
    } else {
      s.timeScale = s.scaleAfterPause;
    }
    s.paused = paused;
  }
  static bool paused() { return s.paused; }
  // The scale play runs at once unpaused (timeScale() when not paused).
  static float scaleAfterPause() { return s.paused ? s.scaleAfterPause : s.timeScale; }
  static void SetFixedDeltaTime(float seconds) { s.fixedDeltaTime = seconds; }

  // The frame loop's own access; tests may reset it between cases.
  static TimeState& state() { return s; }
  static void Reset() { s = TimeState{}; }

 private:
  static inline TimeState s{};
};

}  // namespace engine
