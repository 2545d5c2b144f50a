#include "game/ui/UIPressBounce.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"

namespace game {

void UIPressBounce::Reflect(engine::Fields<UIPressBounce>& f) {
  f("target", &UIPressBounce::target);
  f("pressedScale", &UIPressBounce::pressedScale);
}

void UIPressBounce::Update() {
  engine::Transform& t = transform();
  const engine::Vector3 now = t.localScale();
  // First seen, or someone else moved the scale since our last write: theirs is the rest
  // scale from now on.
  if (!started_ || std::abs(now.x - scale_) > 1e-4f || std::abs(now.y - scale_) > 1e-4f) {
    started_ = true;
    rest_ = scale_ = now.x;
    velocity_ = 0.0f;
  }
  const bool pressed = target && target->isPressed();
  float next = scale_;
  if (pressed) {
    next = rest_ * pressedScale;  // at once: the press is felt on its frame
    velocity_ = 0.0f;
  } else if (std::abs(scale_ - rest_) > 1e-4f || std::abs(velocity_) > 1e-3f) {
    // An under-damped spring back to rest: a small overshoot, settled in about 0.2 s.
    const float dt = std::min(engine::Time::unscaledDeltaTime(), 1.0f / 30.0f);
    constexpr float kStiffness = 900.0f;
    constexpr float kDamping = 30.0f;
    velocity_ += (kStiffness * (rest_ - scale_) - kDamping * velocity_) * dt;
    next = scale_ + velocity_ * dt;
    if (std::abs(next - rest_) < 1e-3f * rest_ && std::abs(velocity_) < 0.05f) {
      next = rest_;
      velocity_ = 0.0f;
    }
  }
  if (next != scale_) {
    t.SetLocalScale(engine::Vector3(next, next, now.z));
    scale_ = next;
  }
}

}  // namespace game
