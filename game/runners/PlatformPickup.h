#pragma once
// PlatformPickup: a plank lying on the course. A runner's bridge builder takes it by touching
// it (WasPickedUp), which destroys its whole object.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class PlatformPickup : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> fullObject;  // destroyed when taken
  engine::Event<> onPicked;
  engine::Event<> onDestroyed;  // however it goes, taken or not

  bool Picked() const { return picked; }
  void WasPickedUp();

  void OnDestroy() override { onDestroyed.Invoke(); }

  static void Reflect(engine::Fields<PlatformPickup>& f);

 private:
  bool picked = false;
};

}  // namespace game
