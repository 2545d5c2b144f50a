/*
 * Checks colour constants, channel arithmetic, blending, and conversion to and from HSV, hex text
 * and Vector4. One HSV table drives both directions, so the two conversions are held to the same
 * values. PrintTo stands in the engine namespace, outside the unnamed one, because gtest finds it
 * by argument-dependent lookup on Color. Results of rounding arithmetic go through ColorNear,
 * which compares alpha like any other channel.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/math/Color.h"

namespace engine {

// Lets gtest print colours in failure messages.
void PrintTo(const Color& c, std::ostream* out) {
  *out << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

namespace {

::testing::AssertionResult ColorNear(const Color& actual, const Color& expected,
                                     float tolerance = 1e-5f) {
  const float d[] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b,
                     actual.a - expected.a};
  for (float x : d) {
    // The negated test also catches NaN: any comparison with NaN is false, so asking whether the
    // difference is greater than the tolerance would let it pass.
    if (!(std::abs(x) <= tolerance)) {
      return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not "
                                           << ::testing::PrintToString(expected);
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(ColorTest, NamedColoursHaveTheirValues) {
  EXPECT_EQ(Color::white, Color(1, 1, 1, 1));
  EXPECT_EQ(Color::black, Color(0, 0, 0, 1));
  EXPECT_EQ(Color::red, Color(1, 0, 0, 1));
  EXPECT_EQ(Color::green, Color(0, 1, 0, 1));
  EXPECT_EQ(Color::blue, Color(0, 0, 1, 1));
  EXPECT_EQ(Color::gray, Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(Color::clear, Color(0, 0, 0, 0));
  // Yellow is the warm (255, 235, 4), not (255, 255, 0).
  EXPECT_TRUE(ColorNear(Color::yellow, Color(1, 0.92156863f, 0.015686275f, 1)));
  EXPECT_EQ(Color(), Color(0, 0, 0, 1));  // default is opaque black
}

TEST(ColorTest, ArithmeticIsPerChannelIncludingAlpha) {
  const Color c(0.2f, 0.4f, 0.6f, 1.0f);
  // Results are not clamped to 1: blue is 0.6 * 2 = 1.2.
  EXPECT_TRUE(ColorNear(c * Color(0.5f, 0.5f, 2.0f, 0.5f), Color(0.1f, 0.2f, 1.2f, 0.5f)));
  EXPECT_TRUE(ColorNear(c * 0.5f, Color(0.1f, 0.2f, 0.3f, 0.5f)));
  // Scaling by a number includes alpha, which goes from 1 to 2 here.
  EXPECT_TRUE(ColorNear(2.0f * c, Color(0.4f, 0.8f, 1.2f, 2.0f)));
  EXPECT_TRUE(ColorNear(c + Color(0.1f, 0.1f, 0.1f, 0.0f), Color(0.3f, 0.5f, 0.7f, 1.0f)));
  EXPECT_TRUE(ColorNear(c - Color(0.2f, 0.2f, 0.2f, 0.5f), Color(0.0f, 0.2f, 0.4f, 0.5f)));
  EXPECT_TRUE(ColorNear(c / 2.0f, Color(0.1f, 0.2f, 0.3f, 0.5f)));
  // A difference in alpha alone makes two colours unequal.
  EXPECT_NE(c, Color(0.2f, 0.4f, 0.6f, 0.999f));
}

TEST(ColorTest, LerpClampsAndIncludesAlpha) {
  EXPECT_TRUE(
      ColorNear(Color::Lerp(Color::black, Color::white, 0.25f), Color(0.25f, 0.25f, 0.25f, 1)));
  // Red and alpha both run from 0 to 1 here, so both are 0.5 halfway.
  EXPECT_TRUE(ColorNear(Color::Lerp(Color::clear, Color::red, 0.5f), Color(0.5f, 0, 0, 0.5f)));
  // The factor is clamped to 0..1, so 2 gives the end colour and -1 the start colour.
  EXPECT_EQ(Color::Lerp(Color::black, Color::red, 2.0f), Color::red);
  EXPECT_EQ(Color::Lerp(Color::black, Color::red, -1.0f), Color::black);
  // Unclamped, a factor of 2 goes twice the distance: red is 0.5 * 2 = 1. Alpha is 1 at both ends
  // and stays there.
  EXPECT_TRUE(
      ColorNear(Color::LerpUnclamped(Color::black, Color(0.5f, 0, 0), 2.0f), Color(1, 0, 0, 1)));
}

// One colour in both forms. Greys have no hue and black has no saturation either; the table fixes
// these as 0, which both conversions must agree on. The colours are opaque because HSVToRGB
// returns alpha 1.
struct HsvCase {
  const char* name;
  Color rgb;
  float h, s, v;
};

// Each pair converts both ways. Hue is in turns: 1/6 per primary-to-secondary step.
const HsvCase kHsvCases[] = {
    {"red", {1, 0, 0}, 0.0f, 1.0f, 1.0f},
    {"yellow", {1, 1, 0}, 1.0f / 6.0f, 1.0f, 1.0f},
    {"green", {0, 1, 0}, 1.0f / 3.0f, 1.0f, 1.0f},
    {"cyan", {0, 1, 1}, 0.5f, 1.0f, 1.0f},
    {"blue", {0, 0, 1}, 2.0f / 3.0f, 1.0f, 1.0f},
    {"magenta", {1, 0, 1}, 5.0f / 6.0f, 1.0f, 1.0f},
    {"dark pink", {0.5f, 0.25f, 0.25f}, 0.0f, 0.5f, 0.5f},
    // max b 0.75, min 0.25: h = (4 + (0.25 - 0.5) / 0.5) / 6 = 3.5 / 6.
    {"steel blue", {0.25f, 0.5f, 0.75f}, 3.5f / 6.0f, 2.0f / 3.0f, 0.75f},
    {"pale cyan", {0.5f, 1.0f, 1.0f}, 0.5f, 0.5f, 1.0f},
    {"black", {0, 0, 0}, 0.0f, 0.0f, 0.0f},
    {"gray", {0.5f, 0.5f, 0.5f}, 0.0f, 0.0f, 0.5f},
    {"white", {1, 1, 1}, 0.0f, 0.0f, 1.0f},
};

TEST(ColorTest, RGBToHSVKnownColours) {
  for (const HsvCase& c : kHsvCases) {
    // The start value -1 lies outside the valid range, so an output that was never written is
    // noticed.
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f) << c.name;
    EXPECT_NEAR(s, c.s, 1e-5f) << c.name;
    EXPECT_NEAR(v, c.v, 1e-5f) << c.name;
  }
}

TEST(ColorTest, HSVToRGBKnownColours) {
  for (const HsvCase& c : kHsvCases) {
    EXPECT_TRUE(ColorNear(Color::HSVToRGB(c.h, c.s, c.v), c.rgb)) << c.name;
  }
  // Hue wraps: a full turn is red again, and so is -1.
  EXPECT_TRUE(ColorNear(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color::red));
  // Adding a full turn to -1/3 gives 2/3, the hue of blue.
  EXPECT_TRUE(ColorNear(Color::HSVToRGB(-1.0f / 3.0f, 1.0f, 1.0f), Color::blue));
}

TEST(ColorTest, HSVRoundTripIgnoresAlpha) {
  const Color c(0.9f, 0.3f, 0.6f, 0.25f);
  float h, s, v;
  Color::RGBToHSV(c, h, s, v);
  // HSV has no place for alpha, so the 0.25 is lost and the colour comes back opaque.
  EXPECT_TRUE(ColorNear(Color::HSVToRGB(h, s, v), Color(0.9f, 0.3f, 0.6f, 1.0f)));
}

TEST(ColorTest, FromHexParsesSixAndEightDigits) {
  struct Case {
    const char* text;
    Color expected;
  };
  // The # is optional, digits may be in either case, and six digits mean alpha 1. Each pair is a
  // byte over 255: 33 is 51, and 51 / 255 = 0.2.
  const Case cases[] = {
      {"#FF0000", Color::red},
      {"#00000000", Color::clear},
      {"#3366CCFF", {0.2f, 0.4f, 0.8f, 1.0f}},
      {"#3366cc80", {0.2f, 0.4f, 0.8f, 128.0f / 255.0f}},
      {"FF8000", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    const std::optional<Color> parsed = Color::FromHex(c.text);
    // This must stop the test, because reading an empty optional on the next line would be
    // undefined.
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_TRUE(ColorNear(*parsed, c.expected)) << c.text;
  }
}

TEST(ColorTest, FromHexRejectsMalformedText) {
  // Some of these have a wrong number of digits; others have the right length but a bad character.
  // Without a #, 0xFF0000 is eight characters long, so only its x gives it away.
  for (const char* text : {"", "#", "#FFF", "#FF00001", "#FF0000FF00", "#GG0000", "#FF 000",
                           "#FF0000 ", "##FF0000", "0xFF0000"}) {
    EXPECT_FALSE(Color::FromHex(text).has_value()) << '"' << text << '"';
  }
}

TEST(ColorTest, ToHexRoundsAndClamps) {
  EXPECT_EQ(Color(1.0f, 0.5f, 0.0f, 1.0f).ToHex(), "#FF8000FF");  // 127.5 rounds up
  EXPECT_EQ(Color(1.0f, 0.5f, 0.0f, 1.0f).ToHex(false), "#FF8000");
  // Channels are clamped before conversion: 2 becomes FF, -1 becomes 00, and 0.2 * 255 = 51 is 33.
  EXPECT_EQ(Color(2.0f, -1.0f, 0.2f, 0.0f).ToHex(), "#FF003300");
  EXPECT_EQ(Color(0.2f, 0.4f, 0.8f, 1.0f).ToHex(), "#3366CCFF");
  // All channels are whole 255ths (51, 102, 204 and 128), so rounding to bytes loses nothing. A
  // failed parse would give an empty optional, which equals no colour.
  const Color byteExact(0.2f, 0.4f, 0.8f, 128.0f / 255.0f);
  EXPECT_EQ(Color::FromHex(byteExact.ToHex()), byteExact);
}

TEST(ColorTest, ConvertsToAndFromVector4) {
  const Color c(Vector4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(c, Color(0.1f, 0.2f, 0.3f, 0.4f));
  // The conversion back needs no cast, and r, g, b, a map to x, y, z, w in that order.
  const Vector4 v = c;
  EXPECT_EQ(v, Vector4(0.1f, 0.2f, 0.3f, 0.4f));
}

}  // namespace
}  // namespace engine
