#include "game/runners/JoystickController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/platform/Screen.h"

namespace game {

void JoystickController::Reflect(engine::Fields<JoystickController>& f) {
  f.Inherit<CoreBehaviour>();
  f("maxScreenRatio", &JoystickController::maxScreenRatio);
  f("deadZoneRatio", &JoystickController::deadZoneRatio);
}

void JoystickController::ResetMove(const engine::Vector2& screenPosition) {
  refMouse_ = screenPosition;
  lastMove_ = engine::Vector2(0.0f);
}

std::pair<engine::Vector2, float> JoystickController::GetMove(
    const engine::Vector2& screenPosition) {
  const float dx = screenPosition.x - refMouse_.x;
  refMouse_.x = screenPosition.x;
  const float height = static_cast<float>(engine::Screen::height());
  const float dead = deadZoneRatio * height;
  const float full = maxScreenRatio * height;
  const float travel = std::abs(dx);
  // A full-move distance inside the dead zone leaves no ramp: past the dead zone is a full move.
  const float k = full > dead ? std::clamp((travel - dead) / (full - dead), 0.0f, 1.0f)
                              : (travel > dead ? 1.0f : 0.0f);
  // No travel has no direction: (0, 0) rather than a normalised zero vector.
  lastMove_ = travel > 0.0f ? engine::Vector2(std::copysign(k, dx), 0.0f) : engine::Vector2(0.0f);
  return {lastMove_, 1.0f};
}

}  // namespace game
