/*
 * Moves a bar towards a target value and level in limited steps, and draws it through an anchor,
 * an image fill or both. SetTargetValue only stores the goal; Update or FixedUpdate, whichever
 * updateMode selects, hands its time step to Advance. Levels come first: while they differ,
 * Advance spends the call on them and returns. Each new value is stored and drawn together in
 * ShowValue.
 */
#include "game/ui/UIIncrementableGauge.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UIIncrementableGauge::Reflect(engine::Fields<UIIncrementableGauge>& f) {
  f("incSpeed", &UIIncrementableGauge::incSpeed);
  f("decSpeed", &UIIncrementableGauge::decSpeed);
  f("levelincSpeed", &UIIncrementableGauge::levelincSpeed);
  f("gaugeRect", &UIIncrementableGauge::gaugeRect);
  f("gaugeImage", &UIIncrementableGauge::gaugeImage);
  f("imageMaxFillRatio", &UIIncrementableGauge::imageMaxFillRatio);
  f("x", &UIIncrementableGauge::x);
  f("y", &UIIncrementableGauge::y);
  f("smoothLevelUp", &UIIncrementableGauge::smoothLevelUp);
  f("smoothLevelDown", &UIIncrementableGauge::smoothLevelDown);
  f("updateMode", &UIIncrementableGauge::updateMode);
}

// Wipes whatever target was set earlier, so targets have to be set after this has run.
void UIIncrementableGauge::Awake() {
  currentLevel = targetLevel = 0;
  targetValue = 0.0f;
  ShowValue(0.0f);
}

void UIIncrementableGauge::SetTargetValue(float value, int level) {
  if (value == targetValue && level == targetLevel) return;
  targetValue = engine::Mathf::Clamp01(value);
  targetLevel = level;
}

void UIIncrementableGauge::QuickResetToLevel(int level, float value) {
  targetValue = value;
  currentLevel = targetLevel = level;
  ShowValue(value);
}

void UIIncrementableGauge::Update() {
  if (updateMode == engine::AnimatorUpdateMode::AnimatePhysics) return;
  Advance(updateMode == engine::AnimatorUpdateMode::UnscaledTime ? engine::Time::unscaledDeltaTime()
                                                                 : engine::Time::deltaTime());
}

void UIIncrementableGauge::FixedUpdate() {
  if (updateMode == engine::AnimatorUpdateMode::AnimatePhysics) {
    Advance(engine::Time::fixedDeltaTime());
  }
}

// Smooth example with both speeds 1 and dt 0.125, from 0.75 on level 0 to 0.5 on level 1: 0.875,
// 1, then level 1 at 0, then four steps up to 0.5.
void UIIncrementableGauge::Advance(float dt) {
  if (currentLevel < targetLevel) {
    if (!smoothLevelUp) {
      ++currentLevel;
      ShowValue(targetValue);
    } else if (currentValue_ >= 1.0f) {
      // Reaching the end and changing level take separate calls, so the full bar is drawn before
      // it empties.
      ++currentLevel;
      ShowValue(0.0f);
    } else {
      ShowValue(engine::Mathf::MoveTowards(currentValue_, 1.0f, levelincSpeed * dt));
    }
    return;
  }
  if (currentLevel > targetLevel) {
    if (!smoothLevelDown) {
      --currentLevel;
      ShowValue(targetValue);
    } else if (currentValue_ <= 0.0f) {
      --currentLevel;
      ShowValue(1.0f);
    } else {
      ShowValue(engine::Mathf::MoveTowards(currentValue_, 0.0f, levelincSpeed * dt));
    }
    return;
  }
  // Exact comparison works here because MoveTowards lands on the target instead of passing it.
  if (currentValue_ == targetValue) return;
  const float speed = currentValue_ < targetValue ? incSpeed : decSpeed;
  ShowValue(engine::Mathf::MoveTowards(currentValue_, targetValue, speed * dt));
}

void UIIncrementableGauge::ShowValue(float v) {
  currentValue_ = v;
  const float c = engine::Mathf::Clamp01(v);
  if (gaugeRect) {
    engine::Vector2 max = gaugeRect->anchorMax();
    if (x) max.x = c;
    if (y) max.y = c;
    gaugeRect->SetAnchorMax(max);
  }
  // With a ratio of 0.75, a half-full gauge sets fillAmount to 0.375.
  if (gaugeImage) gaugeImage->fillAmount = c * imageMaxFillRatio;
}

}  // namespace game
