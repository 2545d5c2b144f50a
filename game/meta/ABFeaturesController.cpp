/*
 * Resolves a feature key to on or off. The static IsActive finds the scene's controller,
 * IsFeatureActive consults the cache, and ComputeFeatureState reads the authored table against the
 * player's cohort. The table and provider should be in place before the first cached question,
 * since a false computed without them is kept like any other answer.
 */
#include "game/meta/ABFeaturesController.h"

#include "engine/core/Reflection.h"
#include "game/meta/ABFeaturesProviders.h"

namespace game {

void ABFeaturesController::Reflect(engine::Fields<ABFeaturesController>& f) {
  f("cohortProvider", &ABFeaturesController::cohortProvider);
  f("def", &ABFeaturesController::def);
}

bool ABFeaturesController::IsFeatureActive(std::string_view id, bool useCache) {
  // Skipping the cache also leaves it unchanged, so a later cached call can still give the older
  // state.
  if (!useCache) return ComputeFeatureState(id);
  if (auto it = cache.find(id); it != cache.end()) return it->second;
  const bool state = ComputeFeatureState(id);
  cache.emplace(std::string(id), state);
  return state;
}

bool ABFeaturesController::IsActive(std::string_view id) {
  engine::Ref<ABFeaturesController> controller = Instance();
  return controller && controller->IsFeatureActive(id, true);
}

bool ABFeaturesController::ComputeFeatureState(std::string_view id) {
  if (!def) return false;
  for (const ABFeature& feature : def->features) {
    if (feature.id != id) continue;
    // With defaultOn false and the entries B on, then B off, a player of cohort B passes through
    // true and ends at false.
    bool state = feature.defaultOn;
    // Every entry is visited and asks the provider again: the last matching entry decides.
    for (const ABCohortDef& modifier : feature.modifierCohort) {
      const std::string cohort = cohortProvider ? cohortProvider->GetPlayerCohort() : "";
      if (cohort == modifier.cohort) state = modifier.onModifier;
    }
    // The first feature with this id settles the answer; a later duplicate in the table is not
    // looked at.
    return state;
  }
  return false;
}

void RegisterABFeaturesTypes() {
  engine::RegisterType<ABFeaturesDef>("ABFeaturesDef");
  engine::RegisterType<ABCohortsDef>("ABCohortsDef");
  engine::RegisterType<ABFeaturesController>("ABFeaturesController");
  engine::RegisterType<ToolkitABCohortProvider>("ToolkitABCohortProvider");
  engine::RegisterType<PellixABCohortProvider>("PellixABCohortProvider");
  engine::RegisterType<ABFeatureEnabler>("ABFeatureEnabler");
}

}  // namespace game
