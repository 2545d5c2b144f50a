#pragma once
// AnalyticsController: reports the game's life to the publisher SDK (round started and
// finished, with the level name "level_<index + 1>") and to the analytics service (build id,
// "AppStart", progression and design events). It changes nothing in the game.
//
// A round's finish is reported at most once per start: a game over followed by a revive and a
// win reports the fail only (the win's rank and multiplier events still go out), and the
// rounds of a tournament before the last report nothing.

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace game {

class AppController;

class AnalyticsController : public engine::Behaviour {
 public:
  engine::Ref<AppController> app;  // authored

  void Start() override;

  static void Reflect(engine::Fields<AnalyticsController>& f);

 private:
  std::string LevelName() const;
  void OnGameStarted();
  void OnGameWon();
  void OnGameOver();
  void OnRewardedVideoClicked(const std::string& origin);
  void OnRewardedVideoCompleted(const std::string& origin);

  bool roundOpen = false;  // a start was reported and its finish not yet
};

}  // namespace game
