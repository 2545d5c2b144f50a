// The finish: the multiplier run-out (layout, look, rise into place, the last tile crossed and
// the coins it multiplies), the finish detector's rules, and the round's coins and score.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/foundation/RandomExtensions.h"
#include "game/foundation/SeededRandom.h"
#include "game/meta/ABFeatures.h"
#include "game/round/CoreCurrenciesController.h"
#include "game/round/CoreDefProvider.h"
#include "game/round/RoundTestFixture.h"
#include "game/round/ScoreController.h"
#include "game/round/TileLabel.h"
#include "game/round/WinHandler.h"
#include "game/round/WinMultiplier.h"
#include "game/round/WinZone.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/SwerveRotate.h"
#include "game/scene/MainScene.h"

namespace {

using engine::Color;
using engine::LogLevel;
using engine::Vector3;
using game::ABFeatures;
using game::FinalMomentZone;
using game::FinalMultDef;
using game::WinMultiplier;
using game::WinMultiplierGenerator;

FinalMomentZone Zone(float maxZ, float dz, int multMin, int multMax, float maxDx = 0.0f) {
  FinalMomentZone z;
  z.maxZ = maxZ;
  z.dz = dz;
  z.multMin = multMin;
  z.multMax = multMax;
  z.maxDx = maxDx;
  return z;
}

void ExpectColor(const Color& actual, const Color& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-4f);
  EXPECT_NEAR(actual.g, expected.g, 1e-4f);
  EXPECT_NEAR(actual.b, expected.b, 1e-4f);
  EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}

class FinishTest : public sbtest::RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    coreDef->finalMoment.prefab = Prefab<WinMultiplier>("WinMultiplierTile");
    // Values 1 to 5, each with its own colour and scale.
    for (int m = 1; m <= 5; ++m) {
      FinalMultDef d;
      d.mult = m;
      d.color = Color(1.0f, 0.1f * static_cast<float>(m), 0.0f);
      d.scale = 1.0f + 0.1f * static_cast<float>(m);
      coreDef->finalMoment.multDef.push_back(d);
    }
  }

  // A run-out origin of its own under a definitions provider (no round).
  WinMultiplierGenerator& LooseGenerator() {
    engine::GameObject& root = scene().CreateGameObject("Game");
    root.AddComponent<game::CoreDefProvider>().coreDef = coreDef;
    engine::GameObject& go = scene().CreateGameObject("RunOut", &root.transform());
    return go.AddComponent<WinMultiplierGenerator>();
  }

  static std::vector<WinMultiplier*> Tiles(WinMultiplierGenerator& g) {
    return g.gameObject().GetComponentsInChildren<WinMultiplier>();
  }

  // A particle system under `tile`, played by hand only.
  engine::ParticleSystem& Fx(WinMultiplier& tile, const char* name) {
    engine::GameObject& go = scene().CreateGameObject(name, &tile.transform());
    auto& p = go.AddComponent<engine::ParticleSystem>();
    p.playOnAwake = false;
    p.Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    return p;
  }

  game::Character& PlayerCharacter() { return *core->CurrentPlayer()->character; }
  game::WinZone& FinishZone() {
    auto* zone = core->CurrentSection()->gameObject().GetComponentInChildren<game::WinZone>();
    EXPECT_NE(zone, nullptr);
    return *zone;
  }
  bool Won() const { return core->GameStateMachine.CurrentState() == &core->GS_WON; }
  // The AI runners stay on their start slots: the player runs alone.
  void HoldAIs() {
    for (const auto& ai : core->AIs()) ai->StopRunning(), ai->character->swerve->CanRun = false;
  }
};

