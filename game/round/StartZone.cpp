/*
 * Exposes the list of start slots as the single reflected field.
 */
#include "game/round/StartZone.h"

#include "engine/core/Reflection.h"

namespace game {

void StartZone::Reflect(engine::Fields<StartZone>& f) { f("startPos", &StartZone::startPos); }

}  // namespace game
