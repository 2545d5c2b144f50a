/*
 * Draws the player's way through the current ambiance from the counters of the AmbianceController.
 * Start() only subscribes Refresh() to ambiance changes, so the first drawing needs a call from
 * outside, and OnDestroy() ends the subscription. Refresh() rebuilds thumbnails, bar, numbers and
 * marks; Victory() changes only the bar's target and the unlock object, on top of what Refresh()
 * left. Both stop early when Usable() finds no rotation, which also keeps their divisions by N
 * away from zero.
 */
#include "game/ui/UIAmbiancesProgression.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/meta/AmbianceController.h"
#include "game/meta/AmbianceDef.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UIAmbiancesProgressionLevel.h"
#include "game/ui/UIIncrementableGauge.h"

namespace game {

namespace {

// The controller when its rotation can be shown: an ambiance list and N >= 1.
AmbianceController* Usable() {
  AmbianceController* c = AmbianceController::Instance().Get();
  if (c == nullptr || !c->ambiancesDef || c->ambiancesDef->ambiances.empty() ||
      c->changeAmbianceSectionCount < 1)
    return nullptr;
  return c;
}

// The level's place in its ambiance, 0 .. N - 1 (also for a negative level).
int32_t LevelInAmbiance(const AmbianceController& c) {
  // With N = 5, level 7 is at place 2 of its ambiance.
  return AmbianceController::RealIdxOf(c.CurrentLevelIdx(), c.changeAmbianceSectionCount);
}

}  // namespace

void UIAmbiancesProgression::Reflect(engine::Fields<UIAmbiancesProgression>& f) {
  f("progression", &UIAmbiancesProgression::progression);
  f("thumbCurrent", &UIAmbiancesProgression::thumbCurrent);
  f("thumbAfter", &UIAmbiancesProgression::thumbAfter);
  f("levelStart", &UIAmbiancesProgression::levelStart);
  f("levelEnd", &UIAmbiancesProgression::levelEnd);
  f("levelPrefab", &UIAmbiancesProgression::levelPrefab);
  f("levelCont", &UIAmbiancesProgression::levelCont);
  f("unlockObject", &UIAmbiancesProgression::unlockObject);
}

void UIAmbiancesProgression::Start() {
  engine::Ref<AmbianceController> controller = AmbianceController::Instance();
  // listening_ keeps a second Start() from adding a second listener, whose id would overwrite the
  // first.
  if (!controller || listening_) return;
  engine::Ref<UIAmbiancesProgression> self(this);
  // The listener holds a Ref and tests it, so a change raised after this widget is gone does
  // nothing.
  listenerId_ = controller->OnAmbianceChange.AddListener([self] {
    if (self) self->Refresh();
  });
  listened_ = controller;
  listening_ = true;
}

void UIAmbiancesProgression::OnDestroy() {
  // The controller may be destroyed before this widget, hence the test of listened_ as well as of
  // the flag.
  if (listening_ && listened_) listened_->OnAmbianceChange.RemoveListener(listenerId_);
  listening_ = false;
}

void UIAmbiancesProgression::Refresh() {
  AmbianceController* c = Usable();
  if (c == nullptr) return;
  const auto& list = c->ambiancesDef->ambiances;
  const auto count = static_cast<int32_t>(list.size());
  const int32_t n = c->changeAmbianceSectionCount;
  // Wrapped to the list's size, so the index below is in range.
  const int32_t real = AmbianceController::RealIdxOf(c->CurrentAmbianceRealIdx(), count);
  const AmbianceDef* current = list[static_cast<std::size_t>(real)].Get();
  // The last ambiance is followed by the first: with 4 in the list, 3 leads to 0. A single
  // ambiance is its own next.
  const AmbianceDef* next = list[static_cast<std::size_t>((real + 1) % count)].Get();
  if (thumbCurrent) thumbCurrent->sprite = current ? current->thumb.Get() : nullptr;
  if (thumbAfter) thumbAfter->sprite = next ? next->thumb.Get() : nullptr;

  // Levels before the current one count as played: at place 2 of 5 the share is 0.4. It stays
  // below 1 here, as the place is at most N - 1.
  const float share = static_cast<float>(LevelInAmbiance(*c)) / static_cast<float>(n);
  if (progression) progression->QuickResetToLevel(0, share);

  if (levelCont) {
    // Collected first, so that switching off and destroying don't work on the child list while it
    // is walked. Everything under levelCont goes, so levelPrefab must not be kept there.
    std::vector<engine::Ref<engine::GameObject>> old;
    for (engine::Transform* child : levelCont->children()) old.emplace_back(&child->gameObject());
    for (auto& child : old) {
      if (child) {
        child->SetActive(false);  // gone from view now, destroyed at the end of the frame
        engine::Destroy(*child);
      }
    }
  }
  // Shown levels count from 1: the ambiance's first level and the one that opens the next.
  const int64_t s = static_cast<int64_t>(c->CurrentAmbianceIdx()) * n + 1;
  // The ambiance index is not wrapped here, so numbers go on growing when the list repeats: index
  // 2 with N = 5 shows 11 and 16.
  if (levelStart) levelStart->SetText(std::to_string(s));
  if (levelEnd) levelEnd->SetText(std::to_string(s + n));
  if (levelPrefab && levelCont) {
    // Marks stand for the levels strictly between the ends: with N = 5 and s = 11, levels 12 to 15
    // at 0.2 to 0.8. N = 1 makes none.
    for (int32_t i = 1; i < n; ++i) {
      UIAmbiancesProgressionLevel& mark = engine::Instantiate(*levelPrefab, levelCont.Get());
      mark.gameObject().SetActive(true);
      mark.Setup(s + i, static_cast<float>(i) / static_cast<float>(n));
    }
  }
  if (unlockObject) unlockObject->SetActive(false);
}

void UIAmbiancesProgression::Victory() {
  AmbianceController* c = Usable();
  if (c == nullptr) return;
  const int32_t n = c->changeAmbianceSectionCount;
  // The current level is taken as the one just won, so this must run before the controller moves
  // on. With N = 5, place 3 sets the target to 0.8; place 4 sets it to 1 and shows unlockObject.
  const int32_t r = LevelInAmbiance(*c);
  if (progression)
    progression->SetTargetValue(static_cast<float>(r + 1) / static_cast<float>(n), 0);
  // The next level opens the next ambiance.
  if (r + 1 == n && unlockObject) unlockObject->SetActive(true);
}

}  // namespace game
