/*
 * Tracks a round with three flags, Started, Paused and Resuming, and holds or releases the game
 * clock to match. Pause freezes the clock; Resume either finishes at once through Resumed or
 * starts a countdown that Update completes. The two platform callbacks merge minimised and
 * unfocused into one background state and act only when it changes.
 */
#include "game/services/PauseController.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace game {

void PauseController::Reflect(engine::Fields<PauseController>& f) {
  f("pauseInEditor", &PauseController::pauseInEditor);
  f("resumingCountdown", &PauseController::resumingCountdown);
  f("autoResume", &PauseController::autoResume);
}

void PauseController::StartGame() {
  Resuming = false;
  Started = true;
  Paused = false;
}

void PauseController::StopGame() {
  Resuming = false;
  Started = false;
  Paused = false;
  RestoreTime();
}

void PauseController::Pause() {
  if (!enabled() || !Started) return;
  Resuming = false;
  // The clock is already held when listeners run, but Paused is still false until they return.
  FreezeTime();
  onGamePaused.Invoke();
  Paused = true;
}

void PauseController::Resume() {
  if (resumingCountdown <= 0) {
    Resumed();
    return;
  }
  Resuming = true;
  onGameResuming.Invoke();
  resumingTime = engine::Time::unscaledTime();
}

void PauseController::Resumed() {
  Resuming = false;
  RestoreTime();
  onGameResumed.Invoke();
  Paused = false;
}

float PauseController::ResumingRemainingTime() const {
  // Unscaled time keeps running while the game clock is held. With a countdown of 3 started at
  // 10.0, a call at 11.5 returns 1.5.
  const float elapsed = engine::Time::unscaledTime() - resumingTime;
  const float length = static_cast<float>(resumingCountdown);
  return elapsed > length ? 0.0f : length - elapsed;
}

void PauseController::ApplicationInBackground(bool background) {
  // The game has no authoring tools that it runs inside, so pauseInEditor never applies.
  if (background) {
    // During the countdown the game is still paused but about to run unwatched: pause again.
    if ((!Paused || Resuming) && Started) Pause();
  } else if (Paused && Started && autoResume && !Resuming) {
    Resume();
  }
}

void PauseController::OnApplicationPause(bool paused) {
  const bool wasBackground = minimised_ || unfocused_;
  minimised_ = paused;
  // Minimising may report both pause and focus loss: the first turns the state true, the second
  // changes nothing, so one pause results. On return, the state turns false only with the second
  // report.
  if (const bool background = minimised_ || unfocused_; background != wasBackground) {
    ApplicationInBackground(background);
  }
}

void PauseController::OnApplicationFocus(bool focused) {
  const bool wasBackground = minimised_ || unfocused_;
  unfocused_ = !focused;
  if (const bool background = minimised_ || unfocused_; background != wasBackground) {
    ApplicationInBackground(background);
  }
}

void PauseController::Update() {
  if (!Resuming) return;
  // Strictly greater: a countdown of 3 started at 10.0 ends on the first frame after 13.0.
  if (engine::Time::unscaledTime() - resumingTime > static_cast<float>(resumingCountdown)) {
    Resumed();
  }
}

void PauseController::FreezeTime() {
  // Paused again during the countdown: already held, with the scale to give back kept.
  engine::Time::SetPaused(true);
}

void PauseController::RestoreTime() { engine::Time::SetPaused(false); }

}  // namespace game
