// The end-of-round screens on the real main scene (shipped content, a fresh save in a temporary
// folder, the stand-in video screens): the live ranking's order and visibility, the victory
// screen's two ways to take the coins (once), the decreasing multiplier, the best badge, the
// game-over screen's revive offer, the tournament round screen, the free-coins button, and
// the waits on the publisher SDK that must never hold a screen.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/AmbianceController.h"
#include "game/meta/AppController.h"
#include "game/meta/MetaDef.h"
#include "game/round/CoreController.h"
#include "game/round/RankData.h"
#include "game/round/RankingController.h"
#include "game/round/ScoreController.h"
#include "game/runners/Character.h"
#include "game/runners/Player.h"
#include "game/scene/MainInterface.h"
#include "game/scene/MainScene.h"
#include "game/services/Ads.h"
#include "game/services/LocalPublisherSdk.h"
#include "game/services/PublisherSdk.h"
#include "game/services/TextWrapper.h"
#include "game/ui/FreeCoinsRVButton.h"
#include "game/ui/UIAmbiancesProgression.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UIFakeVideoAd.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIIncrementableGauge.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIPause.h"
#include "game/ui/UIRankedPlayer.h"
#include "game/ui/UIRanking.h"
#include "game/ui/UIRootController.h"
#include "game/ui/UIRunnerLabels.h"
#include "game/ui/UITournamentRoundVictory.h"
#include "game/ui/UIUtil.h"
#include "game/ui/UIVictory.h"
#include "support/EngineFixture.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

using game::Character;

// An SDK that has videos but never answers: nothing it is asked for ever comes back.
class SilentSdk : public game::IPublisherSdk {
 public:
  std::string GetABTestCohort() override { return ""; }
  std::vector<std::string> GetABTestCohorts() override { return {}; }
  void SetABTestCohort(const std::string&) override {}
  void ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string&) override {
    pendingVideo = std::move(onComplete);
  }
  bool IsRewardedVideoAvailable() override { return true; }
  void ShowInterstitial(std::function<void()> onClosed, bool, const std::string&) override {
    pendingInterstitial = std::move(onClosed);
  }
  std::function<void(bool)> pendingVideo;
  std::function<void()> pendingInterstitial;
};

class EndScreensTest : public sbtest::EngineTest {
 protected:
  EndScreensTest() { engine::Application::SetPersistentDataPath(folder_.path()); }
  ~EndScreensTest() override {
    engine::Application::SetPersistentDataPath({});
    game::PublisherSdk::Install(nullptr);
    game::LocalPublisherSdk::Default().SetCohortOverride(std::nullopt);
    engine::Time::SetTimeScale(1.0f);
  }

  // `cohort` "A" has the decreasing multiplier, "B" the tournament.
  void Build(const char* cohort = "Control", bool meta = true) {
    engine::Screen::SetSize(540, 960);
    game::LocalPublisherSdk::Default().SetCohortOverride(std::string(cohort));
    game::RegisterTypes();
    game::LoadGameContent(engine_, SB_CONTENT_DIR);
    game::BuildMainScene(engine_, {.meta = meta});
    if (auto features = game::ABFeaturesController::Instance()) features->ClearCache();
    ui = game::BuildInterface(engine_);
    app = game::FindAppController(engine_);
    core = game::FindCoreController(engine_);
    ASSERT_EQ(app != nullptr, meta);
    Step(5);
  }
  void TearDown() override { engine::Screen::Reset(); }

