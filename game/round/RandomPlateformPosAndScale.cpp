/*
 * Varies the look of a plank once, on waking, with draws from the process-wide generator. Using
 * that generator keeps the round's seeded sequence unchanged whether the feature is on or off.
 */
#include "game/round/RandomPlateformPosAndScale.h"

#include "engine/core/Reflection.h"
#include "game/foundation/RandomExtensions.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesController.h"
#include "game/round/GlobalRandom.h"

namespace game {

void RandomPlateformPosAndScale::Reflect(engine::Fields<RandomPlateformPosAndScale>& f) {
  f("randomScaleMin", &RandomPlateformPosAndScale::randomScaleMin);
  f("randomScaleMax", &RandomPlateformPosAndScale::randomScaleMax);
  f("randomPosDelta", &RandomPlateformPosAndScale::randomPosDelta);
}

void RandomPlateformPosAndScale::Awake() {
  // Read only here, so a later change of the feature does not affect planks already awake.
  if (!ABFeaturesController::IsActive(ABFeatures::RANDOM_PLANKS_SCALE)) return;
  SeededRandom& r = GlobalRandom();
  auto range = [&r](float lo, float hi) { return RandomExtensions::MinMax(r, lo, hi); };
  // Replaces the authored scale. The axes draw separately, in an order C++ leaves open for
  // function arguments.
  transform().SetLocalScale(engine::Vector3(range(randomScaleMin.x, randomScaleMax.x),
                                            range(randomScaleMin.y, randomScaleMax.y),
                                            range(randomScaleMin.z, randomScaleMax.z)));
  // Added to the authored position, unlike the scale: a delta of 0.2 on x shifts the plank by up
  // to 0.2 either way.
  transform().SetLocalPosition(transform().localPosition() +
                               engine::Vector3(range(-randomPosDelta.x, randomPosDelta.x),
                                               range(-randomPosDelta.y, randomPosDelta.y),
                                               range(-randomPosDelta.z, randomPosDelta.z)));
}

}  // namespace game
