/*
 * Gives the game one access point to a publisher SDK, with a local implementation behind it when
 * none is installed. The local one reads the A/B cohort from a per-run override or the
 * preferences, passes rewarded videos to the scene's ads controller and writes round starts and
 * finishes to the analytics log. Banner, consent and cross-promotion calls only leave a log line.
 */
#include "game/services/LocalPublisherSdk.h"

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/services/Ads.h"
#include "game/services/AnalyticsLog.h"

namespace game {

namespace {
// Not owned: only the pointer is kept, so an installed SDK must outlive its use or be replaced
// first. Null brings back the local one.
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
  // Tested for presence, not content, so even an empty override hides the stored cohort.
  if (override_) return *override_;
  return engine::PlayerPrefs::GetString(kCohortPrefKey, "");
}

void LocalPublisherSdk::SetABTestCohort(const std::string& cohort) {
  // Without this reset, GetABTestCohort would go on returning the override instead of the new
  // cohort.
  override_.reset();
  engine::PlayerPrefs::SetString(kCohortPrefKey, cohort);
  if (!engine::PlayerPrefs::Save()) {
    engine::Log::Warning("The A/B cohort could not be saved; it holds for this run only");
  }
}

void LocalPublisherSdk::ShowRewardedVideo(std::function<void(bool)> onComplete,
                                          const std::string& /*rewardedType*/) {
  auto ads = AdsController::Instance();
  if (!ads) {
    engine::Log::Info("No rewarded video: the scene has no ads controller");
    if (onComplete) onComplete(false);
    return;
  }
  // The callback is moved into the lambda, so it outlives this call; any result other than
  // Finished is reported as false.
  ads->ShowRewardedAd([onComplete = std::move(onComplete)](AdResult result) {
    if (onComplete) onComplete(result == AdResult::Finished);
  });
}

bool LocalPublisherSdk::IsRewardedVideoAvailable() {
  auto ads = AdsController::Instance();
  return ads && ads->RewardedVideoReady();
}

void LocalPublisherSdk::ShowBanner() {
  engine::Log::Info("Publisher SDK: banner asked for (no banner on desktop)");
}

void LocalPublisherSdk::ShowConsentBanner() {
  engine::Log::Info("Publisher SDK: consent banner asked for (none on desktop)");
}

void LocalPublisherSdk::ShowCrossPromo() {
  engine::Log::Info("Publisher SDK: cross-promotion shown (none on desktop)");
}

void LocalPublisherSdk::HideCrossPromo() {
  engine::Log::Info("Publisher SDK: cross-promotion hidden");
}

void LocalPublisherSdk::IsGdprApplicable(std::function<void(bool)> answer) {
  engine::Log::Info("Publisher SDK: privacy-consent rules do not apply on desktop");
  // Answered before this method returns, so callers can't count on a delay.
  if (answer) answer(false);
}

void LocalPublisherSdk::ShowGdprSettings() {
  engine::Log::Info("Publisher SDK: privacy settings asked for (none on desktop)");
}

void LocalPublisherSdk::GameStarted(const std::string& levelName) {
  AnalyticsLog::Write("sdk_game_started", {{"level", levelName}});
}

void LocalPublisherSdk::GameFinished(bool levelCompleted, double score,
                                     const std::string& levelName) {
  AnalyticsLog::Write("sdk_game_finished",
                      {{"completed", levelCompleted}, {"score", score}, {"level", levelName}});
}

}  // namespace game
