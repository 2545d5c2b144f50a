/*
 * Every request overwrites plain public fields and the getters read those fields back, so a test
 * can set an answer directly or let the code under test set it. Listeners get at the events
 * through roundEvents(), while the test invokes the event members itself; StartCounter() is the
 * one request that raises an event on its own.
 */
#pragma once
// A stand-in round controller for the meta game's tests: records what it is asked and raises
// the round's events on demand.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/meta/ICoreGame.h"

namespace sbtest {

class FakeCoreGame : public engine::Behaviour, public game::ICoreGame {
 public:
  struct WarmupCall {
    int64_t level;
    std::string name;
    int32_t round;
  };

  engine::Event<> onGameStarted, onGameWon, onGameOver, onRevive, onTournamentRoundWon;
  engine::Event<int32_t, engine::Transform*> onWinCurrencies;
  std::vector<WarmupCall> warmups;
  int startCounters = 0;
  std::string playerName;
  int64_t level = 0;
  int32_t tournamentRound = 0;
  int32_t rank = 1;
  int64_t score = 0;
  std::optional<int32_t> multiplier;
  game::PlayerSkinDef* playerSkin = nullptr;
  std::vector<engine::Ref<game::PlayerSkinDef>> allSkins;

  // Keeps each call in warmups and also makes it the current state: Warmup(3, "Ada", 2) adds one
  // entry, after which CurrentLevelIdx() gives 3 and CurrentTournamentRound() gives 2.
  void Warmup(int64_t levelIdx, const std::string& name, int32_t roundNumber) override {
    warmups.push_back({levelIdx, name, roundNumber});
    level = levelIdx;
    tournamentRound = roundNumber;
    playerName = name;
  }
  void StartCounter() override {
    // Counted before the event goes out, so a listener run by Invoke() sees the new count.
    ++startCounters;
    onGameStarted.Invoke();
  }
  void SetPlayerName(const std::string& name) override { playerName = name; }
  void SetPlayerSkin(game::PlayerSkinDef* skin) override { playerSkin = skin; }
  void SetAllAvailableSkins(std::vector<engine::Ref<game::PlayerSkinDef>> skins) override {
    allSkins = std::move(skins);
  }
  game::RoundEvents roundEvents() override {
    // The list is positional and its first five events share one type, so swapping two of them
    // would still compile.
    return {onGameStarted, onGameWon, onGameOver, onRevive, onTournamentRoundWon, onWinCurrencies};
  }
  int64_t CurrentLevelIdx() const override { return level; }
  int32_t CurrentTournamentRound() const override { return tournamentRound; }
  int32_t GetPlayerRank() const override { return rank; }
  int64_t RoundScore() const override { return score; }
  std::optional<int32_t> PlayerLastMultiplier() const override { return multiplier; }
};

}  // namespace sbtest
