#pragma once
// The authored A/B tables: which features exist, their default state and the cohorts that
// change it (ABFeaturesDef), and the cohorts the self-contained provider draws from
// (ABCohortsDef).
//
//   {"asset": "ABFeaturesDef", "name": "ABFeatures", "features": [
//     {"id": "Tournament", "defaultOn": false,
//      "modifierCohort": [{"cohort": "B", "onModifier": true}]}]}

#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"

namespace game {

struct ABCohortDef {
  std::string cohort;
  bool onModifier = true;  // the feature's state for players of `cohort`

  static void Reflect(engine::Fields<ABCohortDef>& f);
};

struct ABFeature {
  std::string id;  // one of the ABFeatures keys
  bool defaultOn = false;
  std::vector<ABCohortDef> modifierCohort;  // visited in order: the last match decides

  static void Reflect(engine::Fields<ABFeature>& f);
};

class ABFeaturesDef : public engine::Object {
 public:
  std::vector<ABFeature> features;

  static void Reflect(engine::Fields<ABFeaturesDef>& f);
};

class ABCohortsDef : public engine::Object {
 public:
  float cohortPercentageChance = 0.0f;  // chance of each cohort, "Control" included (0..1)
  std::vector<std::string> cohorts;     // the named cohorts, "Control" not included

  static void Reflect(engine::Fields<ABCohortsDef>& f);
};

}  // namespace game
