#pragma once
// UIMenu: the base of the game's screens, a UIMenuBase that knows the application controller.
// The root controller calls Setup once for every screen below it, at the interface's
// creation; screens wire themselves in OnSetup.

#include "engine/core/Ref.h"
#include "game/ui/UIMenuBase.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class AppController;

class UIMenu : public UIMenuBase {
 public:
  engine::Ref<AppController> appController;

  virtual void OnSetup() {}

  static void Reflect(engine::Fields<UIMenu>& f);
};

}  // namespace game
