#pragma once
// LocalPublisherSdk: the publisher SDK's stand-in. The cohort is the one given on the command
// line (--cohort NAME, for this run only), else the one stored in the preferences under
// "ab_cohort" (set by SetABTestCohort), else "" (no cohort). Rewarded videos are the scene's
// AdsController's (the stand-in video screen; no reward without one); interstitials are never
// due by its pacing, so they close at once; round starts and finishes go to the analytics file
// (AnalyticsLog) as "sdk_game_started" and "sdk_game_finished".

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

  void ShowRewardedVideo(std::function<void(bool)> onComplete,
                         const std::string& rewardedType) override;
  bool IsRewardedVideoAvailable() override;
  // Logged: the stand-in has no banner, consent screen or cross-promotion to show, and no
  // privacy rules apply on desktop.
  void ShowBanner() override;
  void ShowConsentBanner() override;
  void ShowCrossPromo() override;
  void HideCrossPromo() override;
  void IsGdprApplicable(std::function<void(bool)> answer) override;
  void ShowGdprSettings() override;
  void GameStarted(const std::string& levelName) override;
  void GameFinished(bool levelCompleted, double score, const std::string& levelName) override;

  // The cohort of this run whatever the preferences say; nullopt clears it.
  void SetCohortOverride(std::optional<std::string> cohort) { override_ = std::move(cohort); }

  // The stand-in that PublisherSdk::Current() returns when no other SDK is installed.
  static LocalPublisherSdk& Default();

 private:
  std::vector<std::string> cohorts_;
  std::optional<std::string> override_;
};

}  // namespace game
