/*
 * Takes a plank off the course, telling the listeners of onPicked before it asks for the whole
 * object's destruction.
 */
#include "game/runners/PlatformPickup.h"

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

namespace game {

void PlatformPickup::Reflect(engine::Fields<PlatformPickup>& f) {
  f("fullObject", &PlatformPickup::fullObject);
}

void PlatformPickup::WasPickedUp() {
  onPicked.Invoke();
  if (fullObject) engine::Destroy(*fullObject);
  picked = true;
}

}  // namespace game
