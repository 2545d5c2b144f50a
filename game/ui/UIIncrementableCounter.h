#pragma once
// UIIncrementableCounter: a number that counts to a new value. After SetTargetValue it waits
// `delay` seconds, then counts from the value shown to the target over `incDuration`, and
// shows the target exactly `delay` + `incDuration` after the last change, however far it
// is. Real time: it keeps counting while the game is slowed or paused. The text is the bare
// digits, or strFormat with the number as {0} (strFormat a locale key when `localized`).
//
//   coins.strFormat = "+{0}";
//   coins.Init(120);               // shown at once, no count, no trigger
//   coins.SetTargetValue(170);     // "Increment" on the animator, then 120 ... 170
//
// Counts are 64-bit and interpolated in extended precision, so a count in the billions
// moves by whole units, never in steps of the float grid.
//
// A `localized` text follows the language: it is written again when the language changes and
// when the counter comes back on screen.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

class TextWrapper;

class UIIncrementableCounter : public engine::Behaviour {
 public:
  float delay = 0.0f;                      // seconds after a new target before counting starts
  float incDuration = 0.1f;                // seconds of counting
  engine::Ref<engine::Animator> animator;  // "Increment" / "Decrement" triggers; optional
  engine::Ref<TextWrapper> text;
  bool localized = false;
  std::string strFormat;
  int64_t targetValue = 0;
  double lastTargetChangeTime = 0.0;  // real time, seconds
  int64_t lastTargetChangeValue = 0;

  int64_t currentValue() const { return currentValue_; }

  // Shows `value` at once and aims at it: no trigger, no count.
  void Init(int64_t value);
  void SetTargetValue(int64_t value);

  void Update() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::Fields<UIIncrementableCounter>& f);

 private:
  void SetCurrentValue(int64_t value);
  std::string Format(int64_t value) const;
  void Rewrite();
  void FollowLanguage();

  int64_t currentValue_ = 0;
  bool written_ = false;     // a value was shown
  std::optional<engine::ListenerId> languageListener_;  // on the localisation's OnLangChanged
};

}  // namespace game
