#pragma once
// CoreController: runs one round. Builds the level from the definitions, creates the player's
// runner and the AI runners, drives the round's state machine (warm-up, countdown, started,
// won, game over), modulates the AIs against the player every frame and tells the rest of the
// program what happens through parameterless events.
//
//   core.Warmup(levelIdx, "Ada", 0);   // GS_WARMUP: the course and runners are built
//   core.StartCounter();               // onGameStarted, GS_WARMUP_COUNTER
//   core.Go();                         // GS_STARTED: everyone runs
//
// Everything a round creates lives under `dynamicCont` and is released by the next
// warm-up's clean-up, never when a round ends. The seeded draws of a round come in this
// order: level generation, mirroring (two), the AI count (with "Variable_Ai_Count"), the
// optional parts, the optional obstacles, later the multiplier tiles.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/foundation/FiniteStateMachine.h"
#include "game/foundation/GameStateType.h"
#include "game/foundation/SeededRandom.h"
#include "game/meta/ICoreGame.h"
#include "game/round/CoreBehaviour.h"
#include "game/round/CoreCurrenciesController.h"

namespace engine {
class Sprite;
}

namespace game {

class AI;
class PlayerSkinDef;
class CamController;
class Character;
class IInputsListener;
class Player;
class RankingController;
class ScoreController;
class Section;

class CoreController : public CoreBehaviour, public ICoreGame {
 public:
  // Authored.
  engine::Ref<CoreDef> def;
  engine::Ref<CamController> cam;
  engine::Ref<ScoreController> scoreController;
  engine::Ref<RankingController> rankingController;
  engine::Ref<engine::Transform> dynamicCont;      // parent of everything a round creates
  engine::Ref<engine::Transform> staticContainer;  // keeps built planks between tournament rounds

  engine::Event<> onWarmup;
  engine::Event<> onGameStarted;
  engine::Event<> onGameWon;
  engine::Event<> onGameOver;
  engine::Event<> onRevive;
  engine::Event<> onSectionCompleted;  // not raised: a round plays the first section only
  engine::Event<> onSectionChanged;    // not raised
  engine::Event<> onTournamentRoundWon;

  int32_t CurrentSeed = 0;  // seed of the round's level generation
  engine::Ref<PlayerSkinDef> playerSkinDef;  // the player's skin; empty keeps the template's
  // Every skin, set by the application controller; the AI runners' skins are drawn from it.
  std::vector<engine::Ref<PlayerSkinDef>> allSkins;
  // When set, replaces the drawn sections of the next generation only (debug menu).
  std::vector<engine::Ref<Section>> debugForcedLevel;

  FiniteStateMachine<GameStateType> GameStateMachine;
  GameStateType GS_WARMUP;
  GameStateType GS_WARMUP_COUNTER;
  GameStateType GS_STARTED;
  GameStateType GS_WON;
  GameStateType GS_GAME_OVER;

  // Properties read by the interface and the application controller.
  Section* CurrentSection() const;
  int32_t CurrentSectionIndex() const { return currentSectionIndex; }
  const std::vector<engine::Ref<Section>>& CurrentLevelPrefabs() const {
    return currentLevelPrefabs;
  }
  int64_t CurrentLevelIdx() const override { return currentLevelIdx; }
  const LevelDef* CurrentLevelDef() const { return currentLevelDef; }
  Player* CurrentPlayer() const;
  const std::vector<engine::Ref<AI>>& AIs() const { return ais; }
  const std::vector<engine::Ref<Character>>& AllCharacters() const { return allCharacters; }
  bool RespawnDone() const { return respawnDone; }
  const std::string& PlayerName() const { return _playerName; }
  void SetPlayerName(const std::string& name) override;
  // Stores the skin and puts it on the current player's runner, if there is one.
  void SetPlayerSkin(PlayerSkinDef* skin) override;
  void SetAllAvailableSkins(std::vector<engine::Ref<PlayerSkinDef>> skins) override;
  CoreCurrenciesController& currencies() { return currenciesController; }

  // The triggers of the state machine.
  void Warmup(int64_t levelIdx, const std::string& playerName, int32_t roundNumber) override;
  void StartCounter() override;
  // Enters GS_STARTED, except after a game over: a player lost during the countdown (knocked
  // off the start) stays lost rather than racing on dead.
  void Go();
  void Restart();
  void Respawn();
  void GameOver();
  void Win() { GameStateMachine.SetState(&GS_WON); }

  // The next Warmup of `levelIdx` builds the course of `seed` (a replay, the command line).
  void ForceSeed(int64_t levelIdx, int32_t seed);
  // Seeds the cosmetic draws too, for rounds that must repeat exactly (simulations,
  // recordings, a command line's seed): the AI looks, names and appearance delays, and the
  // process-wide generator of plank jitter, boosts and the AI's own timing (GlobalRandom),
  // whose draws move runners and planks and so reach the round's result.
  void SeedCosmetics(int32_t seed);

  IInputsListener* GetCurrentInputsListener() const;
  int32_t GetPlayerRank() const override;

  // What the application controller and analytics read (ICoreGame).
  RoundEvents roundEvents() override;
  int32_t CurrentTournamentRound() const override;
  int64_t RoundScore() const override;
  std::optional<int32_t> PlayerLastMultiplier() const override;
  bool IsLastTournamentRound() const;

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Reflect(engine::Fields<CoreController>& f);

 private:
  CoreDef* Def();
  void SetupCurrencies();
  void Cleanup();
  void EnterWarmup();
  void EnterGame();
  void GameUpdate();
  void EnterWon();
  void EnterGameOver();
  void UpdateRanking();
  // A runner far below the course fell past every volume that ends a fall: it dies (or ends its
  // final jump) like one caught by them, so no round waits on it for ever.
  void CatchFallenRunners();
  const Section* fallLimitSection = nullptr;  // the section fallLimitY was measured on
  float fallLimitY = 0.0f;
  Section* CreateSection(Section& prefab);
  void HideOptionals(Section& section);
  void HideOptionalObstacles(Section& section);
  void CreatePlayer();
  void CreateAis();
  AI* CreateOneAi(PlayerSkinDef* skin, const engine::Color& color, const std::string& name,
                  engine::Sprite* flag, float showDelay);
  void RegisterCharacter(Character& c);
  void OnPlayerReachEnd();
  void OnWin();
  int32_t GetAiCount() const;
  static void PlaceAtSlot(engine::Transform& runner, const engine::Transform& slot);

  engine::Ref<Section> currentSection;
  int32_t currentSectionIndex = 0;
  int64_t currentLevelIdx = 0;
  const LevelDef* currentLevelDef = nullptr;
  engine::Ref<Player> currentPlayer;
  std::vector<engine::Ref<AI>> ais;
  std::vector<engine::Ref<Character>> allCharacters;
  std::string _playerName;
  std::vector<engine::Ref<Section>> currentLevelPrefabs;
  CoreCurrenciesController currenciesController;
  SeededRandom random;                  // the round's: everything that repeats for a seed
  SeededRandom nonDeterministicRandom;  // clock-seeded: AI colours, names and delays
  // Clock-seeded too, for the AI runners' skins and flags: a generator of their own, so
  // dressing the runners leaves the colours and names dealt for a cosmetic seed as they were.
  SeededRandom lookRandom;
  engine::Ref<engine::Transform> savedPlatforms;
  float rebuildNavMeshTime = 0.0f;
  bool respawnDone = false;
  bool currenciesReady = false;
};

}  // namespace game
