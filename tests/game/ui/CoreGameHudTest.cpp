// The in-round HUD on a real round: the countdown's steps and its three openings, the rank
// ordinals, the tournament round, the plank popup over the stack and the knock-out message.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/Text.h"
#include "game/round/RankingController.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/PlatformInInventory.h"
#include "game/runners/PlatformInventory.h"
#include "game/runners/PlatformPickup.h"
#include "game/runners/SwerveRotate.h"
#include "game/scene/MainInterface.h"
#include "game/services/LocaleDef.h"
#include "game/services/LocalesList.h"
#include "game/services/LocalizationManager.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UIAlignToWorldTarget.h"
#include "game/ui/UICoins.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIUtil.h"
#include "tests/game/round/RoundTestFixture.h"
#include "tests/game/ui/LocalizationFixture.h"

namespace {

using game::UICoreGame;

// Puts the real interface on a real round. A test first calls Hud, which builds both and sets made
// and hud, and then usually StartCountdown; the other helpers read through hud or core and must
// not be used before that.
class CoreGameHudTest : public sbtest::RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    engine::Screen::SetSize(1080, 1920);
    engine::SpriteFactory::AddDefaultSprites(assets());
    // English is the only locale, so the texts the tests expect do not depend on the machine's
    // language.
    game::LocaleDef& english = sbtest::AddLocaleDef(assets(), "en", engine::SystemLanguage::English,
                                                    {{"go", "GO !"},
                                                     {"level", "Level {0}"},
                                                     {"you_killed", "You knocked out {0}!"},
                                                     {"rank_1", "1st"},
                                                     {"rank_2", "2nd"},
                                                     {"rank_3", "3rd"},
                                                     {"rank_x", "{0}th"},
                                                     {"rank_end_with_1", "{0}st"},
                                                     {"rank_end_with_2", "{0}nd"},
                                                     {"rank_end_with_3", "{0}rd"},
                                                     {"rank_mod_100__11_12_13", "{0}th"}});
    sbtest::AddLocalization(assets(), scene(), {&english}, engine::SystemLanguage::English);
  }
  void TearDown() override { engine::Screen::Reset(); }

  // The order matters: the section must exist before the scene is built from it, and the interface
  // is made on the finished scene. Warmup comes last, with the round still waiting for its
  // countdown.
  UICoreGame& Hud(float length = 60.0f) {
    AddSection("Flat", 1, length, {Piece("ground", 0, length)});
    BuildScene();
    made = game::BuildInterface(engine_);
    hud = made.coreGame;
    core->Warmup(0, "Ada", 0);
    return *hud;
  }
  // Starts the countdown as the root controller does on onGameStarted.
  void StartCountdown() {
    core->StartCounter();
    hud->Show();
  }
  std::string Timer() const { return hud->warmupTimer->text(); }
  bool TimerShown() const { return hud->warmupTimer->gameObject().activeSelf(); }
  bool Started() const { return core->GameStateMachine.CurrentState() == &core->GS_STARTED; }
  game::Character& Player() const { return *core->CurrentPlayer()->character; }

  // The countdown's texts as they change: (seconds since the start, text).
  std::vector<std::pair<float, std::string>> Run(float seconds, float* startedAt = nullptr) {
    std::vector<std::pair<float, std::string>> seen;
    const int frames = static_cast<int>(seconds * 60.0f);
    for (int f = 0; f <= frames; ++f) {
      const std::string shown = TimerShown() ? Timer() : "";
      if (seen.empty() || seen.back().second != shown) seen.emplace_back(f / 60.0f, shown);
      if (startedAt != nullptr && *startedAt < 0 && Started()) *startedAt = f / 60.0f;
      Step();
    }
    return seen;
  }

  game::Interface made;
  UICoreGame* hud = nullptr;
};

