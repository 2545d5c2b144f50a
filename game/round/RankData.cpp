/*
 * Keeps one runner's record and defines how two records compare. Each accepted write raises the
 * update event after the value is stored, so listeners read the new state.
 */
#include "game/round/RankData.h"

namespace game {

void RankData::SetRankingValue(float value) {
  // The last progress must be written before Finish, as later values are dropped without an event.
  if (Finished()) return;
  rankingValue = value;
  onRankingValueUpdated.Invoke();
}

void RankData::Finish(float time) {
  FinishTime = time;
  onRankingValueUpdated.Invoke();
}

void RankData::Die(float time) {
  DeathTime = time;
  onRankingValueUpdated.Invoke();
}

void RankData::Respawn() {
  DeathTime = -1.0f;
  onRankingValueUpdated.Invoke();
}

int RankData::HumanOrUniqueIdFirst(const RankData& p1, const RankData& p2,
                                   const RankData* humanPlayer) {
  // Tested before the ids, so the player wins a tie even against an older record.
  if (&p1 == humanPlayer) return -1;
  if (&p2 == humanPlayer) return 1;
  return p1.UniqueId < p2.UniqueId ? -1 : (p1.UniqueId > p2.UniqueId ? 1 : 0);
}

int RankData::Compare(const RankData& p1, const RankData& p2, const RankData* humanPlayer) {
  // Values are compared as floats for exact equality; ties fall through to the tie-break.
  auto order = [&](float a, float b, bool smallerFirst) {
    if (a == b) return HumanOrUniqueIdFirst(p1, p2, humanPlayer);
    // Finish times of 30 and 32 put 30 first; progress of 0.4 and 0.6 puts 0.6 first.
    return (a < b) == smallerFirst ? -1 : 1;
  };
  if (p1.Finished() && p2.Finished()) return order(p1.FinishTime, p2.FinishTime, true);
  if (p1.Finished() != p2.Finished()) return p1.Finished() ? -1 : 1;
  if (p1.Dead() && p2.Dead()) return order(p1.DeathTime, p2.DeathTime, false);
  if (p1.Dead() != p2.Dead()) return p1.Dead() ? 1 : -1;
  return order(p1.RankingValue(), p2.RankingValue(), false);
}

}  // namespace game
