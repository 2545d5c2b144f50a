#pragma once
// ABFeaturesController: the scene singleton that answers whether a feature is on for the
// player's A/B cohort. Answers are cached per feature until ClearCache (the cohort changed).
// The cohort comes from an IABCohortProvider component: PellixABCohortProvider asks the
// publisher SDK, ToolkitABCohortProvider draws one and keeps it through two callbacks.
//
//   if (ABFeaturesController::IsActive(ABFeatures::TOURNAMENT)) ...   // false without a controller
//   controller.IsFeatureActive("Obstacles", /*useCache=*/true);

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/foundation/UniqueInstance.h"
#include "game/meta/ABFeaturesDef.h"

namespace game {

// Tells the player's cohort. A component so that authoring picks the provider of a scene.
class IABCohortProvider : public engine::Behaviour {
 public:
  virtual std::string GetPlayerCohort() = 0;
  virtual std::vector<std::string> GetAvailableCohorts() = 0;
};

class ABFeaturesController : public UniqueInstance<ABFeaturesController> {
 public:
  engine::Ref<IABCohortProvider> cohortProvider;
  engine::Ref<ABFeaturesDef> def;

  bool IsFeatureActive(std::string_view id, bool useCache);
  void ClearCache() { cache.clear(); }

  // The scene's controller's cached answer; false when there is no controller.
  static bool IsActive(std::string_view id);

  static void Reflect(engine::Fields<ABFeaturesController>& f);

 private:
  bool ComputeFeatureState(std::string_view id);

  // Ordered by name and searched by view: asking costs no string, which the frame loop does.
  std::map<std::string, bool, std::less<>> cache;
};

// Registers the A/B types with reflection.
void RegisterABFeaturesTypes();

}  // namespace game