// Tiles laid for a list of zones: z carries over from zone to zone; the offset and the value
// of each tile are drawn in that order from the generator.
TEST_F(FinishTest, GenerateLaysTilesAlongTheZonesWithTheirDrawsInOrder) {
  struct Case {
    const char* name;
    std::vector<FinalMomentZone> zones;
    std::vector<float> z;
  };
  const std::vector<Case> cases = {
      {"two zones", {Zone(10, 5, 1, 3, 2.0f), Zone(20, 2, 2, 5, 1.0f)}, {0, 5, 10, 12, 14, 16, 18}},
      {"a zone already reached adds nothing",
       {Zone(10, 5, 1, 2, 1.0f), Zone(8, 1, 4, 5, 3.0f), Zone(12, 1, 3, 3, 0.5f)},
       {0, 5, 10, 11}},
      {"the end is not laid", {Zone(3, 1.5f, 1, 5, 1.0f)}, {0, 1.5f}},
      {"no zones", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    coreDef->finalMoment.zones = c.zones;
    WinMultiplierGenerator& g = LooseGenerator();
    game::SeededRandom random(77);
    g.Generate(random);
    Step(120);  // every tile has risen into place

    // Replays the draws: per tile an offset, then a value.
    game::SeededRandom replay(77);
    const std::vector<WinMultiplier*> tiles = Tiles(g);
    ASSERT_EQ(tiles.size(), c.z.size());
    std::size_t zone = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      while (c.z[i] >= c.zones[zone].maxZ) ++zone;
      const FinalMomentZone& zn = c.zones[zone];
      const float dx = game::RandomExtensions::MinMax(replay, -zn.maxDx, zn.maxDx);
      const int value = game::RandomExtensions::MinMax(replay, zn.multMin, zn.multMax);
      const WinMultiplier& t = *tiles[i];
      EXPECT_EQ(t.index, static_cast<int>(i));
      EXPECT_EQ(t.transform().localPosition(), Vector3(dx, 0.0f, c.z[i])) << "tile " << i;
      EXPECT_EQ(t.multiplier, value) << "tile " << i;
      ASSERT_TRUE(t.Def.has_value());
      EXPECT_EQ(t.Def->mult, value);
      EXPECT_EQ(t.scaleTransform->localScale(), Vector3(t.Def->scale, 1.0f, t.Def->scale));
    }
    EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
  }
}

// The shipped tile shows its value: its label is the tile's text target and reads "x" and the
// value drawn.
TEST_F(FinishTest, EveryTileShowsItsValue) {
  coreDef->finalMoment.zones = {Zone(15, 3, 1, 5, 1.0f)};
  WinMultiplierGenerator& g = LooseGenerator();
  game::SeededRandom random(9);
  g.Generate(random);
  const auto tiles = Tiles(g);
  ASSERT_EQ(tiles.size(), 5u);
  for (WinMultiplier* t : tiles) {
    auto* label = dynamic_cast<game::TileLabel*>(t->multiplierCounter.Get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->shown(), "x" + std::to_string(t->multiplier));
    ASSERT_TRUE(label->renderer);
    const engine::Texture2D* tex = label->renderer->material().GetTexture("_MainTex");
    ASSERT_NE(tex, nullptr);
  }
}

TEST_F(FinishTest, IdleTilesAreDarkenedAndLightUpWithTheirEffectsWhenEntered) {
  coreDef->finalMoment.multDef[1].color = Color(1.0f, 0.5f, 0.0f, 0.4f);  // value 2
  WinMultiplierGenerator& g = LooseGenerator();
  WinMultiplier& tile = engine::Instantiate(*coreDef->finalMoment.prefab, &g.transform());
  tile.darkenValue = 0.25f;
  engine::ParticleSystem& enter = Fx(tile, "EnterFx");
  engine::ParticleSystem& final = Fx(tile, "FinalFx");
  tile.enterFx = &enter.gameObject();
  tile.finalFx = &final.gameObject();

  tile.Setup(0, 2);
  // Hue 30 degrees, full saturation, value 1 - 0.25; opaque.
  ExpectColor(tile.renderer->material().color(), Color(0.75f, 0.375f, 0.0f, 1.0f));
  EXPECT_FALSE(enter.isPlaying());

  tile.Enter();
  ExpectColor(tile.renderer->material().color(), Color(1.0f, 0.5f, 0.0f, 0.4f));
  EXPECT_TRUE(enter.isPlaying());
  ExpectColor(enter.startColor, Color(1.0f, 0.5f, 0.0f, 0.4f));
  EXPECT_FALSE(final.isPlaying()) << "only a win plays the final effect";

  tile.MarkFinal();
  EXPECT_TRUE(final.isPlaying());
  ExpectColor(final.startColor, Color(1.0f, 0.5f, 0.0f, 0.4f));
}