  // Play pressed, the countdown run: the race is on.
  void StartRace() {
    app->Go();
    Step(120);
    ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
  }
  Character& Player() const { return *core->CurrentPlayer()->character; }
  // The player crosses the line first with `coins` and `score`; the round is won.
  void Win(int32_t coins, int64_t score) {
    core->scoreController->IncScore(score, nullptr, game::ScoreType::DEFAULT_SCORE);
    Player().WonCurrencies = coins;
    Player().Rank->Finish(engine::Time::time());
    Step();
    core->Win();
    Step();
  }
  game::UIFakeVideoAd& RewardedAd() {
    auto* provider = engine_.scene().FindObjectOfType<game::FakeAdsProvider>(true);
    return *dynamic_cast<game::UIFakeVideoAd*>(provider->fakeRewardedVideoAdObj.Get());
  }
  static bool Shown(const engine::Component& c) { return c.gameObject().activeSelf(); }
  static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
  bool AtMainMenu() const { return Shown(*ui.root->mainMenu) || Shown(*ui.root->mainMenu1stLevel); }
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  sbtest::TempFolder folder_;
  game::Interface ui;
  game::AppController* app = nullptr;
  game::CoreController* core = nullptr;
};

// ---- the live ranking ----

TEST_F(EndScreensTest, RankingShowsTheTopFinishersAndThePlayerWhereverItStands) {
  Build();
  game::UIRanking& ranking = *ui.victory->ranking;
  ui.victory->gameObject().SetActive(true);  // its slots move only while it is up
  const auto& runners = core->AllCharacters();
  ASSERT_GE(runners.size(), 5u) << "the shipped first level races at least four AIs";
  ranking.Setup(*core);
  ASSERT_EQ(ranking.playerSlots.size(), runners.size());
  auto slotOf = [&](const Character& c) -> game::UIRankedPlayer& {
    for (auto& s : ranking.playerSlots)
      if (s->Player() == &c) return *s;
    ADD_FAILURE() << "no slot for " << c.Name();
    return *ranking.playerSlots.front();
  };
  auto shown = [](const game::UIRankedPlayer& s) { return s.targetScale.x == 1.0f; };
  for (auto& s : ranking.playerSlots) EXPECT_FALSE(shown(*s)) << "nobody has finished yet";

  // Four AIs finish, then the player fifth; the sixth runner drops out.
  float t = 10.0f;
  for (std::size_t i = 1; i <= 4; ++i) runners[i]->Rank->Finish(t++);
  Player().Rank->Finish(t++);
  if (runners.size() > 5) runners[5]->Rank->Die(3.0f);
  Step();
  struct Case {
    const Character* runner;
    int rank;
    bool shown;
    float y;
  };
  const float d = ranking.deltaY;
  const Case cases[] = {{runners[1].Get(), 1, true, 0.0f},
                        {runners[2].Get(), 2, true, d},
                        {runners[3].Get(), 3, true, 2 * d},
                        {runners[4].Get(), 4, false, 3 * d},  // past maxSlots: hidden
                        {&Player(), 5, true, 3 * d}};         // the player's own always shows
  for (const Case& c : cases) {
    game::UIRankedPlayer& s = slotOf(*c.runner);
    EXPECT_EQ(s.Rank()->Rank, c.rank) << c.runner->Name();
    EXPECT_EQ(shown(s), c.shown) << "rank " << c.rank;
    EXPECT_FLOAT_EQ(s.targetPos.y, c.y) << "rank " << c.rank;
    EXPECT_EQ(Shown(s.crown), c.rank == 1) << "rank " << c.rank;
    EXPECT_EQ(s.rank->text(), game::UIUtil::AddOrdinal(c.rank));
  }
  EXPECT_EQ(ranking.playerSlots[4]->Player(), &Player()) << "slots in rank order";
  EXPECT_FLOAT_EQ(slotOf(Player()).rectTransform->sizeDelta().y, ranking.smallerSlotsHeight)
      << "the fifth slot is one of the smaller ones";
  if (runners.size() > 5) {
    game::UIRankedPlayer& dead = slotOf(*runners[5]);
    EXPECT_TRUE(Shown(engine::Ref<engine::GameObject>(&dead.deadIcon->gameObject())));
    EXPECT_FALSE(Shown(*dead.rank)) << "the dead icon takes the rank's place";
    EXPECT_FALSE(shown(dead)) << "out, but below the top places";
  }

  // More places on show: the list is laid out again on the next frame.
  ranking.maxSlots = 5;
  Step();
  EXPECT_TRUE(shown(slotOf(*runners[4])));
  EXPECT_FLOAT_EQ(slotOf(Player()).targetPos.y, 3 * d + ranking.smallerDeltaY);
  // Slots glide and grow to their targets, and land on them exactly.
  Step(120);
  game::UIRankedPlayer& fourth = slotOf(*runners[4]);
  EXPECT_FLOAT_EQ(fourth.transform().localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(fourth.rectTransform->anchoredPosition().y, 3 * d);
}

// The names over the runners fade out once the round is over, won or lost, so none shows
// through the end screen's ranking, and come back with the next warm-up.
TEST_F(EndScreensTest, RunnerLabelsFadeOutUnderTheEndScreensAndComeBackAtTheMenu) {
  Build();
  auto* labels = engine_.scene().FindObjectOfType<game::UIRunnerLabels>();
  ASSERT_NE(labels, nullptr);
  auto alpha = [&] {
    auto* group = labels->GetComponent<engine::CanvasGroup>();
    return group != nullptr ? group->alpha : 1.0f;
  };
  StartRace();
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  Win(50, 1);
  StepSeconds(game::UIRunnerLabels::kFadeSeconds + 0.05f);
  EXPECT_FLOAT_EQ(alpha(), 0.0f) << "under the victory screen";
  app->Quit();
  StepSeconds(game::UIRunnerLabels::kFadeSeconds + 0.05f);
  EXPECT_FLOAT_EQ(alpha(), 1.0f) << "back over the runners at the menu";
  StartRace();
  Player().Die();
  StepSeconds(game::UIRunnerLabels::kFadeSeconds + 0.05f);
  EXPECT_FLOAT_EQ(alpha(), 0.0f) << "under the game-over screen, on real time";
}

TEST_F(EndScreensTest, ATournamentShowsEveryoneWithBadgesExceptInTheLastRound) {
  Build("B");
  game::UIRanking& ranking = *ui.tournamentRoundVictory->ranking;
  ranking.Setup(*core);
  Step();
  ASSERT_FALSE(core->IsLastTournamentRound());
  int qualified = 0;
  for (auto& s : ranking.playerSlots) {
    EXPECT_EQ(s->targetScale.x, 1.0f) << "every runner shows from the start";
    EXPECT_NE(Shown(s->qualified), Shown(s->disqualified)) << "one badge each";
    EXPECT_FALSE(s->coins->gameObject().activeSelf()) << "the badge takes the coins' place";
    if (Shown(s->qualified)) ++qualified;
  }
  EXPECT_GT(qualified, 0);
  EXPECT_LT(qualified, static_cast<int>(ranking.playerSlots.size()));
  core->rankingController->CurrentTournamentRound = 2;  // the last of three
  ranking.Refresh();
  for (auto& s : ranking.playerSlots) {
    EXPECT_FALSE(Shown(s->qualified) || Shown(s->disqualified)) << "no badge in the last round";
  }
}

TEST_F(EndScreensTest, ANewWarmUpEmptiesTheRankingAndNoFrameLogsAnError) {
  Build();
  StartRace();
  Win(80, 3);
  ASSERT_TRUE(Shown(*ui.victory));
  game::UIRanking& ranking = *ui.victory->ranking;
  ASSERT_FALSE(ranking.playerSlots.empty());
  engine::LogCapture log;
  app->Quit();  // the next level warms up: the old runners are released
  Step(30);
  EXPECT_TRUE(ranking.playerSlots.empty());
  EXPECT_EQ(ranking.slotsCont->children().size(), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  // Set up again on the new round, it shows the new runners.
  ranking.Setup(*core);
  EXPECT_EQ(ranking.playerSlots.size(), core->AllCharacters().size());
}

// ---- the victory screen ----

TEST_F(EndScreensTest, VictoryCountsTheScoreUpAndCollectingPaysOnceThenGoesBackToTheMenu) {
  Build();
  StartRace();
  const int64_t before = app->GetCurrencies();
  Win(80, 7);
  game::UIVictory& v = *ui.victory;
  ASSERT_TRUE(Shown(v));
  EXPECT_LT(v.scoreCounter->currentValue(), 7) << "counting up from 0";
  EXPECT_EQ(v.levelCounter->currentValue(), 1) << "the level just cleared";
  EXPECT_EQ(v.collectCurrencies->currentValue(), 80);
  EXPECT_TRUE(Shown(v.collectMultButton)) << "the stand-in video is available";
  EXPECT_EQ(v.collectMultCurrencies->currentValue(), 240) << "x3 of the shipped definition";
  EXPECT_EQ(v.collectMultiplier->currentValue(), 3);
  StepSeconds(1.0f);
  EXPECT_EQ(v.scoreCounter->currentValue(), 7);

  v.CollectAndContinue();
  v.CollectAndContinue();
  v.MultiplyCollectAndContinue();
  EXPECT_FALSE(RewardedAd().Pending()) << "no video once the coins are taken";
  EXPECT_EQ(app->GetCurrencies(), before + 80) << "credited once";
  EXPECT_FALSE(Shown(v.collectButton));
  EXPECT_FALSE(Shown(v.collectMultButton));
  StepSeconds(v.collectDuration - 0.1f);
  EXPECT_FALSE(AtMainMenu()) << "the coins are still flying";
  StepSeconds(0.3f);
  EXPECT_TRUE(AtMainMenu());
  EXPECT_EQ(app->GetCurrencies(), before + 80);
}

// The victory screen's ambiance bar grows by the level just won; its "new world" badge shows
// only when the next level opens the next ambiance.
TEST_F(EndScreensTest, VictoryGrowsTheAmbianceBarAndMarksTheLastLevelOfAnAmbiance) {
  Build();
  auto ambiance = game::AmbianceController::Instance();
  ASSERT_TRUE(ambiance);
  ASSERT_EQ(ambiance->changeAmbianceSectionCount, 3);
  StartRace();
  Win(10, 1);
  game::UIVictory& v = *ui.victory;
  ASSERT_TRUE(v.ambianceProgression);
  EXPECT_FLOAT_EQ(v.ambianceProgression->progression->targetValue, 1.0f / 3.0f);
  EXPECT_FALSE(Shown(v.ambianceProgression->unlockObject));
  EXPECT_EQ(v.ambianceProgression->levelStart->text(), "1");
  EXPECT_EQ(v.ambianceProgression->levelEnd->text(), "4");
  // With one level per ambiance, every won level opens the next one.
  ambiance->changeAmbianceSectionCount = 1;
  v.Show();
  EXPECT_FLOAT_EQ(v.ambianceProgression->progression->targetValue, 1.0f);
  EXPECT_TRUE(Shown(v.ambianceProgression->unlockObject));
}

TEST_F(EndScreensTest, MultiplyingPaysOnlyForAWatchedVideoAndOnlyOnce) {
  Build();
  StartRace();
  const int64_t before = app->GetCurrencies();
  Win(50, 2);
  game::UIVictory& v = *ui.victory;
  game::UIFakeVideoAd& ad = RewardedAd();
  // Not watched: nothing changes.
  v.MultiplyCollectAndContinue();
  ASSERT_TRUE(ad.Pending());
  ad.canSkip = true;
  ad.Skip();
  EXPECT_EQ(app->GetCurrencies(), before);
  EXPECT_TRUE(Shown(v.collectButton));
  EXPECT_TRUE(Shown(v.collectMultButton));
  // Watched: three times the coins, no interstitial, back to the menu.
  v.MultiplyCollectAndContinue();
  v.MultiplyCollectAndContinue();  // one video at a time
  ad.Finish();
  ad.Finish();
  v.CollectAndContinue();
  EXPECT_EQ(app->GetCurrencies(), before + 150);
  EXPECT_FALSE(Shown(v.collectButton));
  StepSeconds(v.collectDuration + 0.1f);
  EXPECT_TRUE(AtMainMenu());
  EXPECT_EQ(app->GetCurrencies(), before + 150);
}

TEST_F(EndScreensTest, TheDecreasingOfferDropsEachStepAndPaysTheMultiplierOfTheTap) {
  Build("A");
  StartRace();
  core->currencies().Def.decrementMultMax = 5;
  core->currencies().Def.decrementMultDt = 1.0f;
  const int64_t before = app->GetCurrencies();
  Win(10, 1);
  game::UIVictory& v = *ui.victory;
  std::vector<int64_t> seen;
  for (int f = 0; f < 60 * 5; ++f) {
    if (!Shown(v.collectMultButton)) break;
    if (seen.empty() || seen.back() != v.currentMult) seen.push_back(v.currentMult);
    Step();
  }
  EXPECT_EQ(seen, (std::vector<int64_t>{5, 4, 3, 2}));
  EXPECT_FALSE(Shown(v.collectMultButton)) << "gone when it would reach x1";
  EXPECT_EQ(v.collectMultiplier->targetValue, 2);
  v.MultiplyCollectAndContinue();
  EXPECT_FALSE(RewardedAd().Pending()) << "the offer ran out";

  // Another round, tapped while x3 shows.
  v.CollectAndContinue();
  StepSeconds(v.collectDuration + 0.2f);
  const int64_t afterFirst = app->GetCurrencies();
  EXPECT_EQ(afterFirst, before + 10);
  StartRace();
  core->currencies().Def.decrementMultMax = 5;
  core->currencies().Def.decrementMultDt = 1.0f;
  Win(10, 1);
  StepSeconds(2.5f);
  ASSERT_EQ(v.currentMult, 3);
  v.MultiplyCollectAndContinue();
  StepSeconds(1.0f);  // the offer goes on dropping while the video plays
  RewardedAd().Finish();
  EXPECT_EQ(app->GetCurrencies(), afterFirst + 30);
}

TEST_F(EndScreensTest, AnOfferStartingBelowTwoHidesTheMultiplyButtonAtOnce) {
  Build("A");
  StartRace();
  core->currencies().Def.decrementMultMax = 1;
  Win(10, 1);
  EXPECT_FALSE(Shown(ui.victory->collectMultButton));
  EXPECT_TRUE(Shown(ui.victory->collectButton));
}

TEST_F(EndScreensTest, TheBestBadgeShowsOnlyWhenThisRoundStoredANewBest) {
  Build();
  StartRace();
  Win(10, 4);  // a fresh save: 4 is a new best
  EXPECT_EQ(app->GetBestScore(), 4);
  EXPECT_TRUE(Shown(ui.victory->best));
  ui.victory->CollectAndContinue();
  StepSeconds(ui.victory->collectDuration + 0.2f);
  ASSERT_TRUE(AtMainMenu());
  StartRace();
  Win(10, 4);  // equal to the stored best: nothing new was stored
  EXPECT_EQ(app->GetBestScore(), 4);
  EXPECT_FALSE(Shown(ui.victory->best));
}

TEST_F(EndScreensTest, AScreenWaitingOnTheSdkIsFreedByTheTimeoutAndLateAnswersAreDropped) {
  Build();
  SilentSdk sdk;
  game::PublisherSdk::Install(&sdk);
  StartRace();
  const int64_t before = app->GetCurrencies();
  Win(20, 1);
  game::UIVictory& v = *ui.victory;
  v.videoTimeout = 2.0f;
  v.interstitialTimeout = 1.0f;
  v.MultiplyCollectAndContinue();
  ASSERT_TRUE(v.waitingForVideo());
  StepSeconds(v.videoTimeout + 0.1f);
  EXPECT_FALSE(v.waitingForVideo()) << "the wait closed by itself";
  ASSERT_TRUE(sdk.pendingVideo);
  sdk.pendingVideo(true);  // too late: no reward
  EXPECT_EQ(app->GetCurrencies(), before);
  v.CollectAndContinue();
  StepSeconds(v.collectDuration + 0.1f);
  ASSERT_TRUE(v.waitingForInterstitial());
  EXPECT_FALSE(AtMainMenu());
  StepSeconds(v.interstitialTimeout + 0.1f);
  EXPECT_TRUE(AtMainMenu()) << "the interstitial never answered; the screen went on";
  sdk.pendingInterstitial();  // a late close changes nothing
  Step(2);
  EXPECT_TRUE(AtMainMenu());
  EXPECT_EQ(app->GetCurrencies(), before + 20);
}

// Back to the menu the level is built again at once: the end screen leaving is gone in that
// same frame, never drawn over the new course, while the menu fades in.
TEST_F(EndScreensTest, BackAtTheMenuTheEndScreenIsGoneOnTheFrameTheLevelIsRebuilt) {
  Build();
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "victory" : "game over");
    StartRace();
    if (won) {
      Win(10, 1);
    } else {
      Player().Die();
      Step();
    }
    game::UIMenu& screen = won ? static_cast<game::UIMenu&>(*ui.victory) : *ui.gameOver;
    StepSeconds(0.5f);
    ASSERT_TRUE(Shown(screen));
    app->Quit();
    EXPECT_FALSE(Shown(screen));
    EXPECT_TRUE(AtMainMenu());
    Step(30);
  }
}

