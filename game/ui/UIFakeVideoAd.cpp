/*
 * Imitates a video ad with a clock and reports the outcome through a callback. Show stores the
 * caller and the start time, Update derives the gauge and the finish button from the time elapsed,
 * and Finish and Skip both report through Answer. The pending flag ties them together: it is set
 * by Show, cleared by Answer, and without it Finish and Skip do nothing. BuildFakeVideoAd
 * assembles the screen and wires its buttons to those two methods.
 */
#include "game/ui/UIFakeVideoAd.h"

#include <string>
#include <utility>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/ScreenBuilder.h"

namespace game {

void UIFakeVideoAd::Reflect(engine::Fields<UIFakeVideoAd>& f) {
  f("duration", &UIFakeVideoAd::duration);
  f("canSkip", &UIFakeVideoAd::canSkip);
  f("gaugeImage", &UIFakeVideoAd::gaugeImage);
  f("finishButton", &UIFakeVideoAd::finishButton);
}

void UIFakeVideoAd::Show(AdCallback newCallback) {
  // The request on screen is given up for the new one, and told so.
  if (pending) Answer(AdResult::Skipped);
  gameObject().SetActive(true);
  callback = std::move(newCallback);
  pending = true;
  startTime = engine::Time::unscaledTime();
  // Gauge and button are put back here, since the same screen object is used again and may still
  // show a full bar from the last run.
  if (gaugeImage) gaugeImage->fillAmount = 0.0f;
  if (finishButton) finishButton->SetActive(false);
}

void UIFakeVideoAd::Update() {
  // With a duration of 5 and a Show at 20, time 22 gives 0.4 and time 25 gives 1, when the button
  // appears. The value goes on past 1 while the screen stays up. A duration of zero or less counts
  // as finished at once and avoids the division.
  const float progress =
      duration > 0.0f ? (engine::Time::unscaledTime() - startTime) / duration : 1.0f;
  if (gaugeImage) gaugeImage->fillAmount = progress;
  if (finishButton) finishButton->SetActive(progress >= 1.0f);
}

// Does not look at the clock itself: the wait comes from Update keeping the button hidden until
// progress reaches 1.
void UIFakeVideoAd::Finish() {
  if (!pending) return;
  Answer(AdResult::Finished);
  gameObject().SetActive(false);
}

void UIFakeVideoAd::Skip() {
  // canSkip is tested here too, so a direct call is refused just as the absent button would be.
  if (!canSkip || !pending) return;
  Answer(AdResult::Skipped);
  gameObject().SetActive(false);
}

void UIFakeVideoAd::Answer(AdResult result) {
  // Cleared before the callback runs, so a Finish, Skip or Show made from inside it does not
  // answer this request a second time.
  pending = false;
  // A copy: the callback may show another ad, which replaces `callback`.
  AdCallback answer = callback;
  if (answer) answer(result);
}

// ---- the screen ----

UIFakeVideoAd& BuildFakeVideoAd(ScreenBuilder& ui, engine::Component& canvas, bool canSkip) {
  // Opaque and taking every touch: nothing of the game shows or reacts while it plays.
  engine::Image& backdrop =
      ui.Panel(canvas, canSkip ? "FakeVideoAd" : "FakeRewardedVideoAd", Place::Fill(), "UI/White",
               engine::Color(0.04f, 0.05f, 0.09f, 1.0f));
  backdrop.raycastTarget = true;
  auto& ad = backdrop.gameObject().AddComponent<UIFakeVideoAd>();
  ad.canSkip = canSkip;

  ui.Label(backdrop, "Title", Place::Center({0, 260}, {900, 160}), "ad_title",
           TextStyle::Title(88));
  engine::Image& track = ui.Panel(backdrop, "Gauge", Place::Center({0, 40}, {820, 44}),
                                  "UI/White", engine::Color(1, 1, 1, 0.18f));
  engine::Image& fill =
      ui.Panel(track, "Fill", Place::Fill(), "UI/White", palette::kGold);
  // Update writes only fillAmount, so the fill type and direction must be set once here.
  fill.type = engine::Image::Type::Filled;
  fill.fillMethod = engine::Image::FillMethod::Horizontal;
  fill.fillAmount = 0.0f;
  ad.gaugeImage = &fill;

  engine::Ref<UIFakeVideoAd> self(&ad);
  engine::Button& finish = ui.Button(backdrop, "Finish", Place::Bottom({0, 220}, {520, 150}),
                                     "continue", ButtonStyle::Green(), [self] {
                                       if (self) self->Finish();
                                     });
  ad.finishButton = &finish.gameObject();
  if (canSkip) {
    ui.Button(backdrop, "Skip", Place::Bottom({0, 420}, {520, 150}), "skip",
              ButtonStyle{engine::Color(0.45f, 0.48f, 0.58f)}, [self] {
                if (self) self->Skip();
              });
  }
  // Switched off once everything is wired; Show switches it on.
  backdrop.gameObject().SetActive(false);
  return ad;
}

}  // namespace game
