#pragma once
// UIPause: the screen over a paused game. While paused it shows "Paused" and a Resume button;
// once the resume countdown runs it shows the seconds left in big digits instead, and it goes
// away when play resumes (or when play ends while paused). It follows one PauseController,
// given to Setup when the interface is built.
//
//   game::BuildPauseScreen(ui, ui.Canvas("PauseCanvas", 900), pause);

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/ui/UIMenu.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {

class PauseController;
class ScreenBuilder;
class TextWrapper;

class UIPause : public UIMenu {
 public:
  engine::Ref<PauseController> pause;
  engine::Ref<engine::GameObject> pausedCont;    // shown while paused: the Resume button
  engine::Ref<engine::GameObject> resumingCont;  // shown while the countdown runs
  engine::Ref<TextWrapper> countdown;            // the whole seconds left: "3", "2", "1"
  engine::Ref<TextWrapper> countdownCaption;     // "Resuming in 3"

  // Follows `controller`'s events from now on.
  void Setup(PauseController& controller);
  void OnGamePaused();
  void OnGameResuming();
  void OnGameResumed() { Hide(); }
  // The Resume button.
  void ResumeClicked();

  void Update() override;

  static void Reflect(engine::Fields<UIPause>& f);

 private:
  void ShowCountdown(bool running);
  void WriteCountdown();
  int shownSeconds_ = -1;
};

// The pause screen on `canvas` (a canvas of its own, above the game's interface), following
// `pause`: a dimmed backdrop that keeps every touch from the game, the title, Resume, and the
// countdown.
UIPause& BuildPauseScreen(ScreenBuilder& ui, engine::Component& canvas, PauseController& pause);

}  // namespace game
