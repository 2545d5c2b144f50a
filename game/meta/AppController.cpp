/*
 * Ties the round controller to the save record, the skin controller and the publisher SDK. Round
 * events subscribed in Awake end in changes to the record, which is saved before the matching
 * change event is raised, so listeners read values already credited. Quit is the common way back
 * to a warm-up: start-up, restarts, reset and the debug level and cohort actions go through it,
 * while Go only starts the countdown. Apart from Awake, which stops with an error, methods that
 * need the round check for null and carry on without it.
 */
#include "game/meta/AppController.h"

#include <fmt/core.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/ICoreGame.h"
#include "game/services/LocalizationManager.h"
#include "game/services/PublisherSdk.h"

namespace game {

void AppController::Reflect(engine::Fields<AppController>& f) {
  f("coreGame", &AppController::coreGame);
  f("savedDataController", &AppController::savedDataController);
  f("metaDef", &AppController::metaDef);
}

AppController::AppController() = default;

// Looked up again at each call, so a round controller that has died gives nullptr instead of a
// stale pointer.
ICoreGame* AppController::core() const { return AsCoreGame(coreGame); }

// The live record, not a copy: changes made through it reach the file only with the next SaveData.
SavedData& AppController::Record() { return savedDataController->SavedData(); }

void AppController::Awake() {
  engine::Application::SetTargetFrameRate(60);
  engine::Physics::SetAutoSyncTransforms(false);
  ICoreGame* round = core();
  if (round == nullptr) {
    engine::Log::Error("AppController has no round controller: no round will be played", this);
    return;
  }
  // The listeners hold a Ref instead of a bare this, because the round may outlive this component;
  // each checks it before calling in.
  engine::Ref<AppController> self(this);
  // RoundEvents holds references, so this local copy still subscribes to the round controller's
  // own events.
  RoundEvents events = round->roundEvents();
  events.onGameStarted.AddListener([self] {
    if (self) self->OnGameStarted();
  });
  events.onGameOver.AddListener([self] {
    if (self) self->OnGameOver();
  });
  events.onGameWon.AddListener([self] {
    if (self) self->OnGameEnded();
  });
  events.onWinCurrencies.AddListener([self](int32_t count, engine::Transform* from) {
    if (self) self->OnWinCurrency(count, from);
  });
}

void AppController::Start() { Quit(); }

void AppController::Update() {
  if (!needRestart) return;
  Quit();
  Go();
  // Cleared last, so a request raised while Quit or Go is running is absorbed by this restart and
  // doesn't cause another next frame.
  needRestart = false;
}

// ---- round flow ----

void AppController::Quit() {
  onGameExited.Invoke();
  ICoreGame* round = core();
  // PlayerSkinController() dereferences metaDef, so without a catalogue the skin steps are skipped
  // and only the warm-up runs. Skins are handed over before Warmup.
  if (metaDef) {
    PlayerSkinController().ApplyCurrent();
    if (round != nullptr) round->SetAllAvailableSkins(metaDef->playerSkins);
  }
  if (round != nullptr) round->Warmup(GetPlayerLevel(), GetPlayerName(), 0);
}

void AppController::Go() {
  if (ICoreGame* round = core()) round->StartCounter();
}

void AppController::Restart() {
  Quit();
  Go();
}

void AppController::StartNextRound() {
  ICoreGame* round = core();
  if (round == nullptr) return;
  // Moves on within the tournament without Quit: from round 0 this warms up round 1 at the same
  // saved level, and onGameExited isn't raised.
  round->Warmup(GetPlayerLevel(), GetPlayerName(), round->CurrentTournamentRound() + 1);
  Go();
}

// ---- results and currencies ----

int64_t AppController::GetPlayerLevel() {
  const int64_t stored = Record().inventory.GetCount(SavedDataTUType::LEVEL_IDX);
  // A stored -3 reads as level 0, and anything above 2147483647 reads as 2147483647. The record
  // itself isn't corrected here.
  return std::clamp<int64_t>(stored, 0, std::numeric_limits<int32_t>::max());
}

int64_t AppController::GetBestScore() {
  return Record().inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT);
}

