/*
 * Ranks the runners of a round and decides which contenders go on to the next. Setup supplies the
 * records; each UpdateRanking then sorts them, numbers them, marks the qualified contenders from
 * those numbers and finally raises the event, so listeners see ranks and qualification in step.
 */
#include "game/round/RankingController.h"

#include <algorithm>
#include <limits>

#include "engine/core/Reflection.h"

namespace game {

void RankingController::Reflect(engine::Fields<RankingController>& f) {
  f.Inherit<CoreBehaviour>();
}

// The human record should also be in the list, as only listed records are sorted and numbered.
void RankingController::Setup(std::vector<std::shared_ptr<RankData>> allPlayers,
                              std::shared_ptr<RankData> human) {
  rankedPlayers = std::move(allPlayers);
  humanPlayer = std::move(human);
}

std::vector<std::shared_ptr<RankData>>& RankingController::GetRanking(
    std::vector<std::shared_ptr<RankData>>& ranked, const RankData* human) {
  // Compare is a total order (ties end on the unique ids), so any sort gives one result.
  std::sort(ranked.begin(), ranked.end(),
            [human](const std::shared_ptr<RankData>& a, const std::shared_ptr<RankData>& b) {
              // Compare puts the human record before even itself, so the identity test is needed
              // to give std::sort a valid ordering.
              return a != b && RankData::Compare(*a, *b, human) < 0;
            });
  return ranked;
}

void RankingController::UpdateRanking() {
  GetRanking(rankedPlayers, humanPlayer.get());
  for (std::size_t i = 0; i < rankedPlayers.size(); ++i) {
    rankedPlayers[i]->Rank = static_cast<int32_t>(i + 1);
  }
  PrepareNextTournamentRound();
  onRankingUpdated.Invoke();
}

int32_t RankingController::GetAiCount() const {
  if (!contenders) return 0;
  return static_cast<int32_t>(
      std::count_if(contenders->begin(), contenders->end(),
                    [](const Contender& c) { return c.is_qualified && !c.is_player; }));
}

// The field shrinks by a fixed step down to two, then one winner. With 12 players and 4 rounds the
// step is 11 / 3 = 3, so rounds 0 to 3 hold 12, 9, 6 and 2, and round 4, after the last, gives 1.
int32_t RankingController::GetPlayerCountForRound(int32_t round, int32_t maxRound,
                                                  int32_t maxPlayers) {
  if (round == maxRound) return 1;
  if (round + 1 == maxRound) return 2;
  if (round <= 0) return maxPlayers;
  // A one-round tournament has no middle rounds to shrink over.
  const int32_t step = maxRound > 1 ? (maxPlayers - 1) / (maxRound - 1) : 0;
  int32_t count = maxPlayers;
  for (int32_t r = 1; r <= round; ++r) {
    if (count >= 3 && count - step <= 1) return 2;
    count -= step;
  }
  return count;
}

RankData* RankingController::GetRankDataFor(const Contender& c) const {
  if (c.is_player) return humanPlayer.get();
  return c.ai ? c.ai->currentRank.get() : nullptr;
}

bool RankingController::IsQualified(const RankData* rank) const {
  // Null must be refused first, because a contender without a record also yields null and would
  // match.
  if (rank == nullptr || !contenders) return false;
  for (const Contender& c : *contenders) {
    if (GetRankDataFor(c) == rank) return c.is_qualified;
  }
  return false;
}

void RankingController::PrepareNextTournamentRound() {
  if (!contenders) return;
  const CoreDef* def = GetCoreDef();
  if (def == nullptr) return;
  // With 10 contenders in round 0 of 3, round 1 holds 10 - 4 = 6, so the first six qualify.
  const int32_t qualifying = GetPlayerCountForRound(CurrentTournamentRound + 1, def->maxRounds,
                                                    static_cast<int32_t>(contenders->size()));
  // The pointers lead into `contenders` and are rebuilt on each pass, so none is used after that
  // vector has changed.
  std::vector<Contender*>& order = order_;
  order.clear();
  for (Contender& c : *contenders) {
    if (c.is_player || c.ai) order.push_back(&c);
  }
  auto rankOf = [this](const Contender* c) {
    const RankData* r = GetRankDataFor(*c);
    // A contender without a record sorts last.
    return r != nullptr ? r->Rank : std::numeric_limits<int32_t>::max();
  };
  // By rank, equal ranks in contender order: an insertion sort over the dozen runners, since
  // std::stable_sort would take a buffer from the heap every frame.
  for (std::size_t i = 1; i < order.size(); ++i) {
    Contender* c = order[i];
    const int32_t rank = rankOf(c);
    std::size_t j = i;
    // The strict comparison stops at equal ranks, which keeps their contender order.
    for (; j > 0 && rankOf(order[j - 1]) > rank; --j) order[j] = order[j - 1];
    order[j] = c;
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i]->is_qualified = static_cast<int32_t>(i) < qualifying;
  }
}

}  // namespace game
