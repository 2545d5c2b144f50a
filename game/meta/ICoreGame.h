#pragma once
// ICoreGame: what the meta game (application controller, analytics) uses of the round
// controller, which lives on the floor above it. The round controller implements it; the meta
// components hold the controller as a component and reach this interface through AsCoreGame.
//
//   ICoreGame* core = AsCoreGame(app.coreGame);
//   core->Warmup(level, name, 0);
//   core->roundEvents().onGameWon.AddListener(...);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class PlayerSkinDef;

// The round's notifications, held by the round controller.
struct RoundEvents {
  engine::Event<>& onGameStarted;
  engine::Event<>& onGameWon;
  engine::Event<>& onGameOver;
  engine::Event<>& onRevive;
  engine::Event<>& onTournamentRoundWon;
  engine::Event<int32_t, engine::Transform*>& onWinCurrencies;  // (count, from)
};

class ICoreGame {
 public:
  virtual ~ICoreGame() = default;

  virtual void Warmup(int64_t levelIdx, const std::string& playerName, int32_t roundNumber) = 0;
  virtual void StartCounter() = 0;
  virtual void SetPlayerName(const std::string& name) = 0;
  // Dresses the player's runner (now and in the next rounds).
  virtual void SetPlayerSkin(PlayerSkinDef* skin) = 0;
  // The catalogue the AI runners' skins are drawn from.
  virtual void SetAllAvailableSkins(std::vector<engine::Ref<PlayerSkinDef>> skins) = 0;
  virtual RoundEvents roundEvents() = 0;
  // The round being played or warmed up.
  virtual int64_t CurrentLevelIdx() const = 0;
  virtual int32_t CurrentTournamentRound() const = 0;
  // The player's rank (1 for the winner); 0 without a player.
  virtual int32_t GetPlayerRank() const = 0;
  // The round's score (the score controller's).
  virtual int64_t RoundScore() const = 0;
  // The value of the last multiplier tile the player crossed; empty when none.
  virtual std::optional<int32_t> PlayerLastMultiplier() const = 0;
};

// The interface of `component`, or nullptr when it is dead or is not a round controller.
inline ICoreGame* AsCoreGame(const engine::Ref<engine::Behaviour>& component) {
  return dynamic_cast<ICoreGame*>(component.Get());
}

}  // namespace game
