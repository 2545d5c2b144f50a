/*
 * Checks how round definitions are looked up, chosen and loaded. The plain tests build a CoreDef
 * by hand and probe the edges of its level and rank lookups. The fixture tests need a scene or the
 * asset store: they follow a feature answer through its cache, a component's search for its
 * provider, and JSON files from disk into typed records.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/AssetDb.h"
#include "engine/core/Log.h"
#include "game/meta/ABFeatures.h"
#include "game/round/CoreBehaviour.h"
#include "game/round/CoreDefProvider.h"
#include "game/round/RankingController.h"
#include "game/round/RoundTestFixture.h"
#include "game/round/ScoreController.h"

namespace {

using engine::LogLevel;
using game::CoreDef;
using game::LevelDef;

LevelDef Level(int count) {
  LevelDef l;
  l.levelCount = count;
  return l;
}

// Counts of 5 and 3 give indexes 0 to 4 to the first entry and 5 to 7 to the second. Past the end
// the last entry goes on serving, and a negative index gets the first. Addresses are compared, so
// entries with equal contents are still told apart.
TEST(CoreDefTest, GetLevelWalksTheLevelCounts) {
  CoreDef def;
  def.levels = {Level(5), Level(3)};
  const LevelDef* a = &def.levels[0];
  const LevelDef* b = &def.levels[1];
  const struct {
    int64_t index;
    const LevelDef* expected;
  } cases[] = {{0, a}, {4, a}, {5, b}, {7, b}, {8, b}, {1000, b}, {-1, a}};
  for (const auto& c : cases) EXPECT_EQ(&def.GetLevel(c.index), c.expected) << c.index;

  // Assigning a new list ends the use of `a` and `b`, so the entries are addressed afresh from
  // here on.
  def.levels = {Level(0), Level(2)};
  EXPECT_EQ(&def.GetLevel(0), &def.levels[1]);
  def.levels = {Level(2), Level(0)};
  EXPECT_EQ(&def.GetLevel(1), &def.levels[0]);
  EXPECT_EQ(&def.GetLevel(2), &def.levels[1]);  // a 0-count entry only as the last one

  def.levels.clear();
  EXPECT_THROW(def.GetLevel(0), std::out_of_range);
}

// Ranks count from 1: rank 1 pays 30, rank 3 pays 10, and rank 7 falls back to the third entry. An
// empty list has nothing to fall back to and throws.
TEST(CoreDefTest, GetRankSpecClampsToTheLastRank) {
  CoreDef def;
  EXPECT_THROW(def.GetRankSpec(1), std::out_of_range);
  for (int coins : {30, 20, 10}) {
    game::RankDef r;
    r.coins = coins;
    def.ranks.push_back(r);
  }
  EXPECT_EQ(def.GetRankSpec(1).coins, 30);
  EXPECT_EQ(def.GetRankSpec(3).coins, 10);
  EXPECT_EQ(def.GetRankSpec(7).coins, 10);
}

class DefinitionsTest : public sbtest::RoundTest {};

TEST_F(DefinitionsTest, PlayerDefFollowsTheBoostOnBridgeAnswer) {
  coreDef->player.forwardSpeed = 7.0f;
  coreDef->playerAbTestBoostOnBridge.forwardSpeed = 9.0f;
  game::ABFeature f;
  f.id = game::ABFeatures::FEAT_BOOST_ON_BRIDGE;
  game::ABCohortDef b;
  b.cohort = "B";
  f.modifierCohort = {b};
  features->features = {f};
  BuildScene();
  EXPECT_EQ(coreDef->GetPlayerDef().forwardSpeed, 7.0f);
  // The override alone changes nothing, because the earlier answer is cached; the 9.0 speed
  // appears only after the cache is cleared.
  game::LocalPublisherSdk::Default().SetCohortOverride(std::string("B"));
  EXPECT_EQ(coreDef->GetPlayerDef().forwardSpeed, 7.0f) << "cached until the cohort changes";
  ClearFeatureCache();
  EXPECT_EQ(coreDef->GetPlayerDef().forwardSpeed, 9.0f);
}

TEST_F(DefinitionsTest, CoreBehaviourFindsItsProviderOrWarnsAtEveryUse) {
  engine::GameObject& top = scene().CreateGameObject("Top");
  top.AddComponent<game::CoreDefProvider>().coreDef = coreDef;
  engine::GameObject& below = scene().CreateGameObject("Below", &top.transform());
  auto& ranking = below.AddComponent<game::RankingController>();
  EXPECT_EQ(ranking.GetCoreDef(), coreDef);

  engine::GameObject& orphan = scene().CreateGameObject("Orphan");
  auto& lost = orphan.AddComponent<game::RankingController>();
  log_.Clear();
  // Asked twice on purpose: a failed search is not remembered, so each call warns again.
  EXPECT_EQ(lost.GetCoreDef(), nullptr);
  EXPECT_EQ(lost.GetCoreDef(), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 2u);
  EXPECT_EQ(log_.entries().back().text, "CoreBehaviour should be a child of its CoreDefProvider");
  EXPECT_EQ(log_.entries().back().contextName, "Orphan");

  // A definition set on the component itself is used as it is, so the missing provider causes no
  // warning.
  auto& authored = orphan.AddComponent<game::ScoreController>();
  authored.coreDef = coreDef;
  log_.Clear();
  EXPECT_EQ(authored.GetCoreDef(), coreDef);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0u);
}

TEST_F(DefinitionsTest, ContentErrorsNameTheFileAndThePath) {
  const auto dir = std::filesystem::temp_directory_path() / "sb_coredef_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "defs");
  {
    // Each stream is a temporary that closes at the end of its statement, so both files are fully
    // written before loading starts.
    std::ofstream(dir / "defs" / "Broken.json")
        << R"({"asset": "CoreDef", "name": "Broken", "levels": [{"levelCount": 1},
             {"sectionCount": "three"}]})";
    std::ofstream(dir / "defs" / "Good.json")
        << R"({"asset": "CoreDef", "name": "Good", "maxRounds": 4, "startPrefab": "StartZone",
             "ranks": [{"coins": 5, "fontColor": "#FF0000"}],
             "levels": [{"levelCount": 2, "randomDiffPool": [{"element": 3, "weight": 2}]}]})";
  }
  const auto result = assets().LoadContent(dir);
  // Removed before the checks, so a failed ASSERT leaves no files behind.
  std::filesystem::remove_all(dir);
  EXPECT_EQ(result.errors, 1);
  ASSERT_EQ(assets().errors().size(), 1u);
  // The path counts entries from 0, so /levels/1 is the second level. The broken file yields no
  // record, yet the good one beside it still loads.
  EXPECT_NE(assets().errors()[0].find("Broken.json: /levels/1/sectionCount: expected an integer"),
            std::string::npos)
      << assets().errors()[0];
  EXPECT_EQ(assets().Find<CoreDef>("Broken"), nullptr);
  const CoreDef* good = assets().Find<CoreDef>("Good");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->maxRounds, 4);
  EXPECT_EQ(good->startPrefab.Get(), Prefab<game::StartZone>("StartZone").Get());
  EXPECT_EQ(good->ranks.at(0).fontColor, engine::Color::red);
  EXPECT_EQ(good->levels.at(0).randomDiffPool.at(0).element, 3);
  EXPECT_EQ(good->levels.at(0).obstaclesRatio, 1.0f) << "defaults of a new record";
  EXPECT_EQ(good->sectionTransitionDuration, 1.0f);
}

}  // namespace
