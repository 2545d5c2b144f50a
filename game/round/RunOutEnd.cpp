/*
 * Exposes only the fields inherited from CoreBehaviour, adding none.
 */
#include "game/round/RunOutEnd.h"

#include "engine/core/Reflection.h"

namespace game {

void RunOutEnd::Reflect(engine::Fields<RunOutEnd>& f) { f.Inherit<CoreBehaviour>(); }

}  // namespace game