TEST_F(CoreGameHudTest, FirstRoundCountsThreeTwoOneGoAndTheRaceStartsAtGo) {
  Hud();
  StartCountdown();
  EXPECT_TRUE(hud->tuto->activeSelf());
  EXPECT_FALSE(hud->rankingControl->gameObject().activeSelf());
  float startedAt = -1.0f;
  // The countdown takes 3 x 0.5 s for the numbers and 1 s for "GO !", so 2.6 s runs just past its
  // end at 2.5 s and catches the timer being hidden.
  const auto seen = Run(2.6f, &startedAt);
  ASSERT_EQ(seen.size(), 5u);
  const std::pair<float, const char*> expected[] = {
      {0.0f, "3"}, {0.5f, "2"}, {1.0f, "1"}, {1.5f, "GO !"}, {2.5f, ""}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].second, expected[i].second);
    // Times are multiples of a frame, so a change may be seen one frame early or late; one and a
    // half frames, 25 ms, allows that and no more.
    EXPECT_NEAR(seen[i].first, expected[i].first, 1.5f / 60.0f) << expected[i].second;
  }
  EXPECT_NEAR(startedAt, 1.5f, 1.5f / 60.0f) << "Go() at \"GO !\"";
  EXPECT_TRUE(hud->rankingControl->gameObject().activeSelf()) << "the end step shows the rank";
  EXPECT_FALSE(hud->tuto->activeSelf());
  EXPECT_FALSE(hud->roundContainer->activeSelf()) << "not a tournament";
  EXPECT_EQ(hud->level->currentValue(), 1) << "level 0 shows as 1";
  // The expected text is built from the current rank, because the runners have been racing for
  // about a second and their order is not fixed here.
  const std::string rank = game::UIUtil::AddOrdinal(core->GetPlayerRank());
  EXPECT_EQ(hud->rankingControl->GetComponent<engine::Text>()->text(), rank) << "on screen";
  EXPECT_EQ(hud->level->text->GetComponent<engine::Text>()->text(), "Level 1");
}

TEST_F(CoreGameHudTest, AfterAReviveTheRaceResumesAtOnceWithNoCountdown) {
  Hud();
  StartCountdown();
  // 180 frames are 3 s, past the 2.5 s countdown, so the race is on before the revive.
  Step(180);
  core->Respawn();
  hud->Show();
  EXPECT_TRUE(Started());
  const auto seen = Run(1.2f);
  // A single entry means the timer text never changed during the 1.2 s, so not even a one-frame
  // flash of a number goes unnoticed.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].second, "") << "no countdown is ever shown";
  EXPECT_TRUE(hud->rankingControl->gameObject().activeSelf());
  EXPECT_FALSE(hud->tuto->activeSelf());
}

TEST_F(CoreGameHudTest, LaterTournamentRoundWaitsForThePlayerToSteerThenCounts) {
  SetFeature("Tournament", true);
  Hud();
  // The round index counts from 0, so 1 shows as "2/3". It is set after Hud, which creates the
  // controller, and before StartCountdown, where the HUD chooses its opening.
  core->rankingController->CurrentTournamentRound = 1;
  StartCountdown();
  EXPECT_EQ(hud->roundNumbers[0]->text(), "2/3");
  EXPECT_TRUE(hud->roundContainer->activeSelf());
  // Makes sure the player is not steering. During the 60 frames below, 1 s, a countdown that did
  // not wait would already have reached "1".
  Player().swerve->Stop(false);
  Step(60);
  EXPECT_FALSE(TimerShown()) << "waiting for the player";
  EXPECT_TRUE(hud->tuto->activeSelf());
  EXPECT_FALSE(Started());
  // A turn by nothing still counts as steering; it is the act that is waited for, not the amount.
  Player().swerve->Rotate(0.0f);
  float startedAt = -1.0f;
  auto seen = Run(2.6f, &startedAt);
  // The hidden timer takes the first entry, which moves "3" to index 1 and "GO !" to index 4. The
  // final "" comes near the end of the run, so it is not required.
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(seen[0].second, "") << "until the frame that sees the steering";
  EXPECT_EQ(seen[1].second, "3");
  EXPECT_EQ(seen[4].second, "GO !");
  // One frame more of tolerance than in the first round, since the countdown begins only on the
  // frame that sees the steering.
  EXPECT_NEAR(startedAt, 1.5f, 2.5f / 60.0f);
  EXPECT_FALSE(hud->rankingControl->gameObject().activeSelf())
      << "in a tournament the plain rank stays hidden";
}

TEST_F(CoreGameHudTest, FirstTournamentRoundShowsOneOfThree) {
  SetFeature("Tournament", true);
  Hud();
  StartCountdown();
  EXPECT_EQ(hud->roundNumbers[0]->text(), "1/3");
  // 170 frames, about 2.8 s, go past the end step, which shows the plain rank outside a
  // tournament.
  Step(170);
  EXPECT_FALSE(hud->rankingControl->gameObject().activeSelf());
}

