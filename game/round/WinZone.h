#pragma once
// WinZone: marks the finish trigger volume inside an end zone template.

#include "game/round/CoreBehaviour.h"

namespace game {

class WinZone : public CoreBehaviour {
 public:
  static void Reflect(engine::Fields<WinZone>& f);
};

}  // namespace game
