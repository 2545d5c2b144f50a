#pragma once
// RankData: one runner's ranking record (finish time, death time, progress) and the order of
// the ranking. Created with each runner's Character; shared, because a tournament contender
// keeps the record of the runner that last played it after that runner is gone.

#include <cstdint>

#include "engine/core/Event.h"

namespace game {

class RankData {
 public:
  // The next UniqueId; shared by every record of the process and never reset.
  static inline int64_t sNextUniqueId = 0;

  RankData() : UniqueId(sNextUniqueId++) {}
  RankData(const RankData&) = delete;
  RankData& operator=(const RankData&) = delete;

  const int64_t UniqueId;
  int32_t Rank = 0;          // 1 for the first, as of the last ranking pass
  float FinishTime = -1.0f;  // game clock; -1 while running
  float DeathTime = -1.0f;   // game clock; -1 while alive
  // Raised whenever the finish time, the death time or the progress is written.
  engine::Event<> onRankingValueUpdated;

  bool Finished() const { return FinishTime >= 0.0f; }
  bool Dead() const { return DeathTime >= 0.0f; }

  // Progress: 1 - distance to the win position / section length. Frozen once Finished.
  float RankingValue() const { return rankingValue; }
  void SetRankingValue(float value);

  void Finish(float time);
  void Die(float time);
  void Respawn();

  // Negative when p1 ranks before p2: finished (earlier first), then running (further first),
  // then dead (later death first); ties go to the player, then to the older record.
  static int Compare(const RankData& p1, const RankData& p2, const RankData* humanPlayer);
  static int HumanOrUniqueIdFirst(const RankData& p1, const RankData& p2,
                                  const RankData* humanPlayer);

 private:
  float rankingValue = 0.0f;
};

}  // namespace game
