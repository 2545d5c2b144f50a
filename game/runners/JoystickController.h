#pragma once
// JoystickController: a stand-alone reader of sideways drags as a joystick. ResetMove where
// the finger goes down, then GetMove with each new position: the move is the horizontal
// travel since the previous call, as a unit direction scaled 0..1 between a dead zone and a
// full-deflection distance (both fractions of the screen's height). The reference follows
// the finger, so holding still reads (0, 0). Nothing in the round calls it.
//
//   stick.ResetMove(touch.position);
//   auto [move, weight] = stick.GetMove(touch.position);   // move.x in -1..1, move.y 0

#include <utility>

#include "engine/math/Types.h"
#include "game/round/CoreBehaviour.h"

namespace game {

class JoystickController : public CoreBehaviour {
 public:
  float maxScreenRatio = 0.1f;  // travel for a full move, fraction of the screen height
  float deadZoneRatio = 0.01f;  // travel that still reads as no move, same unit

  const engine::Vector2& lastMove() const { return lastMove_; }
  const engine::Vector2& refMouse() const { return refMouse_; }

  void ResetMove(const engine::Vector2& screenPosition);
  // The move and its weight (always 1). Positions in pixels.
  std::pair<engine::Vector2, float> GetMove(const engine::Vector2& screenPosition);

  static void Reflect(engine::Fields<JoystickController>& f);

 private:
  engine::Vector2 lastMove_{0.0f};
  engine::Vector2 refMouse_{0.0f};
};

}  // namespace game
