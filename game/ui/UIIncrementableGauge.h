#pragma once
// UIIncrementableGauge: a bar that fills smoothly towards a value in 0..1, across levels when
// needed (a level up fills the bar to the end and starts again from empty). The bar is either
// a rectangle whose maximum anchor follows the value on the chosen axes, or an image filled
// through its fill amount, or both.
//
//   gauge.gaugeImage = &fill;          // fillAmount follows
//   gauge.smoothLevelUp = true;
//   gauge.SetTargetValue(0.5f, 2);     // from level 0: full, full again, then half-way on level 2
//
// One level step per frame at most; the value moves by speed x the time step of updateMode
// (game time, the physics step, or real time) and stops exactly on its target.

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class Fields;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

enum class GaugeDirection { HORIZONTAL = 0, VERTICAL = 1 };

class UIIncrementableGauge : public engine::Behaviour {
 public:
  float incSpeed = 1.0f;       // bar lengths per second, filling
  float decSpeed = 1.0f;       // emptying
  float levelincSpeed = 1.0f;  // towards the end of the bar on a smooth level change
  engine::Ref<engine::RectTransform> gaugeRect;
  engine::Ref<engine::Image> gaugeImage;
  float imageMaxFillRatio = 1.0f;
  bool x = true, y = false;
  bool smoothLevelUp = false, smoothLevelDown = false;
  engine::AnimatorUpdateMode updateMode = engine::AnimatorUpdateMode::Normal;
  int currentLevel = 0, targetLevel = 0;
  float targetValue = 0.0f;

  float CurrentValue() const { return currentValue_; }

  void SetTargetValue(float value, int level);
  void QuickResetToLevel(int level, float value);

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  static void Reflect(engine::Fields<UIIncrementableGauge>& f);

 private:
  void Advance(float dt);
  void ShowValue(float v);

  float currentValue_ = 0.0f;
};

}  // namespace game
