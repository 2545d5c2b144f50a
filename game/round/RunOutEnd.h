#pragma once
// RunOutEnd: marks the trigger volume across the far end of a run-out of multiplier tiles. A
// runner still in its run-out that reaches it has passed every tile: its run-out ends there,
// on the ground, with the last tile it crossed (Character::EndFinal).

#include "game/round/CoreBehaviour.h"

namespace game {

class RunOutEnd : public CoreBehaviour {
 public:
  static void Reflect(engine::Fields<RunOutEnd>& f);
};

}  // namespace game
