#pragma once
// PauseController: turns the application going to the background (the window minimised or
// losing the focus, the phone's home button) into a pause of the game, and resumes play after
// an optional countdown that runs on unscaled time.
//
//   pause.resumingCountdown = 3;
//   core.onGameStarted.AddListener([&] { pause.StartGame(); });   // bound to the start of play
//   core.onWarmup.AddListener([&] { pause.StopGame(); });          // and to its end
//   pause.onGamePaused.AddListener([&] { overlay.Show(); });
//   pause.Resume();                                                // the overlay's button
//
// Pausing holds the game clock (engine::Time::SetPaused: the time scale reads 0) and resuming
// gives back the scale in force before it: the game-over screen's slow motion stays slow
// after a pause, and a scale set during the pause (the revive offer running out on real time)
// is the one play resumes with. Going to the background while the resume countdown runs
// cancels the countdown and pauses again.
// The background is the window minimised or unfocused: a minimise that also takes the focus
// away pauses once, and only getting both back counts as coming back.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"

namespace game {

class PauseController : public engine::Behaviour {
 public:
  // Authored.
  bool pauseInEditor = false;     // also react while running in the authoring tools
  int32_t resumingCountdown = 0;  // seconds before play resumes; 0 or less resumes at once
  bool autoResume = false;        // resume by itself when coming back to the foreground
  engine::Event<> onGamePaused;
  engine::Event<> onGameResuming;  // the resume countdown started
  engine::Event<> onGameResumed;

  // State.
  bool Started = false;  // a round is being played
  bool Paused = false;
  bool Resuming = false;      // the resume countdown runs
  float resumingTime = 0.0f;  // unscaled time at which the countdown started

  void StartGame();
  // Also gives the clock back when play ends during a pause.
  void StopGame();
  // Only while enabled and Started. Again while the countdown runs: it is cancelled.
  void Pause();
  void Resume();
  void Resumed();
  // Seconds of the countdown left (0 once it has run out).
  float ResumingRemainingTime() const;
  // The platform's report: true when the application goes to the background.
  void ApplicationInBackground(bool background);

  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

  static void Reflect(engine::Fields<PauseController>& f);

 private:
  void FreezeTime();
  void RestoreTime();

  bool minimised_ = false;
  bool unfocused_ = false;
};

}  // namespace game
