#pragma once
// UIInputBlocker: marks an interface element that keeps touches from the game world without
// being a button (a panel's backdrop, the HUD's pause strip). It has no fields and does
// nothing by itself: UIUtils::IsInputBlocked looks for it on the elements under a finger.

#include "engine/core/Component.h"
#include "engine/core/FieldsFwd.h"

namespace game {

class UIInputBlocker : public engine::Component {
 public:
  static void Reflect(engine::Fields<UIInputBlocker>&) {}
};

}  // namespace game
