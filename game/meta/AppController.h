#pragma once
// AppController: links the round to everything that outlives it. It starts the first warm-up
// when the scene starts, credits each round (a won round moves the level counter on and
// saves; any round may set a new best score), keeps the coins and the player's name in the
// save record, asks the publisher SDK for rewarded videos, and serves the debug menu's reset,
// level, coin and cohort actions. The interface listens to its events.
//
//   app.coreGame = &core;  app.savedDataController = &saves;  app.metaDef = meta;  // authored
//   app.Go();                       // the main menu's play button: the countdown starts
//   app.ShowRewardedVideo("respawn", [&](bool ok) { if (ok) core.Respawn(); });
//   app.Quit();                     // back to the warm-up of the saved level
//
// Start-up: at creation, 60 frames per second are asked for and the round's events are
// subscribed; before the first frame Quit() warms the saved level up.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/foundation/SeededRandom.h"
#include "game/meta/MetaDef.h"
#include "game/meta/PlayerSkinController.h"
#include "game/meta/SavedDataController.h"
#include "game/meta/SavedDataTUType.h"

namespace game {

class ICoreGame;

class AppController : public engine::Behaviour {
 public:
  // Authored.
  engine::Ref<engine::Behaviour> coreGame;  // the round controller (an ICoreGame)
  engine::Ref<SavedDataController> savedDataController;
  engine::Ref<MetaDef> metaDef;  // skins, gacha prices, free coins

  engine::Event<> onGameExited;         // the game went (back) to the warm-up before a round
  engine::Event<> onCurrenciesChanged;  // after the coin count changed
  engine::Event<> onLevelChanged;       // after the level counter changed outside a won round
  engine::Event<> onLevelCleared;       // after a won round was credited and saved
  engine::Event<> onBestScoreChanged;   // after a new best score was saved
  engine::Event<std::string> onShowRewardedVideoClicked;    // the analytics context
  engine::Event<std::string> onShowRewardedVideoCompleted;  // the analytics context
  engine::Event<> onCohortChanged;
  engine::Event<> onPlayerNameChanged;  // after a rename, and after a reset

  bool needRestart = false;  // the next frame restarts the round
  SeededRandom random;       // clock-seeded; the gacha's draws

  AppController();

  // Round flow.
  void Quit();
  void Go();
  void Restart();
  void StartNextRound();

  // Results and currencies. The level is clamped to 0..2^31-1 (the file is outside input).
  int64_t GetPlayerLevel();
  int64_t GetBestScore();
  int64_t GetCurrencies();
  void WinCurrencies(int32_t count);
  // Pays the cost from the record's inventory without saving (the caller's next step saves).
  bool TryPayCost(const TransactionUnit<SavedDataTUType>& cost);

  std::string GetPlayerName();
  void SetPlayerName(const std::string& newName);

  // Asks the publisher SDK for a rewarded video. onComplete gets whether the reward was
  // earned; onShowRewardedVideoClicked is raised first, even when the SDK answers before
  // returning, then onComplete, then (when earned) onShowRewardedVideoCompleted.
  void ShowRewardedVideo(const std::string& context_analytics, std::function<void(bool)> onComplete,
                         const std::string& rewardedType = "");

  // Skins. The controller is made on first use, over metaDef's catalogue and the record.
  game::PlayerSkinController& PlayerSkinController();
  int32_t GetGachaCost(PlayerSkinRarity rarity);
  bool CanDrawGacha(PlayerSkinRarity rarity);
  std::vector<PlayerSkinDef*> GetGachaPool(PlayerSkinRarity rarity);
  // One locked skin of `rarity`, drawn with `random`; nullptr when it can't be paid or none is
  // left. Takes no coins: ConfirmGacha pays, unlocks and puts it on.
  PlayerSkinDef* DrawGacha(PlayerSkinRarity rarity);
  bool ConfirmGacha(PlayerSkinDef& gachaResult);

  // Debug menu.
  void ResetData();
  void DebugNextLevel();
  void DebugRich();
  void DebugPoor();
  void SetPlayerCohort(const std::string& cohort);

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Reflect(engine::Fields<AppController>& f);

 private:
  ICoreGame* core() const;
  game::SavedData& Record();
  void OnGameStarted() {}
  void OnGameEnded();
  void OnGameOver();
  void OnWinCurrency(int32_t count, engine::Transform* fromObj);
  // Records a score above the best; true when it did. Saves only when asked to.
  bool RegisterBestScore(bool save);

  std::unique_ptr<game::PlayerSkinController> _playerSkinController;
};

}  // namespace game