// ---- the game-over screen ----

TEST_F(EndScreensTest, GameOverOffersAReviveInSlowMotionOnARealTimeTimer) {
  Build();
  StartRace();
  Player().Die();
  Step();
  game::UIGameOver& g = *ui.gameOver;
  ASSERT_TRUE(Shown(g));
  EXPECT_TRUE(g.offering());
  EXPECT_FALSE(Shown(g.retryCont));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), game::UIGameOver::kSlowMotion);
  StepSeconds(g.duration / 2);
  EXPECT_NEAR(g.respawnGauge->CurrentValue(), 0.5f, 0.05f) << "real time, not the slowed clock";
  StepSeconds(g.duration / 2 + 0.1f);
  EXPECT_FALSE(g.offering());
  EXPECT_TRUE(Shown(g.retryCont));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

// Minimised with the offer up: its timer stands still while the game is paused and while
// Resume counts down, and runs on from where it stood once play is back.
TEST_F(EndScreensTest, TheReviveOfferWaitsWhileTheGameIsPaused) {
  Build();
  StartRace();
  Player().Die();
  Step();
  game::UIGameOver& g = *ui.gameOver;
  ASSERT_TRUE(g.offering());
  StepSeconds(g.duration / 2);
  engine_.SetPaused(true);
  StepSeconds(g.duration * 2);
  engine_.SetPaused(false);
  ASSERT_NE(ui.pause, nullptr);
  ui.pause->ResumeClicked();
  for (int i = 0; i < 60 * 5 && engine::Time::paused(); ++i) Step();  // the resume countdown
  ASSERT_FALSE(engine::Time::paused());
  EXPECT_TRUE(g.offering()) << "the pause ate the offer's time";
  EXPECT_NEAR(g.respawnGauge->CurrentValue(), 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), game::UIGameOver::kSlowMotion)
      << "the slow motion comes back with play";
  StepSeconds(g.duration / 2 + 0.1f);
  EXPECT_FALSE(g.offering());
  EXPECT_TRUE(Shown(g.retryCont));
}