TEST_F(FinishTest, AValueWithoutItsLookIsAnErrorAndTheTileKeepsTheTemplateLook) {
  WinMultiplierGenerator& g = LooseGenerator();
  WinMultiplier& tile = engine::Instantiate(*coreDef->finalMoment.prefab, &g.transform());
  const Color templateColor = tile.renderer->material().color();
  const Vector3 templateScale = tile.scaleTransform->localScale();
  tile.Setup(4, 9);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "No FinalMultDef for multiplier 9"));
  EXPECT_EQ(log_.Count(LogLevel::Error), 1u);
  EXPECT_FALSE(tile.Def.has_value());
  EXPECT_EQ(tile.multiplier, 9);
  EXPECT_EQ(tile.index, 4);
  EXPECT_EQ(tile.scaleTransform->localScale(), templateScale);
  ExpectColor(tile.renderer->material().color(), templateColor);
}

// The rise into place: from animStartDY above the target, after animDelayPerIdx per index of
// game time, along the curve without clamping, and exactly onto the target at the end.
TEST_F(FinishTest, TilesRiseIntoPlaceAfterTheirDelayAlongTheUnclampedCurve) {
  WinMultiplierGenerator& g = LooseGenerator();
  WinMultiplier& tile = engine::Instantiate(*coreDef->finalMoment.prefab, &g.transform());
  tile.animStartDY = 2.0f;
  tile.animDelayPerIdx = 0.25f;
  tile.animDuration = 0.5f;
  tile.animMoveCurve = engine::AnimationCurve({{0.0f, 0.0f}, {0.5f, 1.5f}, {1.0f, 1.0f}});
  const Vector3 target(1.0f, 0.0f, 3.0f);
  tile.transform().SetLocalPosition(target);

  tile.Setup(2, 1);  // waits 0.5 s
  EXPECT_EQ(tile.transform().localPosition(), target + Vector3(0.0f, 2.0f, 0.0f));
  engine::Time::SetTimeScale(0.0f);
  Step(60);
  EXPECT_EQ(tile.transform().localPosition().y, 2.0f) << "game time: a paused round holds it";
  engine::Time::SetTimeScale(1.0f);
  Step(27);  // 0.45 s
  EXPECT_EQ(tile.transform().localPosition().y, 2.0f) << "still waiting for its turn";

  float lowest = 2.0f;
  for (int i = 0; i < 60; ++i) {
    Step();
    lowest = std::min(lowest, tile.transform().localPosition().y);
    EXPECT_EQ(tile.transform().localPosition().x, target.x);
  }
  EXPECT_LT(lowest, -0.5f) << "the curve's 1.5 carries it past the target";
  EXPECT_EQ(tile.transform().localPosition(), target);
}

TEST_F(FinishTest, TheAuthoringTestLaysANewRunOutInPlaceOfTheOld) {
  coreDef->finalMoment.zones = {Zone(9, 3, 1, 5, 1.0f)};
  WinMultiplierGenerator& g = LooseGenerator();
  game::SeededRandom random(5);
  g.Generate(random);
  std::vector<engine::Ref<WinMultiplier>> old;
  for (auto* t : Tiles(g)) old.emplace_back(t);
  g.Test();
  EXPECT_EQ(Tiles(g).size(), 3u) << "the old tiles leave the view at once";
  Step();
  EXPECT_EQ(g.transform().children().size(), 3u);
  for (const auto& t : old) EXPECT_FALSE(t);
}

