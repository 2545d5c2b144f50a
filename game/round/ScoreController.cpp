/*
 * Reflects the inherited fields only; Score and onScore stay runtime state.
 */
#include "game/round/ScoreController.h"

#include "engine/core/Reflection.h"

namespace game {

void ScoreController::Reflect(engine::Fields<ScoreController>& f) { f.Inherit<CoreBehaviour>(); }

}  // namespace game
