#pragma once
// The cohort providers and the feature switch of scene objects.
//  - PellixABCohortProvider: the shipped game's; the cohort the publisher SDK assigned.
//  - ToolkitABCohortProvider: self-contained; draws a cohort once and keeps it through the two
//    storage callbacks given to Setup (nothing in the game calls Setup).
//  - ABFeatureEnabler: deactivates its object when its feature is off.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/foundation/RandomExtensions.h"
#include "game/foundation/SeededRandom.h"
#include "game/meta/ABFeaturesController.h"

namespace game {

class PellixABCohortProvider : public IABCohortProvider {
 public:
  std::string GetPlayerCohort() override;
  std::vector<std::string> GetAvailableCohorts() override;

  static void Reflect(engine::Fields<PellixABCohortProvider>&) {}
};

class ToolkitABCohortProvider : public IABCohortProvider {
 public:
  static inline const std::string ControlCohortName = "Control";

  engine::Ref<ABCohortsDef> cohortsDef;

  // Reads the stored cohort; nullopt when nothing is stored.
  std::function<std::optional<std::string>()> getSavedCohortDelegate;
  std::function<void(const std::string&)> saveCohortDelegate;

  void Setup(std::function<std::optional<std::string>()> getSavedCohort,
             std::function<void(const std::string&)> saveCohort);
  std::string GetPlayerCohort() override;
  void SetCurrentCohort(const std::string& cohort);
  std::vector<std::string> GetAvailableCohorts() override;

  // One NextDouble draw: "Control" and each named cohort take cohortPercentageChance of [0, 1)
  // in turn; past them the player is in no cohort ("").
  template <RandomGenerator R>
  static std::string DrawRandomCohort(R& rand, const ABCohortsDef& def) {
    const double r = rand.NextDouble();
    double sum = 0.0;
    std::string result;
    for (const std::string& name : GetAvailableCohorts(def)) {
      sum += static_cast<double>(def.cohortPercentageChance);
      if (r <= sum) {
        result = name;
        break;
      }
    }
    LogDrawResult(result);
    return result;
  }
  static std::vector<std::string> GetAvailableCohorts(const ABCohortsDef& def);

  static void Reflect(engine::Fields<ToolkitABCohortProvider>& f);

 private:
  static void LogDrawResult(const std::string& result);

  std::optional<std::string> currentCohort;
  SeededRandom random;  // clock-seeded
};

class ABFeatureEnabler : public engine::Behaviour {
 public:
  std::string ABFeatureName;

  void Awake() override;

  static void Reflect(engine::Fields<ABFeatureEnabler>& f);
};

}  // namespace game
