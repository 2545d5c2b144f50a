/*
 * Turns round and rewarded-video events into analytics calls. Start() subscribes to the events and
 * sets the build name before sending the first design event; the round handlers ask the core game
 * for level and rank when the event arrives. They share roundOpen: a start opens the round and the
 * first win or game over closes it, so the publisher gets at most one finish per start.
 */
#include "game/meta/AnalyticsController.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/foundation/VersionUtils.h"
#include "game/meta/AppController.h"
#include "game/meta/ICoreGame.h"
#include "game/services/AnalyticsService.h"
#include "game/services/PublisherSdk.h"

namespace game {

void AnalyticsController::Reflect(engine::Fields<AnalyticsController>& f) {
  f("app", &AnalyticsController::app);
}

void AnalyticsController::Start() {
  // Without an application nothing is subscribed and "AppStart" is not sent. A missing core game
  // only costs the round events.
  if (!app) {
    engine::Log::Error("AnalyticsController has no application controller", this);
    return;
  }
  engine::Ref<AnalyticsController> self(this);
  if (ICoreGame* core = AsCoreGame(app->coreGame)) {
    RoundEvents events = core->roundEvents();
    // Each listener tests self first, so an event raised after this component is gone does
    // nothing.
    events.onGameStarted.AddListener([self] {
      if (self) self->OnGameStarted();
    });
    events.onGameWon.AddListener([self] {
      if (self) self->OnGameWon();
    });
    events.onGameOver.AddListener([self] {
      if (self) self->OnGameOver();
    });
  }
  app->onShowRewardedVideoClicked.AddListener([self](const std::string& origin) {
    if (self) self->OnRewardedVideoClicked(origin);
  });
  app->onShowRewardedVideoCompleted.AddListener([self](const std::string& origin) {
    if (self) self->OnRewardedVideoCompleted(origin);
  });
  IAnalyticsService& analytics = AnalyticsService::Current();
  analytics.SetBuild(VersionUtils::GetVersionData().GetVersionName());
  analytics.DesignEvent("AppStart");
}

std::string AnalyticsController::LevelName() const {
  const ICoreGame* core = app ? AsCoreGame(app->coreGame) : nullptr;
  // Indices count from 0 and names from 1: index 4 gives "level_5", and no core game gives
  // "level_1".
  return "level_" + std::to_string((core != nullptr ? core->CurrentLevelIdx() : 0) + 1);
}

void AnalyticsController::OnGameStarted() {
  roundOpen = true;
  PublisherSdk::Current().GameStarted(LevelName());
  AnalyticsService::Current().ProgressionEvent(ProgressionStatus::Start, "game", std::nullopt);
}

void AnalyticsController::OnGameWon() {
  const ICoreGame* core = app ? AsCoreGame(app->coreGame) : nullptr;
  const int32_t rank = core != nullptr ? core->GetPlayerRank() : 0;
  IAnalyticsService& analytics = AnalyticsService::Current();
  // Only the finish reports depend on an open round. A win that arrives after the round was closed
  // still sends the rank and multiplier events below.
  if (roundOpen) {
    roundOpen = false;
    PublisherSdk::Current().GameFinished(true, static_cast<double>(rank), LevelName());
    analytics.ProgressionEvent(ProgressionStatus::Complete, "game", rank);
  }
  analytics.ProgressionEvent(ProgressionStatus::Complete, "win_rank_" + std::to_string(rank),
                             std::nullopt);
  const std::optional<int32_t> multiplier =
      core != nullptr ? core->PlayerLastMultiplier() : std::nullopt;
  // A multiplier of 3 gives "win_multiplier_3"; having none gives "win_multiplier_none", so such
  // wins are still counted.
  analytics.DesignEvent("win_multiplier_" +
                        (multiplier ? std::to_string(*multiplier) : std::string("none")));
}

void AnalyticsController::OnGameOver() {
  // A game over that follows a win, or comes before any start, reports nothing.
  if (!roundOpen) return;
  roundOpen = false;
  const ICoreGame* core = app ? AsCoreGame(app->coreGame) : nullptr;
  const int32_t rank = core != nullptr ? core->GetPlayerRank() : 0;
  PublisherSdk::Current().GameFinished(false, static_cast<double>(rank), LevelName());
  AnalyticsService::Current().ProgressionEvent(ProgressionStatus::Fail, "game", rank);
}

void AnalyticsController::OnRewardedVideoClicked(const std::string& origin) {
  AnalyticsService::Current().DesignEvent("rewarded_video_" + origin + "_clicked");
}

void AnalyticsController::OnRewardedVideoCompleted(const std::string& origin) {
  AnalyticsService::Current().DesignEvent("rewarded_video_" + origin + "_completed");
}

}  // namespace game
