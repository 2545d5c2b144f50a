// Opponent names: the fit rule, the fallback, the shipped list, and dealing within a round.

#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "game/meta/NamesDef.h"
#include "game/runners/Character.h"
#include "tests/game/round/RoundTestFixture.h"

namespace sbtest {
namespace {

using game::NameSex;

// Appends in the order given and never clears; the order matters because the tests compare
// GetNames results with ordered vectors.
void Fill(game::NamesDef& d, std::initializer_list<std::pair<const char*, NameSex>> entries) {
  for (const auto& [n, s] : entries) d.names.push_back({n, s});
}

// Neutral works both ways: a neutral name fits either sex, and asking for Neutral returns the
// whole list.
TEST(NamesDefTest, NamesFitTheRunnersSexOrAreNeutral) {
  game::NamesDef d;
  Fill(d, {{"Ann", NameSex::Female}, {"Bo", NameSex::Neutral}, {"Carl", NameSex::Male}});
  using V = std::vector<std::string>;
  EXPECT_EQ(d.GetNames(NameSex::Male), (V{"Bo", "Carl"}));
  EXPECT_EQ(d.GetNames(NameSex::Female), (V{"Ann", "Bo"}));
  EXPECT_EQ(d.GetNames(NameSex::Neutral), (V{"Ann", "Bo", "Carl"}));
  // One draw could miss Ann by luck. If the sex were ignored and all three names were equally
  // likely, 50 draws would miss her about twice in a billion runs.
  for (int i = 0; i < 50; ++i) EXPECT_NE(d.GetName(NameSex::Male), "Ann");
}

TEST(NamesDefTest, NoFittingNameWarnsAndFallsBack) {
  engine::LogCapture log;
  const game::NamesDef empty;
  EXPECT_EQ(empty.GetName(NameSex::Male), "Ethan");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No name for sex Male found"));
  game::NamesDef women;
  // A list that has names but none that fit must fall back just as an empty one does.
  Fill(women, {{"Ann", NameSex::Female}});
  EXPECT_EQ(women.GetName(NameSex::Male), "Ethan");
  EXPECT_EQ(women.GetName(NameSex::Female), "Ann");
}

class ShippedNamesTest : public EngineTest {};

// The 200 counts the whole list, since Neutral matches every entry; the sexes are only held in
// proportion to each other.
TEST_F(ShippedNamesTest, TheShippedListHoldsAtLeast200DistinctNamesOfEverySex) {
  game::RegisterTypes();
  EXPECT_EQ(game::LoadGameContent(engine_, SB_CONTENT_DIR), 0);
  const auto* names = engine_.assets().Find<game::NamesDef>("Names");
  ASSERT_NE(names, nullptr);
  const auto* core = engine_.assets().Find<game::CoreDef>("CoreDef");
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->names.Get(), names) << "the round deals the shipped names";
  const auto all = names->GetNames(NameSex::Neutral);
  EXPECT_GE(all.size(), 200u);
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size()) << "no duplicates";
  for (const auto& n : all) EXPECT_FALSE(n.empty());
  // Neutral names count on both sides. The division rounds down: with 101 female fits, 51 male
  // ones are enough.
  EXPECT_GT(names->GetNames(NameSex::Male).size(), names->GetNames(NameSex::Female).size() / 2);
  EXPECT_GT(names->GetNames(NameSex::Female).size(), names->GetNames(NameSex::Male).size() / 2);
}

class RoundNamesTest : public RoundTest {};

TEST_F(RoundNamesTest, EachRoundDealsNamesWithoutRepeats) {
  AddSection("Flat", 1, 16.0f, {Piece("ground", 0.0f, 16.0f)});
  auto& names = assets().Add<game::NamesDef>("Names", std::make_unique<game::NamesDef>());
  names.names = {{"Ann", NameSex::Female},
                 {"Bo", NameSex::Neutral},
                 {"Carl", NameSex::Male},
                 {"Dee", NameSex::Female}};
  coreDef->names = &names;
  // Three opponents share four names, so a round can avoid repeats and still leaves one name out.
  coreDef->ai.aiCount = 3;
  game::CoreController& c = BuildScene();
  std::set<std::string> seenOverRounds;
  for (int round = 0; round < 6; ++round) {
    c.Warmup(0, "Ada", 0);
    std::set<std::string> dealt;
    for (auto& ai : c.AIs()) {
      dealt.insert(ai->character->Name());
      seenOverRounds.insert(ai->character->Name());
    }
    // The set drops repeats, so a name dealt twice leaves it smaller than the number of opponents.
    EXPECT_EQ(dealt.size(), c.AIs().size()) << "round " << round;
    // Also rules out the fallback "Ethan" and the player's own "Ada".
    for (const auto& n : dealt) EXPECT_TRUE(n == "Ann" || n == "Bo" || n == "Carl" || n == "Dee");
  }
  // Three opponents show at most three names a round, so reaching four proves that the deal
  // changes between rounds.
  EXPECT_EQ(seenOverRounds.size(), 4u) << "every name comes up over several rounds";
}

}  // namespace
}  // namespace sbtest