TEST_F(CoreGameHudTest, QuickPickupsShareOnePopupOverTheStackALaterOneStartsAgain) {
  Hud();
  StartCountdown();
  hud->reuseSizeUpDelay = 0.5f;
  // Only serves as the argument. The planks are added to the stack by hand, so the test controls
  // how many are carried when each pickup is reported.
  game::PlatformPickup& pickup =
      scene().CreateGameObject("Pickup").AddComponent<game::PlatformPickup>();
  game::PlatformInventory& stack = *Player().bridgeCreator->inventory;
  stack.Clear();
  hud->OnCatchPickup(pickup);
  ASSERT_TRUE(hud->alignToTarget);
  EXPECT_EQ(hud->alignToTarget->target.Get(), &Player().transform())
      << "no plank carried: the popup hangs over the runner";
  stack.Add();
  stack.Add();
  Step(6);  // 0.1 s
  // Comes 0.1 s after the first, within reuseSizeUpDelay of 0.5 s, so it raises the target of the
  // same popup to 2 instead of opening another.
  hud->OnCatchPickup(pickup);
  game::UIIncrementableCounter* first = hud->poppingSizeUp.Get();
  Step(30);
  EXPECT_EQ(first->targetValue, 2);
  // Plank indices start at 0, so with two planks carried the top one is index 1.
  EXPECT_EQ(hud->alignToTarget->target.Get(), &stack.GetPlateformIdx(1).transform());
  // Together with the 30 frames above this makes 1 s, twice the reuse delay, so the next pickup
  // must start again from 1.
  Step(30);  // 1 s after the second pickup
  hud->OnCatchPickup(pickup);
  EXPECT_EQ(hud->poppingSizeUp->targetValue, 1) << "a fresh popup";
  EXPECT_TRUE(hud->poppingSizeUp->gameObject().activeSelf());
  // Makes the stack much taller, so that the limit on the plank index and not the top of the stack
  // decides where the popup hangs.
  for (int i = 0; i < 20; ++i) stack.Add();
  hud->OnCatchPickup(pickup);
  EXPECT_EQ(hud->alignToTarget->target.Get(), &stack.GetPlateformIdx(hud->sizeUpMaxIdx).transform())
      << "never higher than plank sizeUpMaxIdx";
}

TEST_F(CoreGameHudTest, KnockOutShowsTheMessageWithTheNameAndTheNextShowClearsIt) {
  Hud();
  StartCountdown();
  game::Character& other = *core->AIs().at(0)->character;
  hud->OnKillOpponent(other);
  ASSERT_EQ(hud->spawnCont->children().size(), 1u);
  auto* message = hud->spawnCont->children()[0]->gameObject().GetComponent<game::TextWrapper>();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), "You knocked out " + other.Name() + "!");
  hud->Show();
  // The container is looked at one frame later, when the removal asked for by Show has taken
  // effect.
  Step();
  EXPECT_TRUE(hud->spawnCont->children().empty());
}

