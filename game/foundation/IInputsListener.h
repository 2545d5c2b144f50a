#pragma once
// The receiver of touch input while a game state is current (the player's runner).

#include "engine/math/Types.h"

namespace game {

class IInputsListener {
 public:
  virtual ~IInputsListener() = default;
  // A touch began at a screen position (pixels, z = 0).
  virtual void InputDown(const engine::Vector3& screenPosition) = 0;
  // The touch is held (moved or stationary) at a screen position.
  virtual void InputMove(const engine::Vector3& screenPosition) = 0;
  virtual void InputUp() = 0;
  virtual void InputCancel() = 0;
  // Desktop keys and the gamepad stick, every frame while held: -1 (full left) to 1 (full
  // right); one last 0 when let go. Receivers without such a control ignore it.
  virtual void InputSteer(float axis) { (void)axis; }
};

}  // namespace game
