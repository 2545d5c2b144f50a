/*
 * Binds the fields of the A/B tables to the names used in the authored data, from the feature list
 * down to its cohort modifiers, so renaming a string here means renaming it in the assets too.
 */
#include "game/meta/ABFeaturesDef.h"

#include "engine/core/Reflection.h"

namespace game {

void ABCohortDef::Reflect(engine::Fields<ABCohortDef>& f) {
  f("cohort", &ABCohortDef::cohort);
  f("onModifier", &ABCohortDef::onModifier);
}

void ABFeature::Reflect(engine::Fields<ABFeature>& f) {
  f("id", &ABFeature::id);
  f("defaultOn", &ABFeature::defaultOn);
  f("modifierCohort", &ABFeature::modifierCohort);
}

void ABFeaturesDef::Reflect(engine::Fields<ABFeaturesDef>& f) {
  f("features", &ABFeaturesDef::features);
}

void ABCohortsDef::Reflect(engine::Fields<ABCohortsDef>& f) {
  f("cohortPercentageChance", &ABCohortsDef::cohortPercentageChance);
  f("cohorts", &ABCohortsDef::cohorts);
}

}  // namespace game