int64_t AppController::GetCurrencies() {
  return Record().inventory.GetCount(SavedDataTUType::CURRENCY);
}

void AppController::WinCurrencies(int32_t count) {
  Record().inventory.AddReward(SavedDataTUType::CURRENCY, static_cast<int64_t>(count));
  savedDataController->SaveData();
  engine::Log::Info(fmt::format("Coins: +{}, {} held", count, GetCurrencies()), this);
  onCurrenciesChanged.Invoke();
}

bool AppController::TryPayCost(const TransactionUnit<SavedDataTUType>& cost) {
  // A refused payment returns before the log and the event, so listeners hear only of coins really
  // taken.
  if (!Record().inventory.PayCost(cost)) return false;
  engine::Log::Info(fmt::format("Coins: -{} paid, {} held", cost.count, GetCurrencies()), this);
  onCurrenciesChanged.Invoke();
  return true;
}

void AppController::OnGameEnded() {
  SavedData& data = Record();
  // Counts from the clamped level: a stored 4 becomes 5, and a stored -3 becomes 1.
  data.inventory.SetCount(SavedDataTUType::LEVEL_IDX, GetPlayerLevel() + 1);
  // One write for both: a new best would otherwise write the same record twice in a row.
  const bool newBest = RegisterBestScore(/*save=*/false);
  savedDataController->SaveData();
  if (newBest) onBestScoreChanged.Invoke();
  onLevelCleared.Invoke();
}

void AppController::OnGameOver() {
  // The level stays as it is after a loss, so the best score is the only thing to write and
  // RegisterBestScore saves it itself.
  if (RegisterBestScore(/*save=*/true)) onBestScoreChanged.Invoke();
}

bool AppController::RegisterBestScore(bool save) {
  ICoreGame* round = core();
  if (round == nullptr) return false;
  const int64_t score = round->RoundScore();
  // Only a strictly higher score counts: with a best of 120, a score of 120 changes nothing and
  // 121 is recorded.
  if (score <= GetBestScore()) return false;
  Record().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, score);
  if (save) savedDataController->SaveData();
  return true;
}

void AppController::OnWinCurrency(int32_t count, engine::Transform* /*fromObj*/) {
  WinCurrencies(count);
}

// ---- player name and rewarded video ----

std::string AppController::GetPlayerName() {
  SavedData& data = Record();
  // The file keeps a missing name as "": both mean no name yet.
  if (data.playerName.empty()) {
    auto localization = LocalizationManager::Instance();
    // The default name is put in the record but not saved here; later calls return it as it
    // stands, even if the language has changed since.
    data.playerName = localization ? localization->Localize("player") : std::string("Player");
  }
  return data.playerName;
}

void AppController::SetPlayerName(const std::string& newName) {
  Record().playerName = newName;
  savedDataController->SaveData();
  if (ICoreGame* round = core()) round->SetPlayerName(newName);
  onPlayerNameChanged.Invoke();
}

void AppController::ShowRewardedVideo(const std::string& context_analytics,
                                      std::function<void(bool)> onComplete,
                                      const std::string& rewardedType) {
  // An SDK may answer before the request returns; the answer then waits until "clicked" has
  // been raised, so listeners always hear clicked before completed.
  struct Request {
    bool requesting = true;
    std::optional<bool> earlyAnswer;
  };
  // Shared with the SDK's callback, which may run after this method has returned and its locals
  // are gone.
  auto request = std::make_shared<Request>();
  engine::Ref<AppController> self(this);
  auto answer = [self, context_analytics, onComplete](bool success) {
    // onComplete runs even if this controller has died meanwhile; only the event needs it alive.
    if (onComplete) onComplete(success);
    if (success && self) self->onShowRewardedVideoCompleted.Invoke(context_analytics);
  };
  PublisherSdk::Current().ShowRewardedVideo(
      [request, answer](bool success) {
        if (request->requesting) {
          // Only the first early answer is kept. The optional tells "no answer yet" from an answer
          // of false, which must still reach onComplete.
          if (!request->earlyAnswer) request->earlyAnswer = success;
          return;
        }
        answer(success);
      },
      rewardedType);
  // From here on answers go straight through. An early true is replayed below: clicked, then
  // onComplete(true), then completed.
  request->requesting = false;
  onShowRewardedVideoClicked.Invoke(context_analytics);
  if (request->earlyAnswer) answer(*request->earlyAnswer);
}