TEST_F(FinishTest, TheFinishIsReachedOnceWhileAliveAndTheWinHappensOnce) {
  engine::GameObject& runner = scene().CreateGameObject("Runner");
  auto& handler = runner.AddComponent<game::WinHandler>();
  auto& first = scene().CreateGameObject("Finish").AddComponent<game::WinZone>();
  auto& second = scene().CreateGameObject("OtherFinish").AddComponent<game::WinZone>();
  int reached = 0, won = 0;
  handler.onReachEnd.AddListener([&] { ++reached; });
  handler.onWin.AddListener([&] { ++won; });

  handler.SetEnabled(false);  // a dead runner
  handler.DidReachEnd(first);
  EXPECT_EQ(reached, 0);
  EXPECT_FALSE(handler.WinZone.IsSet());

  handler.SetEnabled(true);
  handler.DidReachEnd(first);
  handler.DidReachEnd(second);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(handler.WinZone.Get(), &first);

  handler.PendingWin = true;
  handler.DidWin();
  handler.DidWin();
  EXPECT_EQ(won, 1);
  EXPECT_TRUE(handler.Won);
  EXPECT_FALSE(handler.PendingWin);
}

TEST_F(FinishTest, TheLastTileTouchedIsTheLastMultiplierAndTheWinMarksIt) {
  coreDef->finalMoment.zones = {Zone(10, 2, 1, 5, 1.0f)};
  WinMultiplierGenerator& g = LooseGenerator();
  game::SeededRandom random(3);
  g.Generate(random);
  const std::vector<WinMultiplier*> tiles = Tiles(g);
  ASSERT_EQ(tiles.size(), 5u);
  engine::ParticleSystem& final3 = Fx(*tiles[3], "FinalFx");
  tiles[3]->finalFx = &final3.gameObject();

  auto& handler = scene().CreateGameObject("Runner").AddComponent<game::WinHandler>();
  for (int i : {3, 4, 3}) handler.ReachMultiplier(*tiles[static_cast<std::size_t>(i)]);
  EXPECT_EQ(handler.LastMultiplier.Get(), tiles[3]);
  ExpectColor(tiles[4]->renderer->material().color(), tiles[4]->Def->color);
  EXPECT_FALSE(final3.isPlaying());
  handler.DidWin();
  EXPECT_TRUE(final3.isPlaying());
}

// A runner running straight over the laid tiles: the last tile it crossed after each distance
// along the run-out, through its own trigger volume; the best tile ends the run-out and
// multiplies the rank's coins.
TEST_F(FinishTest, ARunnerRunningOverTheTilesEndsOnTheLastOneCrossed) {
  AddSection("Flat", 1, 16, {Piece("ground", 0, 16)});
  SetFeature(ABFeatures::FEAT_FINAL_MOMENTUM, true);
  coreDef->ai.aiCount = 5;  // the player takes slot 5, the middle of the front row
  coreDef->finalMoment.zones = {Zone(3, 3, 1, 1), Zone(6, 3, 2, 2), Zone(9, 3, 3, 3),
                                Zone(12, 3, 5, 5)};
  for (auto& d : coreDef->finalMoment.multDef) d.scale = 1.0f;
  coreDef->finalMoment.multDef[4].best = true;
  game::CoreController& c = BuildScene();
  c.Warmup(0, "Ada", 0);
  c.StartCounter();
  c.Go();
  HoldAIs();
  game::Character& player = PlayerCharacter();
  game::WinHandler& handler = *player.WinHandler;

  // Distance along the run-out (tile centres at 0, 3, 6, 9) -> index of the last tile crossed.
  const std::vector<std::pair<float, int>> checkpoints = {
      {-3.0f, -1}, {1.5f, 0}, {4.5f, 1}, {7.5f, 2}};
  std::size_t next = 0;
  for (int i = 0; i < 900 && !Won(); ++i) {
    Step();
    if (next == checkpoints.size() || !core->CurrentSection()->FinalGenerator) continue;
    const WinMultiplierGenerator& g = *core->CurrentSection()->FinalGenerator;
    if (g.transform().children().empty()) continue;
    const float along = g.transform().InverseTransformPoint(player.transform().position()).z;
    if (along < checkpoints[next].first) continue;
    SCOPED_TRACE(checkpoints[next].first);
    const WinMultiplier* last = handler.LastMultiplier.Get();
    EXPECT_EQ(last != nullptr ? last->index : -1, checkpoints[next].second);
    ++next;
  }
  EXPECT_EQ(next, checkpoints.size());
  ASSERT_TRUE(Won()) << "the best tile ends the run-out";
  ASSERT_TRUE(handler.LastMultiplier);
  EXPECT_EQ(handler.LastMultiplier->index, 3);
  EXPECT_EQ(c.GetPlayerRank(), 1);
  EXPECT_EQ(player.WonCurrencies, 100 * 5);
  EXPECT_EQ(c.currencies().CurrenciesWon, 100 * 5);
}

