/*
 * Supplies the player's cohort from one of two sources and switches off scene objects whose
 * feature is inactive. The publisher provider passes each question to the SDK and keeps nothing.
 * The toolkit provider looks in memory, then in storage, and draws a cohort only when neither has
 * one, so its Setup must come before the first question.
 */
#include "game/meta/ABFeaturesProviders.h"

#include <fmt/core.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/services/PublisherSdk.h"

namespace game {

void ToolkitABCohortProvider::Reflect(engine::Fields<ToolkitABCohortProvider>& f) {
  f("cohortsDef", &ToolkitABCohortProvider::cohortsDef);
}

void ABFeatureEnabler::Reflect(engine::Fields<ABFeatureEnabler>& f) {
  f("ABFeatureName", &ABFeatureEnabler::ABFeatureName);
}

std::string PellixABCohortProvider::GetPlayerCohort() {
  return PublisherSdk::Current().GetABTestCohort();
}

std::vector<std::string> PellixABCohortProvider::GetAvailableCohorts() {
  return PublisherSdk::Current().GetABTestCohorts();
}

void ToolkitABCohortProvider::Setup(std::function<std::optional<std::string>()> getSavedCohort,
                                    std::function<void(const std::string&)> saveCohort) {
  getSavedCohortDelegate = std::move(getSavedCohort);
  saveCohortDelegate = std::move(saveCohort);
  // Forgetting the cohort in memory makes the next question go to the new storage instead of
  // repeating the old answer.
  currentCohort.reset();
}

std::string ToolkitABCohortProvider::GetPlayerCohort() {
  if (currentCohort) return *currentCohort;
  if (!getSavedCohortDelegate) {
    engine::Log::Error(
        "Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate");
    return "";
  }
  const std::optional<std::string> saved = getSavedCohortDelegate();
  currentCohort = saved;
  engine::Log::Infof("Saved cohort was : {}", saved.value_or(""));
  // The test is whether a value was stored, not what it says: a player whose draw ended in no
  // cohort is not drawn again, provided the callback returns that saved empty string.
  if (!saved) {
    if (cohortsDef) {
      SetCurrentCohort(DrawRandomCohort(random, *cohortsDef));
    } else {
      SetCurrentCohort(DrawRandomCohort(random, ABCohortsDef{}));
    }
  }
  return currentCohort.value_or("");
}

void ToolkitABCohortProvider::SetCurrentCohort(const std::string& cohort) {
  // Checked before the assignment, so a cohort that cannot be saved is not adopted in memory
  // either.
  if (!saveCohortDelegate) {
    engine::Log::Error(
        "Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate");
    return;
  }
  currentCohort = cohort;
  saveCohortDelegate(cohort);
  engine::Log::Infof("New cohort {} set", cohort);
}

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts() {
  return cohortsDef ? GetAvailableCohorts(*cohortsDef)
                    : std::vector<std::string>{ControlCohortName};
}

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts(const ABCohortsDef& def) {
  // Control comes first and so takes the lowest slice of the draw. With a chance of 0.1 and
  // cohorts A and B, 0.05 gives Control, 0.15 gives A, 0.25 gives B and 0.35 gives none.
  std::vector<std::string> names{ControlCohortName};
  names.insert(names.end(), def.cohorts.begin(), def.cohorts.end());
  return names;
}

void ToolkitABCohortProvider::LogDrawResult(const std::string& result) {
  engine::Log::Infof("Draw cohort result : {}", result);
}

void ABFeatureEnabler::Awake() {
  engine::Ref<ABFeaturesController> controller = ABFeaturesController::Instance();
  const bool active = controller && controller->IsFeatureActive(ABFeatureName, true);
  // This runs once, on waking, and only switches off, so a later change of cohort does not bring
  // the object back. A missing controller counts as inactive, so the controller has to wake first.
  if (!active) gameObject().SetActive(false);
}

}  // namespace game
