/*
 * Exposes the inherited dataPath to content, under which the constructor's default can be
 * replaced.
 */
#include "game/meta/SavedDataController.h"

#include "engine/core/Reflection.h"

namespace game {

void SavedDataController::Reflect(engine::Fields<SavedDataController>& f) {
  f("dataPath", &Base::dataPath);
}

}  // namespace game
