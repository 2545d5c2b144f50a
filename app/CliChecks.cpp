/*
 * Checks numbers typed on the command line and words the complaint when one is refused. Each text
 * check filters the characters, lets strtoll or strtod parse, then compares the value with the
 * limits; an empty result means accepted. The two validator makers wrap these checks for CLI11,
 * while the seed check works on two values already converted.
 */
#include "app/CliChecks.h"

#include <fmt/core.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace stackbridge {

namespace {

std::string WholeRange(int64_t min, int64_t max, const std::string& what) {
  if (max == std::numeric_limits<int64_t>::max()) {
    return fmt::format("{} are a whole number, {} or more", what, min);
  }
  return fmt::format("{} are a whole number from {} to {}", what, min, max);
}

std::string DecimalRange(double min, double max, const std::string& what) {
  return fmt::format("{} are a number from {} to {}", what, min, max);
}

// Only a character filter, so "--5" and "1e5" pass it and are left to the callers. It stops "inf",
// "0x10" and text with spaces, some of which the C parsers would take.
bool LooksNumeric(const std::string& text) {
  return !text.empty() && text.find_first_not_of("+-0123456789.eE") == std::string::npos &&
         text.find_first_of("0123456789") != std::string::npos;
}

}  // namespace

std::string CheckWholeNumber(const std::string& text, int64_t min, int64_t max,
                             const std::string& what) {
  const std::string range = WholeRange(min, max, what);
  if (!LooksNumeric(text)) return fmt::format("'{}' is not a number: {}", text, range);
  // "2.5" and "1e3" get this more exact message; without the test strtoll would stop at the '.' or
  // 'e' and they would be called no number.
  if (text.find_first_of(".eE") != std::string::npos) {
    return fmt::format("'{}' is not a whole number: {}", text, range);
  }
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0') {
    return fmt::format("'{}' is not a number: {}", text, range);
  }
  // On overflow strtoll returns the nearest limit, which could equal max, so errno has to be
  // tested too. It is cleared beforehand because success leaves an old value standing.
  if (errno == ERANGE || value < min || value > max) {
    return fmt::format("{} is out of range: {}", text, range);
  }
  return {};
}

std::string CheckDecimal(const std::string& text, double min, double max, const std::string& what) {
  const std::string range = DecimalRange(min, max, what);
  // strtod also takes "nan", "inf" and hexadecimal numbers: none of them is a setting.
  if (!LooksNumeric(text)) return fmt::format("'{}' is not a number: {}", text, range);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') {
    return fmt::format("'{}' is not a number: {}", text, range);
  }
  // "1e999" parses to infinity and is refused here.
  if (!std::isfinite(value) || value < min || value > max) {
    return fmt::format("{} is out of range: {}", text, range);
  }
  return {};
}

CLI::Validator WholeNumber(int64_t min, int64_t max, const std::string& what) {
  const std::string description =
      max == std::numeric_limits<int64_t>::max() ? fmt::format("INT>={}", min)
                                                 : fmt::format("INT in {}..{}", min, max);
  // Captures by copy, since the validator runs after the arguments are gone.
  return CLI::Validator(
      [=](std::string& text) { return CheckWholeNumber(text, min, max, what); }, description);
}

CLI::Validator Decimal(double min, double max, const std::string& what) {
  return CLI::Validator([=](std::string& text) { return CheckDecimal(text, min, max, what); },
                        fmt::format("NUMBER in {}..{}", min, max));
}

std::string CheckSimSeeds(int32_t seed, int32_t rounds) {
  // Summed in 64 bits so that the overflow can be seen: seed 2147483647 with 2 rounds ends at
  // 2147483648, and the message then offers 2147483646.
  const int64_t last = static_cast<int64_t>(seed) + rounds - 1;
  if (last <= std::numeric_limits<int32_t>::max()) return {};
  return fmt::format(
      "--seed {} with --rounds {} would count past the largest seed, {}: start at {} or lower",
      seed, rounds, std::numeric_limits<int32_t>::max(),
      static_cast<int64_t>(std::numeric_limits<int32_t>::max()) - rounds + 1);
}

}  // namespace stackbridge
