#pragma once
// AmbianceHide: its object's renderer shows exactly when the ambiance shown (the fire variant
// while it is on) does not list `id` among its hidden elements. Follows every change.

#include <string>

#include "engine/core/FieldsFwd.h"
#include "game/meta/AmbianceSpecialBase.h"

namespace game {

class AmbianceHide : public AmbianceSpecialBase {
 public:
  std::string id;

  void OnStart() override;
  void Apply() override;

  static void Reflect(engine::Fields<AmbianceHide>& f);
};

}  // namespace game
