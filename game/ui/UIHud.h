#pragma once
// UIHud: the always-present layer of the interface, with the coin counter.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class AppController;
class UICoins;

class UIHud : public engine::Behaviour {
 public:
  engine::Ref<UICoins> uiCoins;

  void Setup(AppController* app);

  static void Reflect(engine::Fields<UIHud>& f);
};

}  // namespace game
