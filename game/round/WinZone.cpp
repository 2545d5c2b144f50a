/*
 * Registers just the inherited fields, since WinZone declares none itself.
 */
#include "game/round/WinZone.h"

#include "engine/core/Reflection.h"

namespace game {

void WinZone::Reflect(engine::Fields<WinZone>& f) { f.Inherit<CoreBehaviour>(); }

}  // namespace game
