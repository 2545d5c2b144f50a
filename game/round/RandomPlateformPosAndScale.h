#pragma once
// RandomPlateformPosAndScale: while "Random_Planks_Scale" is on, gives a plank a random scale
// and nudges its position when it wakes. Cosmetic: the draws do not follow the round's seed.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/math/Types.h"

namespace game {

class RandomPlateformPosAndScale : public engine::Behaviour {
 public:
  engine::Vector3 randomScaleMin{1.0f};
  engine::Vector3 randomScaleMax{1.0f};
  engine::Vector3 randomPosDelta{0.0f};

  void Awake() override;

  static void Reflect(engine::Fields<RandomPlateformPosAndScale>& f);
};

}  // namespace game
