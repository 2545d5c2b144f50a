#pragma once
// ObstacleOvercomer: lets a runner grip and climb a ledge it hits while falling from a jump.
// While a climb runs (isOvercoming) the runner cannot die in a death volume.

#include "game/round/CoreBehaviour.h"

namespace game {

class ObstacleOvercomer : public CoreBehaviour {
 public:
  float distanceYMaxToOverCome = 2.0f;
  float distanceYMinToOverCome = 0.75f;

  bool isOvercoming() const { return overcoming; }

  static void Reflect(engine::Fields<ObstacleOvercomer>& f);

 private:
  bool overcoming = false;
};

}  // namespace game