TEST_F(EndScreensTest, AWatchedVideoRevivesTheRunnerAndTheRoundGoesOn) {
  Build();
  StartRace();
  Player().Die();
  Step();
  game::UIGameOver& g = *ui.gameOver;
  g.Respawn();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "the video plays at normal world speed";
  RewardedAd().canSkip = true;
  RewardedAd().Skip();
  EXPECT_TRUE(g.offering()) << "not watched: the offer stays";
  EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_GAME_OVER);
  g.Respawn();
  RewardedAd().Finish();
  Step(20);  // past the screen's hide animation
  EXPECT_TRUE(core->RespawnDone());
  EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
  EXPECT_FALSE(Player().Dead());
  EXPECT_TRUE(Shown(*ui.coreGame));
  EXPECT_FALSE(Shown(g));
  const float z = Player().transform().position().z;
  Step(60);
  EXPECT_NE(Player().transform().position().z, z) << "running again";
  // A second loss in the same round: no offer, no slow motion.
  Player().Die();
  Step();
  EXPECT_TRUE(Shown(g));
  EXPECT_FALSE(g.offering());
  EXPECT_TRUE(Shown(g.retryCont));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(EndScreensTest, DecliningKeepsTheSlowMotionUntilQuitWhichPreparesTheSameLevel) {
  Build();
  StartRace();
  const int64_t level = core->CurrentLevelIdx();
  const int32_t seed = core->CurrentSeed;
  Player().Die();
  Step();
  game::UIGameOver& g = *ui.gameOver;
  g.NoThanks();
  EXPECT_FALSE(g.offering());
  EXPECT_TRUE(Shown(g.retryCont));
  Step(10);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), game::UIGameOver::kSlowMotion);
  g.Quit();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  Step(20);
  EXPECT_TRUE(AtMainMenu());
  EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WARMUP);
  EXPECT_EQ(core->CurrentLevelIdx(), level);
  EXPECT_EQ(core->CurrentSeed, seed) << "the same course again";
  g.Respawn();  // the screen has gone: a tap that comes late revives nothing
  EXPECT_FALSE(RewardedAd().Pending());
}

