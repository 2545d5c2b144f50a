#pragma once
// UIMoveToTarget: an element that flies to a target rectangle along two curves, one per axis
// (the share of the way covered at each moment of the flight), on game time. It works in its
// parent's space: the target's local position is the destination, so the flier and the
// target share a parent. One flight per activation: started by itself when activated
// (autoStart) or by StartMove(); a start during a flight does nothing.
//
//   coin.target = &counterIcon;
//   coin.onMoveDone.AddListener([] { sfx.Play(); });
//   coin.StartMove();                       // one frame later, then initialDelay, then flies
//
// With destroyOnEnd the element goes back to its pool (or is destroyed) on arrival.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "game/foundation/PooledObjectListener.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace game {

class UIMoveToTarget : public engine::Behaviour, public PooledObjectListener {
 public:
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::RectTransform> target;
  float initialDelay = 0.0f;
  float animDuration = 0.5f;
  engine::AnimationCurve xCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::AnimationCurve yCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  bool autoStart = true;
  bool destroyOnEnd = false;
  engine::Event<> onMoveDone;

  void StartMove();
  bool isMoving() const { return moving_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRelease() override {}
  void OnReset() override {}

  static void Reflect(engine::Fields<UIMoveToTarget>& f);

 private:
  engine::Routine Flight();
  bool moving_ = false;
};

}  // namespace game
