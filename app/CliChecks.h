#pragma once
// Checks of the numbers given on the command line, with messages that say the allowed range in
// words:
//
//   app.add_option("--rounds", rounds)->check(WholeNumber(1, kMaxRounds, "rounds"));
//   // --rounds 0   -> "--rounds: 0 is out of range: rounds are a whole number from 1 to 1000000"
//   // --rounds abc -> "--rounds: 'abc' is not a number: rounds are a whole number from 1 to ..."
//
// The checks read the text themselves (the whole text, no trailing letters, no NaN), so a value
// that passes always converts to the option's type without overflow.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

namespace stackbridge {

inline constexpr int64_t kMaxFrames = 10'000'000;  // about 46 hours of play at 60 frames a second
inline constexpr int64_t kMaxRounds = 1'000'000;

// "" when `text` is a whole number within [min, max], else what is wrong, in words. `what`
// names the values ("rounds", "frames").
std::string CheckWholeNumber(const std::string& text, int64_t min, int64_t max,
                             const std::string& what);
// The same for a decimal number (no NaN, no infinity).
std::string CheckDecimal(const std::string& text, double min, double max, const std::string& what);

CLI::Validator WholeNumber(int64_t min, int64_t max, const std::string& what);
CLI::Validator Decimal(double min, double max, const std::string& what);

// "" when the seeds seed, seed + 1, ... of `rounds` rounds all fit a 32-bit seed.
std::string CheckSimSeeds(int32_t seed, int32_t rounds);

}  // namespace stackbridge