TEST_F(EndScreensTest, WithoutTheMetaGameTryAgainReplaysTheRound) {
  Build("Control", /*meta=*/false);  // a look at one level: no menu, no videos
  ASSERT_TRUE(game::StartHeadlessRound(engine_, 0, 5, /*countdown=*/false));
  Step(120);
  Player().Die();
  Step();
  game::UIGameOver& g = *ui.gameOver;
  ASSERT_TRUE(Shown(g));
  EXPECT_FALSE(g.offering()) << "no video to offer";
  g.Quit();
  Step(20);
  EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WARMUP_COUNTER);
  EXPECT_FALSE(Player().Dead());
  EXPECT_TRUE(Shown(*ui.coreGame));
}

// ---- the tournament round screen ----

TEST_F(EndScreensTest, ATournamentRoundShowsItsNumberAndContinueStartsTheNextRound) {
  Build("B");
  StartRace();
  Player().Rank->Finish(engine::Time::time());
  Step();
  core->onTournamentRoundWon.Invoke();
  game::UITournamentRoundVictory& t = *ui.tournamentRoundVictory;
  ASSERT_TRUE(Shown(t));
  EXPECT_FALSE(Shown(*ui.victory));
  EXPECT_EQ(t.roundNumber->text(), "1/3");
  EXPECT_EQ(t.rank->text(), "1st");
  EXPECT_EQ(t.ranking->playerSlots.size(), core->AllCharacters().size());
  t.Continue();
  t.Continue();
  Step(20);
  EXPECT_EQ(core->CurrentTournamentRound(), 1);
  EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WARMUP_COUNTER);
  EXPECT_TRUE(Shown(*ui.coreGame));
  EXPECT_FALSE(Shown(t));
}

// ---- the free-coins button ----

TEST_F(EndScreensTest, FreeCoinsComeOnlyForAVideoWatchedToTheEnd) {
  Build();
  engine::GameObject& go = engine_.scene().CreateGameObject("FreeCoins");
  auto& button = go.AddComponent<game::FreeCoinsRVButton>();
  button.Setup(app);
  ASSERT_TRUE(button.CanShow());
  const int32_t amount = app->metaDef->freeCoinsRv;
  ASSERT_GT(amount, 0);
  const int64_t before = app->GetCurrencies();
  game::UIFakeVideoAd& ad = RewardedAd();
  button.OnClick();
  ad.canSkip = true;
  ad.Skip();
  EXPECT_EQ(app->GetCurrencies(), before) << "skipped: no coins";
  button.OnClick();
  button.OnClick();  // one request at a time
  ad.Finish();
  ad.Finish();
  EXPECT_EQ(app->GetCurrencies(), before + amount);
  game::PublisherSdk::Install(nullptr);
}

}  // namespace
