// The command line's numbers: each wrong one is refused before anything runs, with the range
// said in words.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/CliChecks.h"

namespace {

using stackbridge::CheckDecimal;
using stackbridge::CheckWholeNumber;

TEST(CliChecksTest, WholeNumbersOutsideTheirRangeOrNotNumbersAreNamed) {
  // With this maximum the message says "0 or more" instead of printing a huge upper bound, as the
  // "-1" levels row shows.
  constexpr int64_t kNoMax = std::numeric_limits<int64_t>::max();
  // Both ends of a range are accepted, as the rows for 1 and 1000000 show. Text that is no whole
  // number is quoted in the message, while a number outside the range stands bare. The 23 nines do
  // not fit in 64 bits, yet must be called out of range, not "not a number".
  const struct {
    const char* text;
    int64_t min, max;
    const char* what;
    std::string message;  // "" when accepted
  } cases[] = {
      {"1", 1, 1000000, "rounds", ""},
      {"1000000", 1, 1000000, "rounds", ""},
      {"0", 1, 1000000, "rounds", "0 is out of range: rounds are a whole number from 1 to 1000000"},
      {"abc", 1, 1000000, "rounds",
       "'abc' is not a number: rounds are a whole number from 1 to 1000000"},
      {"", 1, 1000000, "rounds", "'' is not a number: rounds are a whole number from 1 to 1000000"},
      {"2.5", 1, 1000000, "rounds",
       "'2.5' is not a whole number: rounds are a whole number from 1 to 1000000"},
      {"3x", 1, 1000000, "rounds", "'3x' is not a number: rounds are a whole number from 1 to 1000000"},
      {"-1", 0, kNoMax, "levels", "-1 is out of range: levels are a whole number, 0 or more"},
      {"99999999999999999999999", 1, 10000000, "frames",
       "99999999999999999999999 is out of range: frames are a whole number from 1 to 10000000"},
      {"-2147483648", INT32_MIN, INT32_MAX, "seeds", ""},
      {"2147483648", INT32_MIN, INT32_MAX, "seeds",
       "2147483648 is out of range: seeds are a whole number from -2147483648 to 2147483647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CheckWholeNumber(c.text, c.min, c.max, c.what), c.message);
  }
}

// The spelling is judged before the range: 0x1p-4 is 0.0625, which lies between 0.0001 and 0.3333,
// yet it is refused as not a number. 1e999 is a proper decimal too large for a double, so it
// counts as out of range.
TEST(CliChecksTest, DecimalsRefuseNanInfinityAndTheOutOfRange) {
  const struct {
    const char* text;
    std::string message;
  } cases[] = {
      {"0.02", ""},
      {"1e-2", ""},
      {"nan", "'nan' is not a number: frame durations are a number from 0.0001 to 0.3333"},
      {"inf", "'inf' is not a number: frame durations are a number from 0.0001 to 0.3333"},
      {"0x1p-4", "'0x1p-4' is not a number: frame durations are a number from 0.0001 to 0.3333"},
      {"1e999", "1e999 is out of range: frame durations are a number from 0.0001 to 0.3333"},
      {"0", "0 is out of range: frame durations are a number from 0.0001 to 0.3333"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CheckDecimal(c.text, 0.0001, 0.3333, "frame durations"), c.message);
  }
}

// The program refuses them (exit code 2) before it builds anything.
TEST(CliChecksTest, TheProgramRefusesWrongNumbersWithExitCode2) {
  // Seed 2147483647 is the top of the 32-bit range and is valid alone, as are 2 rounds; it is the
  // pair that is refused. The last two rows hold no wrong number but a log path that cannot be
  // opened: "/" is a directory, and /proc/version is a file, so nothing can lie beneath it.
  const std::vector<std::vector<std::string>> refused = {
      {"--headless", "--dt", "nan"},
      {"--headless", "--frames", "99999999999999999999999"},
      {"--headless", "--frames", "abc"},
      {"sim", "--level", "0", "--rounds", "0"},
      {"sim", "--level", "-1"},
      {"sim", "--level", "0", "--seed", "2147483647", "--rounds", "2"},
      {"--log-file", "/", "--headless", "--frames", "1"},
      {"--log-file", "/proc/version/run.log", "--headless", "--frames", "1"},
  };
  // Each row is copied, not referenced, because the program's name still has to go in front, where
  // a command line carries it.
  for (std::vector<std::string> args : refused) {
    args.insert(args.begin(), "stackbridge");
    std::string line;
    for (const auto& a : args) line += a + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(stackbridge::RunCli(args), 2);
  }
}

}  // namespace