// A big win flies a few coins, not one per coin; they leave at a steady spacing, a second win
// queues behind the first, and a win of nothing flies nothing.
TEST_F(CoreGameHudTest, CoinsFlyCappedSpacedAndQueuedBehindEachOther) {
  Hud();
  game::UICoins& coins = *made.coins;
  coins.maxCoins = 10;
  coins.minPoppinCoinDT = 0.1f;
  coins.maxPoppingCoinGroupDuration = 0.5f;
  const float t0 = engine::Time::time();
  coins.OnWinCurrency(100, &Player().transform());
  // The win of 100 is cut to maxCoins, 10. The group may last 0.5 s, which gives 0.05 s per coin,
  // less than the usual 0.1 s, so the next free launch time is 0.5 s ahead.
  EXPECT_NEAR(coins.nextPoppingCoinMinTime - t0, 10 * 0.05f, 1e-4f) << "0.5 s over 10 coins";
  coins.OnWinCurrency(1, &Player().transform());
  // A single coin would have the whole 0.5 s to itself, so its spacing is held at 0.1 s; added to
  // the first group's 0.5 s that makes 0.6 s.
  EXPECT_NEAR(coins.nextPoppingCoinMinTime - t0, 10 * 0.05f + 0.1f, 1e-4f) << "queued behind";
  const float queued = coins.nextPoppingCoinMinTime;
  coins.OnWinCurrency(0, nullptr);
  EXPECT_EQ(coins.nextPoppingCoinMinTime, queued);
  // most counts all the coin objects in the container, active or not, and launched only the active
  // ones, that is, the coins in the air together.
  std::size_t most = 0, launched = 0;
  for (int f = 0; f < 120; ++f) {
    Step();
    most = std::max(most, coins.poppingCont->children().size());
    std::size_t flying = 0;
    for (engine::Transform* c : coins.poppingCont->children())
      flying += c->gameObject().activeSelf();
    launched = std::max(launched, flying);
  }
  EXPECT_EQ(most, 11u) << "10 for the big win, 1 for the small one, each a pooled object";
  EXPECT_GE(launched, 2u);
  // A coin that has arrived is switched off but stays in the container for reuse, so the active
  // children are counted here and not the size. The 120 frames, 2 s, leave time for the last
  // launch at about 0.6 s and its flight.
  std::size_t left = 0;
  for (engine::Transform* c : coins.poppingCont->children()) left += c->gameObject().activeSelf();
  EXPECT_EQ(left, 0u) << "every coin went back to its pool on arrival";
}

// The coin sounds: one when a group is launched (an empty one too), one per coin arriving.
TEST_F(CoreGameHudTest, CoinsSoundAsAGroupLeavesAndAsEachArrives) {
  Hud();
  game::UICoins& coins = *made.coins;
  // One channel of 3 x 48000 samples at 48 kHz lasts 3 s, longer than the 150 frames, 2.5 s,
  // stepped below. A sound is therefore still playing, and its object active, when it is counted.
  auto launch = engine::AudioClip::Create("launch", 1, 48000, std::vector<float>(3 * 48000, 0.1f));
  auto done = engine::AudioClip::Create("done", 1, 48000, std::vector<float>(3 * 48000, 0.1f));
  coins.collectCoinSFX.clip = launch.get();
  coins.collectCoinDoneSFX.clip = done.get();
  // Counts the active sound objects under the coins, which are named "SFX_" followed by the name
  // of the clip.
  auto playing = [&coins](const std::string& name) {
    int n = 0;
    for (engine::Transform* c : coins.transform().children()) {
      n += c->gameObject().activeSelf() && c->gameObject().name() == name;
    }
    return n;
  };
  coins.OnWinCurrency(0, nullptr);
  EXPECT_EQ(playing("SFX_launch"), 1) << "no coin, still the sound";
  coins.maxCoins = 3;
  coins.OnWinCurrency(3, &Player().transform());
  // The sound of the empty win is still playing, so this group's single launch sound makes two,
  // however many coins it has.
  EXPECT_EQ(playing("SFX_launch"), 2);
  EXPECT_EQ(playing("SFX_done"), 0);
  Step(150);
  EXPECT_EQ(playing("SFX_done"), 3) << "once per coin, as it arrives";
}

// The exact ranks 1 to 3 come first, then the remainder by 100, and only then the last digit. So
// 111 ends in 1 but leaves 11 and takes the exception, while 101 leaves 1 and takes
// "rank_end_with_1".
TEST(OrdinalTest, EveryRankTakesItsKey) {
  struct Case {
    std::vector<int64_t> ranks;
    const char* key;
  };
  const Case cases[] = {
      {{1}, "rank_1"},
      {{2}, "rank_2"},
      {{3}, "rank_3"},
      {{11, 12, 13, 111, 112, 113, 211}, "rank_mod_100__11_12_13"},
      {{21, 31, 101}, "rank_end_with_1"},
      {{22, 102}, "rank_end_with_2"},
      {{23}, "rank_end_with_3"},
      {{4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20, 100}, "rank_x"},
  };
  for (const Case& k : cases) {
    for (int64_t r : k.ranks) EXPECT_STREQ(game::UIUtil::OrdinalKey(r), k.key) << r;
  }
  // Zero and negative numbers have no ordinal and come back as plain digits. No localization is
  // set up in this test, so they must not need a text from it.
  EXPECT_EQ(game::UIUtil::AddOrdinal(0), "0");
  EXPECT_EQ(game::UIUtil::AddOrdinal(-2), "-2");
}

}  // namespace
