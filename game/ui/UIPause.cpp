/*
 * Turns the pause controller's events into a screen with two alternating parts, the Resume button
 * and the countdown. The handlers pick the part through ShowCountdown() and show or hide the menu,
 * while Update() keeps the digits current and hides the screen if the pause ends by another way.
 * BuildPauseScreen() creates the widgets and connects them to the controller.
 */
#include "game/ui/UIPause.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/UIInputBlocker.h"
#include "game/services/LocalizationManager.h"
#include "game/services/PauseController.h"
#include "game/services/TextWrapper.h"
#include "game/ui/ScreenBuilder.h"

namespace game {

void UIPause::Reflect(engine::Fields<UIPause>& f) {
  f.Inherit<UIMenu>();
  f("pause", &UIPause::pause);
  f("pausedCont", &UIPause::pausedCont);
  f("resumingCont", &UIPause::resumingCont);
  f("countdown", &UIPause::countdown);
  f("countdownCaption", &UIPause::countdownCaption);
}

void UIPause::Setup(PauseController& controller) {
  pause = &controller;
  engine::Ref<UIPause> self(this);
  // Wraps a handler in a closure that holds a Ref to the screen and tests it, so an event raised
  // after the screen is gone does nothing.
  auto call = [self](void (UIPause::*handler)()) {
    return [self, handler] {
      if (self) (self.Get()->*handler)();
    };
  };
  controller.onGamePaused.AddListener(call(&UIPause::OnGamePaused));
  controller.onGameResuming.AddListener(call(&UIPause::OnGameResuming));
  controller.onGameResumed.AddListener(call(&UIPause::OnGameResumed));
}

void UIPause::OnGamePaused() {
  // The part is chosen before Show(), so the screen does not come up with the countdown of an
  // earlier resume.
  ShowCountdown(false);
  Show();
}

void UIPause::OnGameResuming() {
  ShowCountdown(true);
  // Usually the screen is still up from the pause; a second Show() would push another stack entry
  // and raise onShow again.
  if (!gameObject().activeSelf()) Show();
}

void UIPause::ResumeClicked() {
  // A second tap during the countdown, or one that comes after play has resumed, is ignored.
  if (pause && pause->Paused && !pause->Resuming) pause->Resume();
}

void UIPause::ShowCountdown(bool running) {
  if (pausedCont) pausedCont->SetActive(!running);
  if (resumingCont) resumingCont->SetActive(running);
  // Forgets the last digit, so the next WriteCountdown() writes even when a new countdown starts
  // on the same number.
  shownSeconds_ = -1;
  if (running) WriteCountdown();
}

void UIPause::WriteCountdown() {
  if (!pause) return;
  // The digit of the second under way: 3 for the first second of a three-second countdown.
  const int seconds = static_cast<int>(std::ceil(pause->ResumingRemainingTime()));
  // The texts are set only when the digit changes: 2.4 and 2.1 seconds left both round up to 3,
  // and 2.0 gives 2.
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  const std::string digits = std::to_string(seconds);
  if (countdown) countdown->SetText(digits);
  if (countdownCaption) {
    // Without a localization manager the caption shows the bare digits.
    auto localization = LocalizationManager::Instance();
    countdownCaption->SetText(localization ? localization->LocalizeFormat("resume_in", digits)
                                           : digits);
  }
}

void UIPause::Update() {
  UIMenu::Update();
  // The base update above finishes the hide. Without this return the test below would call Hide()
  // again on every frame of a hide clip, raising onHide each time.
  if (isHiding()) return;
  // Play ended during the pause (back to the menu): nothing is paused any more.
  if (!pause || !pause->Paused) {
    Hide();
    return;
  }
  if (pause->Resuming) WriteCountdown();
}

UIPause& BuildPauseScreen(ScreenBuilder& ui, engine::Component& canvas, PauseController& pause) {
  auto& screen = ui.Screen<UIPause>(canvas, "Pause", Place::Fill(), /*animated=*/false);
  engine::Image& backdrop = ui.Panel(screen, "Backdrop", Place::Fill(), "UI/White",
                                     engine::Color(0.03f, 0.05f, 0.12f, 0.6f));
  backdrop.raycastTarget = true;
  backdrop.gameObject().AddComponent<UIInputBlocker>();
  TextStyle title = TextStyle::Title(150).Fit();
  title.shadow = {0, -10};
  title.shadowColor = engine::Color(0.05f, 0.05f, 0.2f, 0.4f);
  ui.Label(screen, "Title", Place::Center({0, 420}, {1000, 220}), "paused", title);

  engine::Ref<UIPause> self(&screen);
  engine::RectTransform& paused = ui.Node(screen, "Paused", Place::Center({0, -80}, {760, 220}));
  ui.Button(paused, "Resume", Place::Fill(), "resume", {.color = palette::kGreen, .textSize = 88},
            [self] {
              if (self) self->ResumeClicked();
            });
  // The node around the button is what gets switched, so the button goes with it.
  screen.pausedCont = &paused.gameObject();

  engine::RectTransform& resuming =
      ui.Node(screen, "Resuming", Place::Center({0, -60}, {1000, 600}));
  screen.countdownCaption =
      &ui.Label(resuming, "Caption", Place::TopBar(0, 110), Plain(""), TextStyle::Title(70).Fit());
  screen.countdown =
      &ui.Label(resuming, "Seconds", Place::Fill(0, 0, 0, 110), Plain("3"), TextStyle::Title(360));
  screen.resumingCont = &resuming.gameObject();
  resuming.gameObject().SetActive(false);
  // Connected last, so the first event finds both parts and both labels in place.
  screen.Setup(pause);
  return screen;
}

}  // namespace game
