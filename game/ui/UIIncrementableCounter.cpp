/*
 * Counts a displayed number from its present value to a target on real time. SetTargetValue
 * records the start value and time, and Update works out the shown value from them afresh each
 * frame, so rounding never builds up. Init makes the shown value equal the target, which leaves
 * Update idle. The count and a language change both write the text through SetCurrentValue.
 */
#include "game/ui/UIIncrementableCounter.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "game/foundation/CompositeFormat.h"
#include "game/services/LocalizationManager.h"
#include "game/services/LocalizationUtils.h"
#include "game/services/TextWrapper.h"

namespace game {

void UIIncrementableCounter::Reflect(engine::Fields<UIIncrementableCounter>& f) {
  f("delay", &UIIncrementableCounter::delay);
  f("incDuration", &UIIncrementableCounter::incDuration);
  f("animator", &UIIncrementableCounter::animator);
  f("text", &UIIncrementableCounter::text);
  f("localized", &UIIncrementableCounter::localized);
  f("strFormat", &UIIncrementableCounter::strFormat);
}

void UIIncrementableCounter::Init(int64_t value) {
  SetCurrentValue(value);
  targetValue = value;
  lastTargetChangeValue = value;
}

// A new target during a count restarts it from the number now shown: at 145 on the way from 120 to
// 170, a target of 200 waits out delay again, then counts 145 to 200.
void UIIncrementableCounter::SetTargetValue(int64_t value) {
  if (value == targetValue) return;
  if (animator && animator->gameObject().activeSelf()) {
    if (value > targetValue) {
      animator->ResetTrigger("Decrement");
      animator->SetTrigger("Increment");
    } else {
      animator->ResetTrigger("Increment");
      animator->SetTrigger("Decrement");
    }
  }
  targetValue = value;
  lastTargetChangeTime = engine::Time::realtimeAsDouble();
  lastTargetChangeValue = currentValue_;
}

void UIIncrementableCounter::Update() {
  if (currentValue_ == targetValue) return;
  const double t = engine::Time::realtimeAsDouble() - lastTargetChangeTime;
  // Tested before the division below, so an incDuration of 0 lands here and never divides by zero.
  if (t >= static_cast<double>(delay) + incDuration) {
    SetCurrentValue(targetValue);
  } else if (t >= delay) {
    const long double share = (t - delay) / incDuration;
    const long double from = static_cast<long double>(lastTargetChangeValue);
    const long double to = static_cast<long double>(targetValue);
    // The fraction is dropped towards zero: from 120 to 170, a share of 0.5 shows 145 and 0.99
    // gives 169.5, shown as 169.
    SetCurrentValue(static_cast<int64_t>(std::trunc(from + (to - from) * share)));
  }
}

void UIIncrementableCounter::SetCurrentValue(int64_t value) {
  currentValue_ = value;
  written_ = true;
  if (text) text->SetText(Format(value));
}

void UIIncrementableCounter::Rewrite() {
  // Until a first value is shown, the text keeps what it already holds instead of turning into 0.
  if (written_) SetCurrentValue(currentValue_);
}

void UIIncrementableCounter::OnEnable() {
  if (!localized) return;
  Rewrite();  // the language may have changed while it was off
  FollowLanguage();
}

// Tries again in case the manager did not exist yet in OnEnable; the languageListener_ check
// prevents a second subscription.
void UIIncrementableCounter::Start() { FollowLanguage(); }

void UIIncrementableCounter::FollowLanguage() {
  if (!localized || languageListener_) return;
  if (auto manager = LocalizationManager::Instance()) {
    engine::Ref<UIIncrementableCounter> self(this);
    languageListener_ = manager->OnLangChanged.AddListener([self] {
      // An inactive counter can skip the change, because OnEnable rewrites it.
      if (self && self->gameObject().activeInHierarchy()) self->Rewrite();
    });
  }
}

void UIIncrementableCounter::OnDestroy() {
  if (!languageListener_) return;
  if (auto manager = LocalizationManager::Instance()) {
    manager->OnLangChanged.RemoveListener(*languageListener_);
  }
  languageListener_.reset();
}

std::string UIIncrementableCounter::Format(int64_t value) const {
  if (strFormat.empty()) return std::to_string(value);
  if (localized) {
    if (auto manager = LocalizationManager::Instance()) {
      return manager->LocalizeFormat(strFormat, value);
    }
    return LocalizationUtils::Localize(nullptr, strFormat);
  }
  return FormatComposite(strFormat, {std::to_string(value)}).value_or(strFormat);
}

}  // namespace game