// ---- skins and gacha ----

game::PlayerSkinController& AppController::PlayerSkinController() {
  // Made once and kept. Both savedDataController and metaDef are dereferenced here, so they must
  // be set before the first skin or gacha call.
  if (!_playerSkinController) {
    engine::Ref<AppController> self(this);
    _playerSkinController = std::make_unique<game::PlayerSkinController>(
        *savedDataController, *metaDef,
        [self](PlayerSkinDef& skin) {
          if (!self) return;
          // The round is looked up when a skin is applied, not when the callback is made, so a
          // missing round just leaves the skin unapplied.
          if (ICoreGame* round = self->core()) round->SetPlayerSkin(&skin);
        },
        [self](const TransactionUnit<SavedDataTUType>& cost) {
          return self && self->TryPayCost(cost);
        });
  }
  return *_playerSkinController;
}

int32_t AppController::GetGachaCost(PlayerSkinRarity rarity) {
  return PlayerSkinController().GetGachaCost(rarity);
}

bool AppController::CanDrawGacha(PlayerSkinRarity rarity) {
  return PlayerSkinController().CanDrawGacha(rarity);
}

std::vector<PlayerSkinDef*> AppController::GetGachaPool(PlayerSkinRarity rarity) {
  return PlayerSkinController().GetGachaPool(rarity);
}

PlayerSkinDef* AppController::DrawGacha(PlayerSkinRarity rarity) {
  return PlayerSkinController().DrawGacha(rarity, random);
}

bool AppController::ConfirmGacha(PlayerSkinDef& gachaResult) {
  return PlayerSkinController().ConfirmGacha(gachaResult);
}

// ---- reset, debug and cohort ----

void AppController::ResetData() {
  engine::PlayerPrefs::DeleteAll();
  engine::PlayerPrefs::Save();
  // The record is reset before the events and Quit, so listeners and the new warm-up read the
  // fresh level, name and coins.
  savedDataController->ResetData();
  // The cached feature answers belong to the old cohort, whose stored choice is gone.
  if (auto features = ABFeaturesController::Instance()) features->ClearCache();
  onCurrenciesChanged.Invoke();
  onPlayerNameChanged.Invoke();
  onLevelChanged.Invoke();
  Quit();
}

void AppController::DebugNextLevel() {
  // Skips a level without the credit of a win: no best score is registered, and onLevelChanged is
  // raised instead of onLevelCleared.
  Record().inventory.SetCount(SavedDataTUType::LEVEL_IDX, GetPlayerLevel() + 1);
  savedDataController->SaveData();
  onLevelChanged.Invoke();
  Quit();
}

void AppController::DebugRich() {
  // Adds to what is held, so 250 coins become 100250; DebugPoor sets the count to 0 outright.
  Record().inventory.AddReward(SavedDataTUType::CURRENCY, 100000);
  savedDataController->SaveData();
  onCurrenciesChanged.Invoke();
}

void AppController::DebugPoor() {
  Record().inventory.SetCount(SavedDataTUType::CURRENCY, 0);
  savedDataController->SaveData();
  onCurrenciesChanged.Invoke();
}

void AppController::SetPlayerCohort(const std::string& cohort) {
  // The cohort is set before the cache is cleared, so that answers asked for again by listeners or
  // the warm-up are made under the new one.
  PublisherSdk::Current().SetABTestCohort(cohort);
  if (auto features = ABFeaturesController::Instance()) features->ClearCache();
  onCohortChanged.Invoke();
  Quit();
}

}  // namespace game
