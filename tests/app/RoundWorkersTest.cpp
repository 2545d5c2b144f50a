// Rounds played in worker processes: handed on in their order whatever order they end in, a
// round a worker can't play or a worker that dies stops the run with the right code, and
// `sim --jobs N` prints what `--jobs 1` prints.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/Cli.h"
#include "app/RoundWorkers.h"

namespace {

using stackbridge::PlayedRound;
using stackbridge::PlayRoundsInWorkers;
using stackbridge::RoundFailure;

// Entry k of order, texts and ended belongs to the same handed-on round, since one callback fills
// all three.
struct WorkersRun {
  int code = -1;
  std::vector<int32_t> order;
  std::vector<std::string> texts;
  std::vector<bool> ended;
  int32_t lastProgress = 0;
  std::string error;
};

// Both callbacks write to run in the test's own process. What play changes in memory stays in the
// worker, so a test learns about a round only through the PlayedRound or RoundFailure that play
// returns.
WorkersRun Play(int32_t rounds, int32_t jobs,
         const std::function<std::variant<PlayedRound, RoundFailure>(int32_t)>& play) {
  WorkersRun run;
  run.code = PlayRoundsInWorkers(
      {.rounds = rounds, .jobs = jobs}, play,
      [&](int32_t i, const PlayedRound& r) {
        run.order.push_back(i);
        run.texts.push_back(r.text);
        run.ended.push_back(r.ended);
      },
      [&](int32_t done) { run.lastProgress = done; }, run.error);
  return run;
}

TEST(RoundWorkersTest, RoundsComeBackInTheirOrderWhateverOrderTheyEndIn) {
  struct Case {
    int32_t rounds, jobs;
  };
  // More rounds than workers, more workers than rounds, and a single round.
  for (const Case c : {Case{9, 4}, Case{3, 8}, Case{1, 2}}) {
    SCOPED_TRACE(std::to_string(c.rounds) + " rounds, " + std::to_string(c.jobs) + " jobs");
    // With 9 rounds, round 0 sleeps 36 ms and round 8 sleeps 4 ms.
    const WorkersRun run = Play(c.rounds, c.jobs, [&](int32_t i) -> std::variant<PlayedRound, RoundFailure> {
      // The first rounds are the slowest, so later ones end first; each text takes several
      // reads of the pipe and says which process played it.
      std::this_thread::sleep_for(std::chrono::milliseconds(4 * (c.rounds - i)));
      // A different filler letter for each round makes the text fail the check below if pieces of
      // two rounds are mixed.
      return PlayedRound{"round " + std::to_string(i) + " by " + std::to_string(::getpid()) +
                             std::string(100000, static_cast<char>('a' + i % 26)),
                         i % 3 != 0};
    });
    ASSERT_EQ(run.code, 0) << run.error;
    // Ends the test here if a round is missing, because the loop indexes all three vectors up to
    // c.rounds.
    ASSERT_EQ(run.order.size(), static_cast<size_t>(c.rounds));
    for (int32_t i = 0; i < c.rounds; ++i) {
      EXPECT_EQ(run.order[i], i);
      EXPECT_EQ(run.texts[i].rfind("round " + std::to_string(i) + " by ", 0), 0u);
      EXPECT_TRUE(run.texts[i].ends_with(std::string(100000, static_cast<char>('a' + i % 26))));
      EXPECT_EQ(run.texts[i].find(" by " + std::to_string(::getpid())), std::string::npos)
          << "played in the parent";
      // False for rounds 0, 3 and 6, so both values of the flag have to make the trip.
      EXPECT_EQ(run.ended[i], i % 3 != 0);
    }
    EXPECT_EQ(run.lastProgress, c.rounds);
  }
}

TEST(RoundWorkersTest, ARoundThatCantBePlayedStopsTheRunWithItsCode) {
  const WorkersRun run = Play(6, 3, [](int32_t i) -> std::variant<PlayedRound, RoundFailure> {
    if (i == 2) return RoundFailure{2};
    return PlayedRound{"ok", true};
  });
  EXPECT_EQ(run.code, 2);
  // How many rounds are handed on before the stop depends on timing, so the test asks only for
  // fewer than six, starting at 0 without a gap.
  EXPECT_LT(run.order.size(), 6u);
  for (size_t i = 0; i < run.order.size(); ++i) EXPECT_EQ(run.order[i], static_cast<int32_t>(i));
}

TEST(RoundWorkersTest, AWorkerThatDiesIsReportedAndTheMissingRoundNamed) {
  const WorkersRun run = Play(4, 2, [](int32_t i) -> std::variant<PlayedRound, RoundFailure> {
    // SIGKILL can't be caught, so the worker has no chance to report anything itself.
    if (i == 1) std::raise(SIGKILL);
    return PlayedRound{"ok", true};
  });
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.error.find("was ended by signal 9"), std::string::npos) << run.error;
  // Messages count rounds from 1: index 1 is "round 2".
  EXPECT_NE(run.error.find("round 2 of 4 was not played"), std::string::npos) << run.error;
  ASSERT_GE(run.order.size(), 1u);
  EXPECT_EQ(run.order.size(), 1u) << "nothing after the lost round is handed on";
}

std::string SimOutput(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"stackbridge", "--content", SB_CONTENT_DIR, "sim", "--level",
                                   "0", "--seed", "7", "--rounds", "2", "--json"};
  args.insert(args.end(), extra.begin(), extra.end());
  testing::internal::CaptureStdout();
  const int code = stackbridge::RunCli(args);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  return out;
}

TEST(RoundWorkersTest, SimWithJobsPrintsWhatOneProcessPrints) {
  const std::string serial = SimOutput({"--jobs", "1"});
  // Seed 7 and two rounds give seeds 7 and 8. Finding the 8 shows that the second round was
  // printed, so the comparison below isn't between two outputs that both lack it.
  ASSERT_NE(serial.find("\"seed\": 8"), std::string::npos) << serial;
  EXPECT_EQ(SimOutput({"--jobs", "2"}), serial);
}

}  // namespace
