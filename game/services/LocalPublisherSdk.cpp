#include "game/services/LocalPublisherSdk.h"

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"

namespace game {

namespace {
IPublisherSdk* installed = nullptr;
}

IPublisherSdk& PublisherSdk::Current() {
  return installed != nullptr ? *installed : LocalPublisherSdk::Default();
}

void PublisherSdk::Install(IPublisherSdk* sdk) { installed = sdk; }

LocalPublisherSdk::LocalPublisherSdk(std::vector<std::string> cohorts)
    : cohorts_(std::move(cohorts)) {}

LocalPublisherSdk& LocalPublisherSdk::Default() {
  static LocalPublisherSdk sdk;
  return sdk;
}

std::string LocalPublisherSdk::GetABTestCohort() {
  if (override_) return *override_;
  return engine::PlayerPrefs::GetString(kCohortPrefKey, "");
}

void LocalPublisherSdk::SetABTestCohort(const std::string& cohort) {
  override_.reset();
  engine::PlayerPrefs::SetString(kCohortPrefKey, cohort);
  if (!engine::PlayerPrefs::Save()) {
    engine::Log::Warning("The A/B cohort could not be saved; it holds for this run only");
  }
}

}  // namespace game
