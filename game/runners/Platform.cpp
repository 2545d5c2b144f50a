/*
 * Shifts a plank's rendered height from a base remembered on first use.
 */
#include "game/runners/Platform.h"

#include "engine/core/Reflection.h"

namespace game {

void Platform::Reflect(engine::Fields<Platform>& f) {
  f("boxCollider", &Platform::boxCollider);
  f("renderer", &Platform::renderer);
}

void Platform::SetIndex(int32_t index) {
  if (!renderer) return;
  engine::Transform& t = renderer->transform();
  engine::Vector3 p = t.localPosition();
  // Captured once, so index 3 and then 1 gives baseY - 0.03, then baseY - 0.01.
  if (!baseKnown) {
    baseKnown = true;
    baseY = p.y;
  }
  p.y = baseY - 0.01f * static_cast<float>(index);
  t.SetLocalPosition(p);
}

}  // namespace game
