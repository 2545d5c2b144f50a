#pragma once
// IAnalyticsService: the game's side of the analytics service (build identifier, design and
// progression events). The local one writes each call to the analytics file (AnalyticsLog):
//
//   {"event":"build","build":"0.1"}
//   {"event":"design","id":"win_multiplier_3"}
//   {"event":"progression","status":"complete","progression":"game","score":1}
//
//   AnalyticsService::Current().DesignEvent("AppStart");
//   AnalyticsService::Install(&myService);   // not owned; nullptr goes back to the local one

#include <cstdint>
#include <optional>
#include <string>

namespace game {

enum class ProgressionStatus { Start, Complete, Fail };

class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  virtual void SetBuild(const std::string& build) = 0;
  virtual void DesignEvent(const std::string& eventId) = 0;
  virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression,
                                std::optional<int32_t> score) = 0;
};

class LocalAnalyticsService : public IAnalyticsService {
 public:
  void SetBuild(const std::string& build) override;
  void DesignEvent(const std::string& eventId) override;
  void ProgressionEvent(ProgressionStatus status, const std::string& progression,
                        std::optional<int32_t> score) override;
};

class AnalyticsService {
 public:
  static IAnalyticsService& Current();
  static void Install(IAnalyticsService* service);
};

const char* ProgressionStatusName(ProgressionStatus status);

}  // namespace game
