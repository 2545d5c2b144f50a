#pragma once
// UIBestScorePanel: a panel placed at a world position that shows a best score at once.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace game {

class UIIncrementableCounter;

class UIBestScorePanel : public engine::Behaviour {
 public:
  engine::Ref<UIIncrementableCounter> scoreCounter;

  void Setup(const engine::Vector3& position, int64_t score);

  static void Reflect(engine::Fields<UIBestScorePanel>& f);
};

}  // namespace game