// A runner that crosses no best tile and still carries planks at the far end of the run-out
// ends it there, on the ground, with the last tile it crossed: it lays no plank over the sea.
TEST_F(FinishTest, TheRunOutEndsAtItsFarEndWithPlanksToSpare) {
  AddSection("Flat", 1, 16, {Piece("ground", 0, 16)});
  SetFeature(ABFeatures::FEAT_FINAL_MOMENTUM, true);
  coreDef->ai.aiCount = 5;  // the player takes slot 5, the middle of the front row
  coreDef->finalMoment.zones = {Zone(9, 3, 2, 2)};
  game::CoreController& c = BuildScene();
  c.Warmup(0, "Ada", 0);
  c.StartCounter();
  c.Go();
  HoldAIs();
  game::Character& player = PlayerCharacter();
  player.bridgeCreator->AddPlatforms(40);
  float lowest = 0.0f;
  for (int i = 0; i < 1200 && !Won(); ++i) {
    Step();
    lowest = std::min(lowest, player.transform().position().y);
  }
  ASSERT_TRUE(Won());
  ASSERT_TRUE(player.WinHandler->LastMultiplier);
  EXPECT_EQ(player.WinHandler->LastMultiplier->index, 2);
  EXPECT_EQ(player.WonCurrencies, 100 * 2 + 40);
  EXPECT_EQ(player.bridgeCreator->PlanksLaid(), 0) << "no bridge out over the sea";
  EXPECT_GT(lowest, -0.2f) << "it never dropped into the water";
}

TEST_F(FinishTest, FirstOnlyRunOutGoesToTheWinnerAndASecondPlaceWinsAtOnce) {
  AddSection("Flat", 1, 16, {Piece("ground", 0, 16)});
  SetFeature(ABFeatures::FEAT_FINAL_MOMENTUM, true);
  SetFeature(ABFeatures::FEAT_FINAL_MOMENTUM_1ST_ONLY, true);
  coreDef->finalMoment.zones = {Zone(9, 3, 1, 5, 1.0f)};
  game::CoreController& c = BuildScene();
  for (bool aiFirst : {false, true}) {
    SCOPED_TRACE(aiFirst ? "an AI finished first" : "the player finishes first");
    c.Warmup(0, "Ada", 0);
    c.StartCounter();
    c.Go();
    HoldAIs();
    Step(30);  // the player leads the held AIs
    if (aiFirst) {
      c.AIs()[0]->character->WinHandler->DidReachEnd(FinishZone());
      Step();
    }
    PlayerCharacter().WinHandler->DidReachEnd(FinishZone());
    const WinMultiplierGenerator& g = *c.CurrentSection()->FinalGenerator;
    EXPECT_EQ(g.transform().children().size(), aiFirst ? 0u : 3u);
    Step();
    EXPECT_EQ(PlayerCharacter().Rank->Rank, aiFirst ? 2 : 1);
    EXPECT_EQ(Won(), aiFirst) << "without a run-out the confirmed win is immediate";
  }
}

