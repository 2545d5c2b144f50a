/*
 * Moves an element to its target in a coroutine guarded by moving_. StartMove() sets the flag and
 * starts Flight(), which waits, steps the position once per frame, then clears the flag, raises
 * onMoveDone and may release the object. Without a target the move is skipped but the ending still
 * runs.
 */
#include "game/ui/UIMoveToTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/PoolsManager.h"

namespace game {

void UIMoveToTarget::Reflect(engine::Fields<UIMoveToTarget>& f) {
  f("target", &UIMoveToTarget::target);
  f("initialDelay", &UIMoveToTarget::initialDelay);
  f("animDuration", &UIMoveToTarget::animDuration);
  f("xCurve", &UIMoveToTarget::xCurve);
  f("yCurve", &UIMoveToTarget::yCurve);
  f("autoStart", &UIMoveToTarget::autoStart);
  f("destroyOnEnd", &UIMoveToTarget::destroyOnEnd);
}

// Null on a plain transform, in which case Flight() moves nothing.
void UIMoveToTarget::Awake() { rectTransform = dynamic_cast<engine::RectTransform*>(&transform()); }

void UIMoveToTarget::OnEnable() {
  if (autoStart) StartMove();
}

void UIMoveToTarget::OnDisable() { moving_ = false; }

void UIMoveToTarget::StartMove() {
  if (moving_ || !gameObject().activeInHierarchy()) return;
  moving_ = true;
  StartRoutine(Flight());
}

engine::Routine UIMoveToTarget::Flight() {
  co_await engine::EndOfFrame();
  if (initialDelay > 0.0f) co_await engine::Seconds(initialDelay);
  if (rectTransform && target) {
    // Both ends are read once, after the waits, so a target that moves during the flight does not
    // bend the path.
    const engine::Vector2 start = rectTransform->anchoredPosition();
    const engine::Vector3 to = target->localPosition();
    const engine::Vector2 delta = engine::Vector2(to.x, to.y) - start;
    float remaining = animDuration;
    while (remaining > 0.0f) {
      remaining -= engine::Time::deltaTime();
      // With animDuration 0.5 and 0.4 left, p is 0.2. A duration of 0 never enters the loop, so
      // this never divides by zero.
      const float p = 1.0f - remaining / animDuration;
      if (rectTransform) {
        rectTransform->SetAnchoredPosition(
            {start.x + xCurve.Evaluate(p) * delta.x, start.y + yCurve.Evaluate(p) * delta.y});
      }
      if (remaining > 0.0f) co_await engine::NextFrame();
    }
  }
  // Cleared before the event, so a listener already sees the flight as over.
  moving_ = false;
  onMoveDone.Invoke();
  if (destroyOnEnd) PoolsManager::ReleaseObject(gameObject());
}

}  // namespace game
