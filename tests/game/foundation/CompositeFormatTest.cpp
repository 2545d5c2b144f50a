/*
 * Checks that a composite format string is filled from a list of texts, that a malformed one gives
 * no value at all, and that mixed C++ arguments are first turned into such texts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/foundation/CompositeFormat.h"

namespace {
using game::FormatComposite;

TEST(CompositeFormatTest, PlaceholdersBracesAndAlignment) {
  struct Case {
    const char* format;
    std::vector<std::string> args;
    std::optional<std::string> expected;
  };
  // A width is a minimum: in {0,4} "ab" gains two spaces in front, -4 puts them behind, and "long"
  // passes width 1 uncut. The nullopt rows expect the whole text to be refused, with no partly
  // filled result.
  const Case cases[] = {
      {"Level {0}", {"12"}, "Level 12"},
      {"{1} then {0}, {1} again", {"a", "b"}, "b then a, b again"},
      {"no placeholder", {}, "no placeholder"},
      {"unused arguments {0}", {"x", "y"}, "unused arguments x"},
      {"{{0}} is literal", {"x"}, "{0} is literal"},
      {"[{0,4}]", {"ab"}, "[  ab]"},
      {"[{0,-4}]", {"ab"}, "[ab  ]"},
      {"[{0 , 3 }]", {"é"}, "[  é]"},  // widths count characters, not bytes
      {"[{0,1}]", {"long"}, "[long]"},
      {"{1}", {"one"}, std::nullopt},   // past the arguments
      {"{0", {"x"}, std::nullopt},      // unclosed
      {"0}", {"x"}, std::nullopt},      // lone closing brace
      {"{}", {"x"}, std::nullopt},      // no index
      {"{x}", {"x"}, std::nullopt},     // not a number
      {"{0:N2}", {"1"}, std::nullopt},  // format strings aren't supported
      {"{0,}", {"x"}, std::nullopt},    // alignment without a width
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatComposite(c.format, c.args), c.expected) << c.format;
  }
}

TEST(CompositeFormatTest, ArgumentsBecomeTextsTheWayTheScreensShowThem) {
  // The 64-bit argument lies beyond the 32-bit range, so a narrowing conversion would show here.
  EXPECT_EQ(game::FormatArgs(3, int64_t{5000000000}, -2, true, 1.5f, 0.1, "txt", std::string("s")),
            (std::vector<std::string>{"3", "5000000000", "-2", "True", "1.5", "0.1", "txt", "s"}));
}

}  // namespace
