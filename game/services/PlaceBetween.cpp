/*
 * Averages two positions on request: x of 2 and 6 gives 4.
 */
#include "game/services/PlaceBetween.h"

#include "engine/core/Reflection.h"

namespace game {

void PlaceBetween::Reflect(engine::Fields<PlaceBetween>& f) {
  f("obj1", &PlaceBetween::obj1);
  f("obj2", &PlaceBetween::obj2);
}

void PlaceBetween::Place() {
  // With either one missing, the object stays put.
  if (!obj1 || !obj2) return;
  transform().SetPosition((obj1->position() + obj2->position()) * 0.5f);
}

}  // namespace game