TEST_F(FinishTest, FirstOnlyTheRunOutIsDecidedAsThePlayerCrossesTheLine) {
  AddSection("Flat", 1, 16, {Piece("ground", 0, 16)});
  SetFeature(ABFeatures::FEAT_FINAL_MOMENTUM, true);
  SetFeature(ABFeatures::FEAT_FINAL_MOMENTUM_1ST_ONLY, true);
  coreDef->finalMoment.zones = {Zone(9, 3, 1, 5, 1.0f)};
  game::CoreController& c = BuildScene();
  c.Warmup(0, "Ada", 0);
  c.StartCounter();
  c.Go();
  HoldAIs();
  Step(30);
  game::Character& player = PlayerCharacter();
  ASSERT_EQ(player.Rank->Rank, 1);
  player.WinHandler->DidReachEnd(FinishZone());
  ASSERT_EQ(c.CurrentSection()->FinalGenerator->transform().children().size(), 3u);
  // Passed by progress just after the line: the tiles are there, so the run-out stands.
  player.Rank->Rank = 2;
  EXPECT_TRUE(player.ShouldStartFinalMomentum());
}

// The round's coins through the round controller: credited at the win, multiplied once and
// handed over once however often the victory screen asks, emptied by the next warm-up.
TEST_F(FinishTest, TheRoundsCoinsAreHandedOverOnceAndMultipliedOnce) {
  AddSection("Flat", 1, 16, {Piece("ground", 0, 16)});
  coreDef->currencies.currencyMultiplier = 3;
  game::CoreController& c = BuildScene();
  game::CoreCurrenciesController& coins = c.currencies();
  std::vector<int32_t> handedOver;
  int multiplied = 0;
  coins.onWinCurrencies.AddListener(
      [&](int32_t n, engine::Transform*) { handedOver.push_back(n); });
  coins.onMultiplyCurrencies.AddListener([&] { ++multiplied; });

  c.Warmup(0, "Ada", 0);
  c.StartCounter();
  c.Go();
  HoldAIs();
  for (int i = 0; i < 600 && !Won(); ++i) Step();
  ASSERT_TRUE(Won());
  ASSERT_EQ(coins.CurrenciesWon, 100);
  EXPECT_EQ(coins.MultipliedCurrencyWon(), 300);
  engine::Transform* from = &c.CurrentPlayer()->transform();
  for (int ask = 0; ask < 2; ++ask) {
    coins.MultiplyCurrencies(from);
    coins.Collect(from);
  }
  EXPECT_EQ(multiplied, 1);
  EXPECT_EQ(handedOver, std::vector<int32_t>{300});
  EXPECT_EQ(coins.CurrenciesWon, 300);

  c.Warmup(1, "Ada", 0);
  EXPECT_EQ(coins.CurrenciesWon, 0);
  EXPECT_FALSE(coins.CurrenciesMultiplied);
  EXPECT_FALSE(coins.Collected);
  EXPECT_EQ(c.scoreController->Score, 0);
}

TEST(RoundCoinsTest, MultipliedAtMostOnceAndHandedOverAtMostOnce) {
  game::CoreCurrenciesController coins;
  game::CoreCurrenciesDef def;
  def.currencyMultiplier = 2;
  coins.Setup(def);
  int handed = 0, multiplied = 0;
  int32_t handedCount = 0;
  coins.onWinCurrencies.AddListener(
      [&](int32_t n, engine::Transform*) { ++handed, handedCount = n; });
  coins.onMultiplyCurrencies.AddListener([&] { ++multiplied; });

  coins.WinCurrency(25, nullptr);
  coins.WinCurrency(15, nullptr);
  EXPECT_EQ(coins.MultipliedCurrencyWon(5), 200);
  EXPECT_EQ(coins.MultipliedCurrencyWon(), 80);
  EXPECT_EQ(coins.CurrenciesWon, 40) << "asking what an offer gives changes nothing";

  coins.MultiplyCurrencies(nullptr, 3);
  coins.MultiplyCurrencies(nullptr, 7);
  coins.MultiplyCurrencies(nullptr);
  EXPECT_EQ(coins.CurrenciesWon, 120);
  EXPECT_EQ(multiplied, 1);

  coins.Collect(nullptr);
  coins.Collect(nullptr);
  EXPECT_EQ(handed, 1);
  EXPECT_EQ(handedCount, 120);

  coins.Reset();
  EXPECT_EQ(coins.CurrenciesWon, 0);
  coins.WinCurrency(10, nullptr);
  coins.MultiplyCurrencies(nullptr);
  coins.Collect(nullptr);
  EXPECT_EQ(handedCount, 20) << "a new round multiplies and hands over again";
}

