/*
 * Covers the ranking of runners and the tournament qualification built on it. RankData holds one
 * runner's progress, finish and death, and raises an event when these change; RankingController
 * sorts such records and marks which contenders go through to the next round. The first tests work
 * on bare records and static functions, while the last drives a controller in the fixture's scene,
 * changing a record and calling UpdateRanking to see the new standings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/round/RankData.h"
#include "game/round/RankingController.h"
#include "game/round/RoundTestFixture.h"

namespace {

using game::RankData;
using game::RankingController;
using Records = std::vector<std::shared_ptr<RankData>>;

// Runners described by (finish time, death time, progress); -1 means not finished / alive.
struct Runner {
  float finish;
  float death;
  float progress;
};

// Keeps the input order, so index i of the result is runner i and index 0 can stand for the
// player. Creation order matters too, as it settles ties.
Records Make(const std::vector<Runner>& runners) {
  Records r;
  for (const Runner& d : runners) {
    auto rec = std::make_shared<RankData>();
    // Progress has to be set before Finish, because a finished record ignores later ranking
    // values.
    rec->SetRankingValue(d.progress);
    // The test is >= 0, so a time of 0 counts as a real finish; only negative values mean that it
    // did not happen.
    if (d.finish >= 0) rec->Finish(d.finish);
    if (d.death >= 0) rec->Die(d.death);
    r.push_back(rec);
  }
  return r;
}

TEST(RankDataTest, RecordsCountUpAndRaiseOnEveryWrite) {
  RankData a, b;
  EXPECT_EQ(b.UniqueId, a.UniqueId + 1);
  int events = 0;
  a.onRankingValueUpdated.AddListener([&] { ++events; });
  a.SetRankingValue(0.3f);
  a.Die(4.0f);
  a.Respawn();
  EXPECT_FALSE(a.Dead());
  a.Finish(9.0f);
  // One event each for the ranking value, the death, the respawn and the finish. The write after
  // the finish changes nothing and raises nothing, so the count stays at 4.
  EXPECT_EQ(events, 4);
  a.SetRankingValue(0.9f);
  EXPECT_EQ(a.RankingValue(), 0.3f) << "frozen once finished";
  EXPECT_EQ(events, 4);
}

TEST(RankDataTest, CompareOrdersFinishedThenRunningThenDead) {
  const struct {
    const char* what;
    std::vector<Runner> runners;  // index 0 is the player
    std::vector<int> expected;    // indices in rank order
  } cases[] = {
      {"finish time beats progress", {{5, -1, 0.1f}, {3, -1, 0.0f}, {-1, -1, 0.99f}}, {1, 0, 2}},
      {"finished, running, dead", {{-1, 2, 0.9f}, {-1, -1, 0.1f}, {8, -1, 0.2f}}, {2, 1, 0}},
      {"the later death ranks higher", {{-1, 1, 0.5f}, {-1, 3, 0.1f}, {-1, 2, 0.9f}}, {1, 2, 0}},
      {"progress among runners", {{-1, -1, 0.2f}, {-1, -1, 0.5f}, {-1, -1, 0.4f}}, {1, 2, 0}},
      {"ties: player, then creation order", {{-1, -1, 0}, {-1, -1, 0}, {-1, -1, 0}}, {0, 1, 2}},
      {"equal finishes", {{-1, -1, 0}, {4, -1, 0}, {4, -1, 0}}, {1, 2, 0}},
      {"equal deaths: the player first", {{-1, 5, 0}, {-1, 5, 0.5f}, {-1, -1, 0}}, {2, 0, 1}},
  };
  for (const auto& c : cases) {
    Records records = Make(c.runners);
    // Copies the shared pointers, not the records. GetRanking reorders this copy in place, while
    // records keeps the creation order, so looking up each pointer there gives back the runner's
    // original index.
    Records ranked = records;
    RankingController::GetRanking(ranked, records[0].get());
    std::vector<int> order;
    for (const auto& r : ranked) {
      order.push_back(
          static_cast<int>(std::find(records.begin(), records.end(), r) - records.begin()));
    }
    EXPECT_EQ(order, c.expected) << c.what;
  }
}

// The expected counts go in even steps from maxPlayers in round 0 to 2 in the last round, rounded
// down, and then to 1 for the winner. Ten players over four rounds lose 8/3 a round: 7.33 gives 7
// and 4.67 gives 4.
TEST(RankingControllerTest, PlayerCountsPerRound) {
  const struct {
    int maxPlayers;
    std::vector<int> perRound;  // rounds 0..3 of a 3-round tournament
  } cases[] = {{6, {6, 4, 2, 1}}, {4, {4, 3, 2, 1}}, {10, {10, 6, 2, 1}}, {3, {3, 2, 2, 1}}};
  for (const auto& c : cases) {
    for (int round = 0; round < 4; ++round) {
      EXPECT_EQ(RankingController::GetPlayerCountForRound(round, 3, c.maxPlayers),
                c.perRound[round])
          << c.maxPlayers << " players, round " << round;
    }
  }
  EXPECT_EQ(RankingController::GetPlayerCountForRound(1, 4, 10), 7);
  EXPECT_EQ(RankingController::GetPlayerCountForRound(2, 4, 10), 4);
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class TournamentTest : public sbtest::RoundTest {};

TEST_F(TournamentTest, QualificationFollowsTheLiveRanking) {
  engine::GameObject& go = scene().CreateGameObject("Ranking");
  auto& ranking = go.AddComponent<RankingController>();
  ranking.coreDef = coreDef;
  coreDef->maxRounds = 3;
  EXPECT_EQ(ranking.GetAiCount(), 0);

  Records records = Make({{-1, -1, 0.1f},
                          {-1, -1, 0.6f},
                          {-1, -1, 0.5f},
                          {-1, -1, 0.4f},
                          {-1, -1, 0.3f},
                          {-1, -1, 0.2f}});
  ranking.ResetContenders();
  // The player's entry has no AI data. The others are linked to their records through currentRank,
  // and the loop starts at 1 because record 0 belongs to the player.
  ranking.contenders->push_back({true, nullptr, true});
  for (std::size_t i = 1; i < records.size(); ++i) {
    auto ai = std::make_shared<RankingController::AIInTournament>();
    ai->currentRank = records[i];
    ranking.contenders->push_back({false, ai, true});
  }
  ranking.Setup(records, records[0]);
  int updates = 0;
  ranking.onRankingUpdated.AddListener([&] { ++updates; });

  // Reads the flags in contender order, not rank order, so position 0 is the player in every
  // expectation below.
  auto qualified = [&] {
    std::vector<bool> q;
    for (const auto& c : *ranking.contenders) q.push_back(c.is_qualified);
    return q;
  };
  ranking.CurrentTournamentRound = 0;
  ranking.UpdateRanking();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(records[1]->Rank, 1);
  EXPECT_EQ(records[0]->Rank, 6);
  // Round 0 of 3 lets four of six through, the player count of round 1. Records 1 to 4 (0.6 down
  // to 0.3) qualify; record 5 with 0.2 and the player with 0.1 do not.
  EXPECT_EQ(qualified(), (std::vector<bool>{false, true, true, true, true, false}));
  EXPECT_EQ(ranking.GetAiCount(), 4);
  EXPECT_FALSE(ranking.IsQualified(records[0].get())) << "the player dropped out, yet plays on";
  EXPECT_TRUE(ranking.IsQualified(records[2].get()));
  RankData stranger;
  EXPECT_FALSE(ranking.IsQualified(&stranger));
  EXPECT_FALSE(ranking.IsQualified(nullptr));

  records[0]->SetRankingValue(0.9f);  // the player overtakes everyone
  ranking.CurrentTournamentRound = 1;
  ranking.UpdateRanking();
  // Qualification is worked out afresh on each update, so the player gets it back at 0.9. Two
  // places remain, and the other goes to record 1 with 0.6.
  EXPECT_EQ(qualified(), (std::vector<bool>{true, true, false, false, false, false}));
  ranking.CurrentTournamentRound = 2;
  ranking.UpdateRanking();
  EXPECT_EQ(qualified(), (std::vector<bool>{true, false, false, false, false, false}));
  EXPECT_EQ(ranking.GetAiCount(), 0);
}

}  // namespace
