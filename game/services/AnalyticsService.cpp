/*
 * Chooses where analytics events go: to an installed service, or else to a local one that turns
 * each call into a line of AnalyticsLog.
 */
#include "game/services/AnalyticsService.h"

#include "game/services/AnalyticsLog.h"

namespace game {

namespace {
// Not owned: the installer must keep the service alive until it installs another or nullptr, which
// brings the local one back.
IAnalyticsService* installed = nullptr;
}

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      // Leaves the switch for the final return, which also covers values outside the enum.
      break;
  }
  return "fail";
}

IAnalyticsService& AnalyticsService::Current() {
  static LocalAnalyticsService local;
  return installed != nullptr ? *installed : local;
}

void AnalyticsService::Install(IAnalyticsService* service) { installed = service; }

void LocalAnalyticsService::SetBuild(const std::string& build) {
  AnalyticsLog::Write("build", {{"build", build}});
}

void LocalAnalyticsService::DesignEvent(const std::string& eventId) {
  AnalyticsLog::Write("design", {{"id", eventId}});
}

void LocalAnalyticsService::ProgressionEvent(ProgressionStatus status,
                                             const std::string& progression,
                                             std::optional<int32_t> score) {
  engine::Json fields = engine::Json::object();
  fields["status"] = ProgressionStatusName(status);
  fields["progression"] = progression;
  // Tests presence, not value: a score of 0 is written, and only an absent one is left out.
  if (score) fields["score"] = *score;
  AnalyticsLog::Write("progression", fields);
}

}  // namespace game
