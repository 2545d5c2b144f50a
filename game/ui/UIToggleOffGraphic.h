#pragma once
// UIToggleOffGraphic: shows a graphic while the toggle beside it is off (a crossed-out
// speaker). It follows the toggle's changes, and also a value set without notifying (the
// settings screens set their toggles that way on every Show), which it sees by the next
// frame's end.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Graphic;
class Toggle;
}  // namespace engine

namespace game {

class UIToggleOffGraphic : public engine::Behaviour {
 public:
  engine::Ref<engine::Graphic> offGraphic;
  engine::Ref<engine::Toggle> toggle;

  void Awake() override;
  void Start() override { Refresh(); }
  void LateUpdate() override;
  void Refresh();

  static void Reflect(engine::Fields<UIToggleOffGraphic>& f);

 private:
  bool shownOff_ = false;
  bool refreshed_ = false;
};

}  // namespace game
