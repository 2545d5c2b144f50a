#pragma once
// RankingController: sorts every runner's RankData each frame and numbers them 1, 2, 3, ...;
// for tournaments it keeps the contenders (the player and the AI opponents with their looks)
// from one round to the next and marks, on every pass, who qualifies for the next round.
//
//   ranking.Setup(allRecords, playerRecord);   // at warm-up, player first
//   ranking.UpdateRanking();                   // every frame (the round controller)
//   int aiComingBack = ranking.GetAiCount();   // qualified AI contenders

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "game/round/CoreBehaviour.h"
#include "game/round/RankData.h"

namespace engine {
class Sprite;
}

namespace game {

class AI;
class PlayerSkinDef;

class RankingController : public CoreBehaviour {
 public:
  // The looks an AI contender keeps across the rounds of a tournament.
  struct AIInTournament {
    std::string name;
    engine::Color color;
    engine::Ref<PlayerSkinDef> skin;    // empty: the runner template's own look
    engine::Ref<engine::Sprite> flag;  // empty: no flag
    engine::Ref<AI> currentAi;  // the runner playing this contender in the current round
    // The record of the runner that last played this contender; outlives that runner.
    std::shared_ptr<RankData> currentRank;
  };

  struct Contender {
    bool is_player = false;
    std::shared_ptr<AIInTournament> ai;  // empty for the player
    bool is_qualified = true;
  };

  engine::Event<> onRankingUpdated;
  std::vector<std::shared_ptr<RankData>> rankedPlayers;  // sorted in place by each pass
  std::shared_ptr<RankData> humanPlayer;
  int32_t CurrentTournamentRound = 0;                // 0 for the first round
  std::optional<std::vector<Contender>> contenders;  // absent until the first reset

  void Setup(std::vector<std::shared_ptr<RankData>> allPlayers, std::shared_ptr<RankData> human);
  void UpdateRanking();
  // Sorts `ranked` with RankData::Compare and returns it.
  static std::vector<std::shared_ptr<RankData>>& GetRanking(
      std::vector<std::shared_ptr<RankData>>& ranked, const RankData* human);
  // Qualified contenders that are not the player; 0 when there are none yet.
  int32_t GetAiCount() const;
  // Participants of round `round` (from 0) of a tournament of `maxRound` rounds.
  static int32_t GetPlayerCountForRound(int32_t round, int32_t maxRound, int32_t maxPlayers);
  void ResetContenders() { contenders.emplace(); }
  RankData* GetRankDataFor(const Contender& c) const;
  bool IsQualified(const RankData* rank) const;

  static void Reflect(engine::Fields<RankingController>& f);

 private:
  void PrepareNextTournamentRound();

  std::vector<Contender*> order_;  // PrepareNextTournamentRound's, kept between frames
};

}  // namespace game
