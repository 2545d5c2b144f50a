/*
 * Registers the finish zone's authored transforms: finishing spots, camera spot and target.
 */
#include "game/round/EndZone.h"

#include "engine/core/Reflection.h"

namespace game {

void EndZone::Reflect(engine::Fields<EndZone>& f) {
  f("endPos", &EndZone::endPos);
  f("endCamPos", &EndZone::endCamPos);
  f("endTarget", &EndZone::endTarget);
}

}  // namespace game
