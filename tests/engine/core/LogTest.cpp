// The log's lazily formatted lines: made only when the console, the file or a capture takes
// them.

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

// An argument that counts how often it is formatted.
struct Counted {
  // A pointer, so the count lands in the test's own variable even if the argument is copied on its
  // way to the formatter.
  int* formats;
};

}  // namespace

template <>
struct fmt::formatter<Counted> {
  // Consumes nothing, so only a plain {} without format options is accepted.
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  template <class Context>
  auto format(const Counted& c, Context& ctx) const {
    // Prints the count after raising it, so the text itself tells which formatting it came from:
    // the first gives "1".
    return fmt::format_to(ctx.out(), "{}", ++*c.formats);
  }
};

namespace {

TEST(LogTest, FormattedLinesAreMadeOnlyWhenSomethingTakesThem) {
  int formats = 0;
  Log::Configure(LogLevel::Warning);
  EXPECT_FALSE(Log::Enabled(LogLevel::Debug));
  EXPECT_FALSE(Log::Enabled(LogLevel::Info));
  EXPECT_TRUE(Log::Enabled(LogLevel::Warning));
  Log::Debugf("pickup {}", Counted{&formats});
  Log::Infof("pickup {}", Counted{&formats});
  EXPECT_EQ(formats, 0) << "below the console's level, with no capture";
  {
    LogCapture capture;
    EXPECT_TRUE(Log::Enabled(LogLevel::Debug));
    // Debug is below the configured Warning level; only the live capture makes this line get
    // formatted.
    Log::Debugf("pickup {}, stack {}", Counted{&formats}, 3);
    EXPECT_EQ(formats, 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Debug, "pickup 1, stack 3"));
  }
  Log::Debugf("pickup {}", Counted{&formats});
  EXPECT_EQ(formats, 1) << "the capture is gone";
  // With no capture alive, Off disables even Error.
  Log::Configure(LogLevel::Off);
  EXPECT_FALSE(Log::Enabled(LogLevel::Error));
  Log::Configure(LogLevel::Info);
  EXPECT_TRUE(Log::Enabled(LogLevel::Info));
  EXPECT_FALSE(Log::Enabled(LogLevel::Debug));
}

}  // namespace