// A count near the 32-bit end (a rich run-out, a big multiplier) stops at the end instead of
// wrapping round to a negative number of coins; what an offer shows is what it pays.
TEST(RoundCoinsTest, CountsPastTheThirtyTwoBitRangeStopAtItsEnd) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  game::CoreCurrenciesController coins;
  game::CoreCurrenciesDef def;
  def.currencyMultiplier = 3;
  coins.Setup(def);
  int32_t handedCount = 0;
  coins.onWinCurrencies.AddListener([&](int32_t n, engine::Transform*) { handedCount = n; });
  coins.WinCurrency(kMax - 10, nullptr);
  coins.WinCurrency(25, nullptr);
  EXPECT_EQ(coins.CurrenciesWon, kMax);
  coins.Reset();
  coins.WinCurrency(1'000'000'000, nullptr);
  EXPECT_EQ(coins.MultipliedCurrencyWon(), kMax);
  EXPECT_EQ(coins.MultipliedCurrencyWon(2), 2'000'000'000) << "in range: exact";
  coins.MultiplyCurrencies(nullptr);
  coins.Collect(nullptr);
  EXPECT_EQ(handedCount, kMax);
  coins.Reset();
  coins.WinCurrency(-2'000'000'000, nullptr);  // a content error, still no wrap
  coins.WinCurrency(-2'000'000'000, nullptr);
  EXPECT_EQ(coins.CurrenciesWon, std::numeric_limits<int32_t>::min());
}

TEST_F(FinishTest, EveryScoreIncrementIsAnnounced) {
  auto& score = scene().CreateGameObject("Score").AddComponent<game::ScoreController>();
  std::vector<int32_t> increments;
  engine::Transform* where = &score.transform();
  score.onScore.AddListener([&](int32_t inc, engine::Transform* obj, game::ScoreType type) {
    increments.push_back(inc);
    EXPECT_EQ(obj, where);
    EXPECT_EQ(type, game::ScoreType::DEFAULT_SCORE);
  });
  score.IncScore(1, where, game::ScoreType::DEFAULT_SCORE);
  score.IncScore(1, where, game::ScoreType::DEFAULT_SCORE);
  EXPECT_EQ(score.Score, 2);
  EXPECT_EQ(increments, (std::vector<int32_t>{1, 1}));
  score.Reset();
  EXPECT_EQ(score.Score, 0);
}

// The shipped definitions: touching a tile needs the look of its value, so every value a zone
// can draw has one, and only the top value ends the run-out.
TEST(ShippedRunOutTest, EveryValueTheZonesCanDrawHasItsLook) {
  engine::LogCapture quiet;
  engine::Engine engine;
  game::RegisterTypes();
  ASSERT_EQ(game::LoadGameContent(engine, SB_CONTENT_DIR), 0);
  const game::CoreDef* def = engine.assets().Find<game::CoreDef>("CoreDef");
  ASSERT_NE(def, nullptr);
  const game::FinalMomentDef& fm = def->finalMoment;
  ASSERT_TRUE(fm.prefab);
  ASSERT_TRUE(fm.endPrefab);
  EXPECT_NE(fm.endPrefab->GetComponentInChildren<WinMultiplierGenerator>(), nullptr);
  ASSERT_FALSE(fm.zones.empty());
  int top = 0;
  for (const FinalMultDef& d : fm.multDef) top = std::max(top, d.mult);
  for (const FinalMomentZone& zone : fm.zones) {
    EXPECT_GT(zone.dz, 0.0f);
    for (int m = zone.multMin; m <= zone.multMax; ++m) {
      EXPECT_TRUE(std::any_of(fm.multDef.begin(), fm.multDef.end(),
                              [m](const FinalMultDef& d) { return d.mult == m; }))
          << "no look for x" << m;
    }
  }
  for (const FinalMultDef& d : fm.multDef) EXPECT_EQ(d.best, d.mult == top) << "x" << d.mult;
}

}  // namespace
