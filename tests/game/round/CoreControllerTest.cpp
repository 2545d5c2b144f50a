/*
 * Plays whole rounds through the round controller on small courses put together in code, then
 * checks the states, events, runners and scenery that come out. A test adds its sections and
 * builds the scene, then calls Warmup, StartCounter and Go in that order, stepping frames in
 * between. Warmup creates the section and its runners, so whatever reaches into the current player
 * or section has to come after it. Features and definitions may still change between rounds, as
 * the next Warmup picks them up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "game/meta/ABFeatures.h"
#include "game/round/OptionalPart.h"
#include "game/round/RankingController.h"
#include "game/round/RoundTestFixture.h"
#include "game/round/ScoreController.h"
#include "game/round/Section.h"
#include "game/round/WinHandler.h"
#include "game/round/WinMultiplier.h"
#include "game/round/WinZone.h"
#include "game/runners/Character.h"
#include "game/runners/SwerveRotate.h"

namespace {

using engine::LogLevel;
using game::ABFeatures;
using game::CoreController;

// Adds an event recorder and shortcuts to the player to the shared round fixture, which supplies
// the definitions, log and stepping.
class CoreControllerTest : public sbtest::RoundTest {
 protected:
  void FlatSection(float length = 16.0f) {
    AddSection("Flat", 1, length, {Piece("ground", 0, length)});
  }

  // Records the round's events, with the state current when each was raised.
  void Record(CoreController& c) {
    // The inner lambda copies `this` and the name pointer because it runs after Record has
    // returned; the names are string literals, so the pointers stay valid.
    auto add = [&](const char* name) {
      return [this, name] {
        // Reading the state inside the listener shows whether an event comes before or after its
        // state change: "won@won" is raised once the state is won, "revive@over" while it is still
        // over.
        const game::GameStateType* s = core->GameStateMachine.CurrentState();
        events.push_back(std::string(name) + "@" + StateName(s));
      };
    };
    c.onWarmup.AddListener(add("warmup"));
    c.onGameStarted.AddListener(add("started"));
    c.onGameWon.AddListener(add("won"));
    c.onGameOver.AddListener(add("over"));
    c.onRevive.AddListener(add("revive"));
    c.onTournamentRoundWon.AddListener(add("roundWon"));
  }

  // States are told apart by their address in the controller. Any other pointer, null included,
  // reads as "none", as it does before the first Warmup.
  std::string StateName(const game::GameStateType* s) const {
    if (s == &core->GS_WARMUP) return "warmup";
    if (s == &core->GS_WARMUP_COUNTER) return "counter";
    if (s == &core->GS_STARTED) return "started";
    if (s == &core->GS_WON) return "won";
    if (s == &core->GS_GAME_OVER) return "over";
    return "none";
  }
  std::string State() const { return StateName(core->GameStateMachine.CurrentState()); }

  // Steps until the state is `name`, at most `seconds` of game time.
  bool RunUntil(const std::string& name, float seconds) {
    // At 60 frames a second, 8 seconds allow 480 steps. The state is checked before each step, so
    // one already reached costs no frame, and once more after the loop for a change made by the
    // last step.
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      if (State() == name) return true;
      Step();
    }
    return State() == name;
  }

  game::Character& PlayerCharacter() { return *core->CurrentPlayer()->character; }

  // The player crosses the finish line (as its trigger would), then a frame confirms it.
  void PlayerFinishes() {
    auto* zone = core->CurrentSection()->gameObject().GetComponentInChildren<game::WinZone>();
    // A failed ASSERT returns from this helper only, not from the test that called it, so the
    // test's later checks still run.
    ASSERT_NE(zone, nullptr);
    // Calling the handler directly finishes the player wherever it stands, so a test need not run
    // the course to decide who arrives first.
    PlayerCharacter().WinHandler->DidReachEnd(*zone);
    Step();
  }

  std::vector<std::string> events;
};

TEST_F(CoreControllerTest, ARoundGoesThroughWarmupCountdownStartedAndWon) {
  FlatSection();
  CoreController& c = BuildScene();
  Record(c);
  EXPECT_EQ(State(), "none");
  c.Warmup(0, "Ada", 0);
  EXPECT_EQ(State(), "warmup");
  ASSERT_NE(c.CurrentPlayer(), nullptr);
  EXPECT_EQ(c.AIs().size(), 3u);
  ASSERT_EQ(c.AllCharacters().size(), 4u);
  EXPECT_EQ(c.AllCharacters()[0].Get(), &PlayerCharacter());
  EXPECT_EQ(PlayerCharacter().Name(), "Ada");
  EXPECT_EQ(c.GetCurrentInputsListener(), nullptr) << "nobody steers during the warm-up";
  // AI k on start slot k, the player on the slot after the last AI.
  const auto& slots = c.CurrentSection()->StartZone->startPos;
  EXPECT_EQ(c.CurrentPlayer()->transform().position(), slots[3]->position());
  EXPECT_EQ(c.AIs()[1]->transform().position(), slots[1]->position());

  c.StartCounter();
  EXPECT_EQ(State(), "counter");
  EXPECT_EQ(c.GetCurrentInputsListener(), c.CurrentPlayer());
  Step(30);
  EXPECT_LT(c.CurrentPlayer()->transform().position().z, slots[3]->position().z + 0.01f)
      << "no running before Go";
  c.Go();
  EXPECT_EQ(State(), "started");
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "Enter Game"));
  ASSERT_TRUE(RunUntil("won", 8.0f)) << "the player runs over the flat course to the finish";
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "VICTORY"));
  // "started@warmup" shows that the started event is raised before the countdown state takes over;
  // Go adds no event of its own.
  EXPECT_EQ(events, (std::vector<std::string>{"warmup@warmup", "started@warmup", "won@won"}));
  // The AIs race too, so the finishing place is not fixed; the expected coins are looked up from
  // the place actually reached.
  const int rank = c.GetPlayerRank();
  EXPECT_GE(rank, 1);
  EXPECT_EQ(c.currencies().CurrenciesWon, coreDef->GetRankSpec(rank).coins);
  EXPECT_EQ(c.scoreController->Score, 1);

  PlayerCharacter().Die();  // a death after the win changes nothing
  EXPECT_EQ(State(), "won");
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(CoreControllerTest, FallingInTheWaterIsGameOverAndARevivRestartsOnlyThePlayer) {
  // The water is 22 units wide and nobody steers, so the player runs off the ground at z 4 and
  // falls in.
  AddSection("Gap", 1, 30, {Piece("ground", 0, 4), Piece("water", 4, 26), Piece("ground", 26, 30)});
  CoreController& c = BuildScene();
  Record(c);
  c.Warmup(0, "Ada", 0);
  c.StartCounter();
  c.Go();
  ASSERT_TRUE(RunUntil("over", 6.0f));
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "GAME OVER"));
  EXPECT_TRUE(PlayerCharacter().Dead());
  EXPECT_EQ(c.GetCurrentInputsListener(), nullptr);
  EXPECT_FALSE(c.RespawnDone());

  // An AI still held after Respawn proves that only the player was restarted; had Respawn released
  // every runner, these flags would be true again.
  for (const auto& ai : c.AIs()) ai->character->swerve->CanRun = false;  // marks them
  log_.Clear();
  c.Respawn();
  EXPECT_TRUE(c.RespawnDone());
  EXPECT_EQ(State(), "started");
  EXPECT_FALSE(PlayerCharacter().Dead());
  EXPECT_TRUE(PlayerCharacter().swerve->CanRun);
  for (const auto& ai : c.AIs()) EXPECT_FALSE(ai->character->swerve->CanRun);
  EXPECT_EQ(events.back(), "revive@over");
  EXPECT_EQ(events[events.size() - 2], "over@over");

  c.Warmup(0, "Ada", 0);
  EXPECT_FALSE(c.RespawnDone()) << "the clean-up gives the next round its revive back";
}

// A player lost during the countdown (thrown off the start) has lost the round: Go does not
// send a dead runner racing, which left the round running for ever.
TEST_F(CoreControllerTest, APlayerLostDuringTheCountdownStaysLostAfterGo) {
  FlatSection();
  CoreController& c = BuildScene();
  c.Warmup(0, "Ada", 0);
  c.StartCounter();
  Step(10);
  PlayerCharacter().Die();
  EXPECT_EQ(State(), "over");
  c.Go();
  EXPECT_EQ(State(), "over");
}

// Far below every volume that ends a fall (out past the side volumes, through a hole), a runner
// still dies, an AI as the player: no round waits on a runner falling for ever.
TEST_F(CoreControllerTest, ARunnerFarBelowTheCourseDiesWhereverItFell) {
  FlatSection();
  CoreController& c = BuildScene();
  c.Warmup(0, "Ada", 0);
  c.StartCounter();
  c.Go();
  Step();
  game::Character& ai = *c.AIs()[0]->character;
  // At x 150 the AI is far beside the course. Height -15 is still less than 20 units below the
  // course's lowest part and -40 is past that limit, so the two positions bracket it.
  ai.transform().SetPosition(engine::Vector3(150.0f, -15.0f, 2.0f));
  Step(2);
  EXPECT_FALSE(ai.Dead()) << "not yet 20 units below the lowest part of the course";
  ai.transform().SetPosition(engine::Vector3(150.0f, -40.0f, 2.0f));
  Step(2);
  EXPECT_TRUE(ai.Dead());
  EXPECT_EQ(State(), "started");
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Warning, "Fell out of the world"));
  PlayerCharacter().transform().SetPosition(engine::Vector3(-150.0f, -60.0f, 5.0f));
  Step(2);
  EXPECT_TRUE(PlayerCharacter().Dead());
  EXPECT_EQ(State(), "over");
}

// Replaying a level has to give the same section, mirroring, AI count and visible parts. The wide
// ranges set below leave the draws room to differ; without them, equal courses would prove little.
TEST_F(CoreControllerTest, TheSameLevelRebuildsTheSameCourse) {
  std::vector<game::CoursePiece> pieces = {Piece("ground", 0, 20)};
  for (int i = 0; i < 6; ++i) {
    game::CoursePiece tree = Piece("decor", 2.0f + 3.0f * i, 2.0f + 3.0f * i);
    tree.x = {-8.0f, -8.0f};
    tree.optional = true;
    pieces.push_back(tree);
    game::CoursePiece ledge = Piece("ledge", 2.0f + 3.0f * i, 3.0f + 3.0f * i);
    ledge.x = {4.0f, 5.0f};
    ledge.obstacle = true;
    pieces.push_back(ledge);
  }
  game::Section& a = AddSection("A", 1, 20, pieces);
  a.minMaxAICount = {2.0f, 6.0f};
  AddSection("B", 1, 20, pieces).minMaxAICount = {2.0f, 6.0f};
  coreDef->optionalRatioMin = 0.2f;
  coreDef->optionalRatioMax = 0.8f;
  coreDef->levels[0].obstaclesRatio = 0.5f;
  SetFeature(ABFeatures::VARIABLE_AI_COUNT, true);
  SetFeature(ABFeatures::FEAT_OBSTACLES, true);
  CoreController& c = BuildScene();

  // Writes what the seed decides as one string: the section's name, then for example " mx ai4 |",
  // then a 1 or 0 for each optional part and obstacle in the order the hierarchy lists them.
  auto signature = [&] {
    const game::Section& s = *c.CurrentSection();
    std::string sig = c.CurrentLevelPrefabs().at(0)->name() + (s.MirrorX ? " mx" : "") +
                      (s.MirrorZ ? " mz" : "") + " ai" + std::to_string(s.CurrentAiCount) + " |";
    // `true` takes in inactive objects as well; without it hidden parts would drop out and the
    // string could not tell which ones they were.
    for (const auto* t : s.gameObject().GetComponentsInChildren<engine::Transform>(true)) {
      const auto& go = t->gameObject();
      if (go.GetComponent<game::OptionalPart>() || go.GetComponent<game::OptionalObstacle>()) {
        sig += go.activeSelf() ? "1" : "0";
      }
    }
    return sig;
  };
  c.Warmup(5, "Ada", 0);
  const int32_t seed = c.CurrentSeed;
  const std::string first = signature();
  c.Warmup(5, "Ada", 0);
  EXPECT_EQ(c.CurrentSeed, seed);
  EXPECT_EQ(signature(), first);

  std::vector<std::string> others;
  for (int level = 6; level < 12; ++level) {
    c.Warmup(level, "Ada", 0);
    EXPECT_NE(c.CurrentSeed, seed);
    others.push_back(signature());
  }
  // Some of the six may match by chance, so this fails only if all of levels 6 to 11 repeat the
  // first course.
  EXPECT_NE(std::count(others.begin(), others.end(), first), 6) << "new seeds, new courses";

  c.ForceSeed(3, seed);
  c.Warmup(3, "Ada", 0);
  EXPECT_EQ(signature(), first) << "the same seed builds the same course at any level";
}

TEST_F(CoreControllerTest, OptionalPartsAndObstaclesFollowTheirRatios) {
  std::vector<game::CoursePiece> pieces = {Piece("ground", 0, 20)};
  for (int i = 0; i < 5; ++i) {
    game::CoursePiece ledge = Piece("ledge", 2.0f + 3.0f * i, 3.0f + 3.0f * i);
    ledge.x = {4.0f, 5.0f};
    ledge.obstacle = true;
    pieces.push_back(ledge);
    game::CoursePiece tree = Piece("decor", 2.0f + 3.0f * i, 2.0f + 3.0f * i);
    tree.x = {-8.0f, -8.0f};
    tree.optional = true;
    pieces.push_back(tree);
  }
  AddSection("Obstacles", 1, 20, pieces);
  coreDef->levels[0].obstaclesRatio = 0.5f;
  CoreController& c = BuildScene();
  // The null pointer passed in only carries the type T and is never dereferenced. Inactive objects
  // are fetched too, then left out of the count by their own active flag.
  auto visible = [&](auto* type) {
    using T = std::remove_pointer_t<decltype(type)>;
    int n = 0;
    for (auto* o : c.CurrentSection()->gameObject().GetComponentsInChildren<T>(true)) {
      n += o->gameObject().activeSelf() ? 1 : 0;
    }
    return n;
  };
  const struct {
    bool obstaclesOn;
    float optionalRatio;
    int obstacles;
    // With the feature off, the obstacle ratio of 0.5 has no effect and no ledge shows. With it
    // on, half of 5 ledges is 2.5, which comes out as 2. Optional ratios of 0 and 1 hide or show
    // all five trees.
    int optionals;
  } cases[] = {{false, 1.0f, 0, 5}, {true, 0.0f, 2, 0}, {true, 1.0f, 2, 5}};
  for (const auto& k : cases) {
    SetFeature(ABFeatures::FEAT_OBSTACLES, k.obstaclesOn);
    coreDef->optionalRatioMin = coreDef->optionalRatioMax = k.optionalRatio;
    c.Warmup(0, "Ada", 0);
    EXPECT_EQ(visible(static_cast<game::OptionalObstacle*>(nullptr)), k.obstacles);
    EXPECT_EQ(visible(static_cast<game::OptionalPart*>(nullptr)), k.optionals);
  }
}

TEST_F(CoreControllerTest, TheCountdownShowsHiddenAIsOneAfterTheOther) {
  FlatSection();
  CoreController& c = BuildScene();
  c.Warmup(0, "Ada", 0);
  for (const auto& ai : c.AIs()) EXPECT_FALSE(ai->character->Visible());
  // 66 frames are 1.1 s: past the first appearance at 1 s and short of the second, due at 2 s at
  // the earliest.
  Step(66);  // the first AI shows after 1 s, the others at least 1 s later each
  ASSERT_EQ(c.AIs().size(), 3u);
  EXPECT_TRUE(c.AIs()[0]->character->Visible());
  EXPECT_FALSE(c.AIs()[1]->character->Visible());
  c.StartCounter();
  Step();
  EXPECT_TRUE(c.AIs()[1]->character->Visible());
  EXPECT_FALSE(c.AIs()[2]->character->Visible());
  Step(25);  // 1.5 s / 3 AIs = 0.5 s later
  EXPECT_FALSE(c.AIs()[2]->character->Visible());
  // The countdown has now run 1 + 25 + 6 = 32 frames, about 0.53 s. The check before came at 26
  // frames, 0.43 s, so the 0.5 s interval ends between the two.
  Step(6);
  EXPECT_TRUE(c.AIs()[2]->character->Visible());
}

// A round before the last only qualifies the player: it raises the round-won event and the state
// stays started until the next Warmup. The third round ends in a real win.
TEST_F(CoreControllerTest, TournamentRoundsQualifyAndTheLastOneIsWon) {
  FlatSection(40.0f);
  coreDef->maxRounds = 3;
  SetFeature(ABFeatures::TOURNAMENT, true);
  CoreController& c = BuildScene();
  Record(c);
  for (int round = 0; round < 3; ++round) {
    c.Warmup(0, "Ada", round);
    if (round == 1) {
      // Top 3 of 4 went through: the player (first) and two AIs; the player takes slot 2.
      EXPECT_EQ(c.AIs().size(), 2u);
      const auto& slots = c.CurrentSection()->StartZone->startPos;
      EXPECT_EQ(c.CurrentPlayer()->transform().position(), slots[2]->position());
      auto* built = c.CurrentSection()->builtPlatformsContainer.Get();
      ASSERT_EQ(built->childCount(), 1);
      EXPECT_EQ(built->GetChild(0).gameObject().name(), "previousRoundPlatforms");
    }
    EXPECT_EQ(c.IsLastTournamentRound(), round == 2);
    c.StartCounter();
    c.Go();
    // Finishing right after Go puts the player first, which the counts and start slots of the next
    // round rely on.
    PlayerFinishes();
    EXPECT_EQ(State(), round < 2 ? "started" : "won") << round;
  }
  EXPECT_EQ(std::count(events.begin(), events.end(), "roundWon@started"), 2);
  EXPECT_EQ(events.back(), "won@won");

  coreDef->ai.aiCount = 2;  // fewer AIs than rounds: the first round is already the last
  c.Warmup(0, "Ada", 0);
  EXPECT_TRUE(c.IsLastTournamentRound());
}

TEST_F(CoreControllerTest, ReachingTheEndLaysTheRunOutTilesAndDefersTheWin) {
  FlatSection();
  SetFeature(ABFeatures::FEAT_FINAL_MOMENTUM, true);
  coreDef->finalMoment.prefab = Prefab<game::WinMultiplier>("WinMultiplierTile");
  game::FinalMomentZone near, far;
  near.maxZ = 10.0f;
  near.dz = 5.0f;
  near.multMin = 1;
  near.multMax = 2;
  near.maxDx = 2.0f;
  far.maxZ = 20.0f;
  far.dz = 2.0f;
  far.multMin = 2;
  far.multMax = 3;
  coreDef->finalMoment.zones = {near, far};
  // Looks exist for 1 and 2 only, while the far zone can also draw 3. A tile with that value gets
  // no Def and logs an error, which the checks below count.
  for (int m = 1; m <= 2; ++m) {
    game::FinalMultDef d;
    d.mult = m;
    d.scale = 1.0f + 0.1f * m;
    coreDef->finalMoment.multDef.push_back(d);
  }
  CoreController& c = BuildScene();
  c.Warmup(0, "Ada", 0);
  EXPECT_TRUE(PlayerCharacter().finalMomentum);
  c.StartCounter();
  c.Go();
  log_.Clear();
  PlayerFinishes();
  ASSERT_TRUE(c.CurrentSection()->FinalGenerator);
  std::vector<float> z;
  std::vector<int> index;
  std::size_t withoutLook = 0;
  for (auto* tile : c.CurrentSection()
                        ->FinalGenerator->gameObject()
                        .GetComponentsInChildren<game::WinMultiplier>()) {
    z.push_back(tile->transform().localPosition().z);
    index.push_back(tile->index);
    EXPECT_LE(std::abs(tile->transform().localPosition().x), 2.0f);
    EXPECT_GE(tile->multiplier, 1);
    EXPECT_LE(tile->multiplier, 3);
    if (tile->Def) {
      EXPECT_FLOAT_EQ(tile->scaleTransform->localScale().x, tile->Def->scale);
    } else {
      EXPECT_EQ(tile->multiplier, 3);
      ++withoutLook;
    }
  }
  // The near zone lays tiles at 0 and 5 and stops short of its end at 10. The far zone carries on
  // from there in steps of 2 up to 18, with none at 20, and the indexes run on across both.
  EXPECT_EQ(z, (std::vector<float>{0, 5, 10, 12, 14, 16, 18}));
  EXPECT_EQ(index, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(log_.Count(LogLevel::Error), withoutLook);
  if (withoutLook > 0) {
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "No FinalMultDef for multiplier 3"));
  }
  // The confirmation leaves the end to the run-out: no win yet.
  EXPECT_FALSE(PlayerCharacter().WinHandler->PendingWin);
  EXPECT_FALSE(PlayerCharacter().WinHandler->Won);
  EXPECT_EQ(State(), "started");
}

// The running section's nav mesh is brought up to date every navRebuildPeriod seconds of game
// time: a block of ground set down once is taken in by the next update (tiles rebuilt), and
// the update after that, finding nothing new, rebuilds none, one period later.
TEST_F(CoreControllerTest, TheNavMeshIsUpdatedEveryNavRebuildPeriod) {
  coreDef->navRebuildPeriod = 0.5f;  // a quarter of the shipped period
  // The loops below may take 360 frames, 6 seconds, so the course is long enough to keep the
  // player from finishing meanwhile.
  FlatSection(400.0f);
  CoreController& c = BuildScene();
  c.Warmup(0, "Ada", 0);
  c.StartCounter();
  c.Go();
  game::Section& section = *c.CurrentSection();
  ASSERT_TRUE(section.navMesh);
  // An update that found nothing to rebuild.
  for (int i = 0; i < 180 && section.navMesh->lastBuiltTileCount() != 0; ++i) Step();
  ASSERT_EQ(section.navMesh->lastBuiltTileCount(), 0);

  engine::GameObject& block =
      section.gameObject().scene().CreateGameObject("Block", &section.transform());
  block.SetLayer(engine::LayerMask::NameToLayer("Ground"));
  block.transform().SetLocalPosition(engine::Vector3(0.0f, 0.5f, 10.0f));
  block.AddComponent<engine::BoxCollider>().size = engine::Vector3(2.0f, 1.0f, 2.0f);

  std::vector<int> changes;  // frames where the count of rebuilt tiles changed
  int last = 0;
  // The count leaves 0 when the block is taken in and returns to 0 one update later. Those two
  // frames give the period, so the loop stops there; 180 frames leave room for six periods.
  for (int frame = 0; frame < 180 && changes.size() < 2; ++frame) {
    Step();
    const int built = section.navMesh->lastBuiltTileCount();
    if (built != last) changes.push_back(frame);
    last = built;
  }
  ASSERT_EQ(changes.size(), 2u) << "the block is taken in, then nothing is left to rebuild";
  EXPECT_NEAR(changes[1] - changes[0], 30, 1) << "0.5 s at 60 frames a second";
}
}  // namespace
