#pragma once
// LocalPublisherSdk: the publisher SDK's stand-in. The cohort is the one given on the command
// line (--cohort NAME, for this run only), else the one stored in the preferences under
// "ab_cohort" (set by SetABTestCohort), else "" (no cohort).

#include <optional>
#include <string>
#include <vector>

#include "game/services/PublisherSdk.h"

namespace game {

class LocalPublisherSdk : public IPublisherSdk {
 public:
  static constexpr const char* kCohortPrefKey = "ab_cohort";

  explicit LocalPublisherSdk(std::vector<std::string> cohorts = {"Control", "A", "B"});

  std::string GetABTestCohort() override;
  std::vector<std::string> GetABTestCohorts() override { return cohorts_; }
  // Stored in the preferences (and saved) so the next run keeps it; also replaces any
  // command-line cohort of this run.
  void SetABTestCohort(const std::string& cohort) override;

  // The cohort of this run whatever the preferences say; nullopt clears it.
  void SetCohortOverride(std::optional<std::string> cohort) { override_ = std::move(cohort); }

  // The stand-in that PublisherSdk::Current() returns when no other SDK is installed.
  static LocalPublisherSdk& Default();

 private:
  std::vector<std::string> cohorts_;
  std::optional<std::string> override_;
};

}  // namespace game
