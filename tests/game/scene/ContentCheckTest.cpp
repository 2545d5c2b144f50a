/*
 * Checks the content checker at three depths: whether planks can bridge a small hand-written
 * section, how a logged load error splits into its parts, and whether the shipped content passes
 * as a whole. The crossing tests turn a JSON list of pieces into a layout, give it to FindCrossing
 * and read the lane, the planks laid and the furthest point reached from the result. The last test
 * runs ValidateContent on the real content folder, so an edit to the game's data can fail it with
 * no change in code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "game/scene/ContentCheck.h"
#include "game/scene/CourseLayout.h"

namespace {

// Builds a section from its pieces alone. The width is not set here, so SectionLayout's own
// default applies to pieces that give no "x". The default length of 40 matches the z at which the
// pieces below end, and the tests rely on it.
game::SectionLayout Layout(const char* piecesJson, float length = 40.0f) {
  game::SectionLayout layout;
  layout.section = "Section_Test";
  layout.length = length;
  engine::ReadContext ctx;
  engine::FromJson(engine::Json::parse(piecesJson), layout.pieces, ctx);
  return layout;
}

// One row of the table below: name becomes the test's name through the generator at the end of the
// table, so it must be unique and a valid identifier.
struct CrossingCase {
  const char* name;
  const char* pieces;
  bool crossable;
  float laid;  // planks laid along the best lane, when crossable; < 0: not checked
};

class CrossingTest : public testing::TestWithParam<CrossingCase> {};

// Runs once per row. A crossable row is checked for planks laid and for the shape of its lane, an
// uncrossable one only for where the lane ends.
TEST_P(CrossingTest, TheBestLaneBridgesTheWaterWithThePlanksItPicksUp) {
  const CrossingCase& c = GetParam();
  const game::SectionCrossing crossing = game::FindCrossing(Layout(c.pieces));
  EXPECT_EQ(crossing.crossable, c.crossable);
  // A failed crossing must still get past the start and stop before the section's end at 40. The
  // lane checks below are for finished crossings, hence the return.
  if (!c.crossable) {
    EXPECT_GT(crossing.furthestZ, 0.0f);
    EXPECT_LT(crossing.furthestZ, 40.0f);
    return;
  }
  if (c.laid >= 0.0f) {
    EXPECT_NEAR(crossing.planksLaid, c.laid, 0.01f);
  }
  // The lane holds one x per half unit of z: 40 / 0.5 = 80. It is an ASSERT so that the loop never
  // runs over a lane of the wrong size.
  ASSERT_EQ(crossing.laneX.size(), 80u);
  for (std::size_t k = 1; k < crossing.laneX.size(); ++k) {
    // Between neighbouring samples the lane may shift sideways by at most 0.5, as far as it moves
    // ahead. The extra 1e-4 absorbs float rounding.
    EXPECT_LE(std::abs(crossing.laneX[k] - crossing.laneX[k - 1]), 0.5f + 1e-4f) << k;
  }
}

// A gap of 4 units takes 8 planks. Plank columns of a 5-wide field lie 1.8 apart, so a lane
// between two columns picks up two per row.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CrossingTest,
    testing::Values(CrossingCase{"NoWater", R"([{"kind": "ground", "z": [0, 40]}])", true, 0.0f},
                    CrossingCase{"EnoughPlanksInOneColumn",
                                 R"([{"kind": "ground", "z": [0, 20]},
                         {"kind": "planks", "z": [2, 18], "x": [-1, 1], "count": 1, "rows": 8},
                         {"kind": "water", "z": [20, 24]}, {"kind": "ground", "z": [24, 40]}])",
                                 true, 8.0f},
                    CrossingCase{"OnePlankShort",
                                 R"([{"kind": "ground", "z": [0, 20]},
                         {"kind": "planks", "z": [2, 18], "x": [-1, 1], "count": 1, "rows": 7},
                         {"kind": "water", "z": [20, 24]}, {"kind": "ground", "z": [24, 40]}])",
                                 false, 0.0f},
                    CrossingCase{"TwoColumnsMakeUpForFewRows",
                                 R"([{"kind": "ground", "z": [0, 20]},
                         {"kind": "planks", "z": [2, 18], "x": [-1.8, 1.8], "count": 2, "rows": 4},
                         {"kind": "water", "z": [20, 24]}, {"kind": "ground", "z": [24, 40]}])",
                                 true, 8.0f},
                    // The planks lie off to one side of an island: the lane steps over to them.
                    CrossingCase{"IslandsAcrossTheWater",
                                 R"([{"kind": "ground", "z": [0, 12]},
                         {"kind": "planks", "z": [2, 10], "x": [-1, 1], "count": 1, "rows": 10},
                         {"kind": "water", "z": [12, 34]},
                         {"kind": "ground", "z": [15, 22], "x": [2, 6]},
                         {"kind": "planks", "z": [16, 21], "x": [3, 5], "count": 1, "rows": 12},
                         {"kind": "ground", "z": [25, 31], "x": [-2, 2]},
                         {"kind": "ground", "z": [34, 40]}])",
                                 true, -1.0f},
                    CrossingCase{"IslandsOutOfReachSideways",
                                 R"([{"kind": "ground", "z": [0, 12]},
                         {"kind": "planks", "z": [2, 10], "x": [-1, 1], "count": 1, "rows": 10},
                         {"kind": "water", "z": [12, 34]},
                         {"kind": "ground", "z": [15, 22], "x": [2, 6]},
                         {"kind": "planks", "z": [16, 21], "x": [3, 5], "count": 1, "rows": 12},
                         {"kind": "ground", "z": [25, 31], "x": [-6, -2]},
                         {"kind": "ground", "z": [34, 40]}])",
                                 false, 0.0f},
                    // A ledge stands on the ground, a moving platform does not count as ground.
                    CrossingCase{"AMovingPlatformIsNoGround",
                                 R"([{"kind": "ground", "z": [0, 20]},
                         {"kind": "ledge", "z": [10, 12], "height": 1},
                         {"kind": "water", "z": [20, 24]},
                         {"kind": "movingPlatform", "z": [21, 23], "moveDelta": [2, 0, 0]},
                         {"kind": "ground", "z": [24, 40]}])",
                                 false, 0.0f}),
    [](const testing::TestParamInfo<CrossingCase>& param) { return param.param.name; });

// Same pieces as the IslandsAcrossTheWater row, which leaves the plank count unchecked with its
// -1. The water from 12 to 34 is broken by islands at 15 to 22 and 25 to 31, so the open gaps are
// 12 to 15, 22 to 25 and 31 to 34.
TEST(CrossingTest, ALaneAtASlantLaysMoreThanTheStraightGaps) {
  const game::SectionCrossing c = game::FindCrossing(Layout(
      R"([{"kind": "ground", "z": [0, 12]},
          {"kind": "planks", "z": [2, 10], "x": [-1, 1], "count": 1, "rows": 10},
          {"kind": "water", "z": [12, 34]},
          {"kind": "ground", "z": [15, 22], "x": [2, 6]},
          {"kind": "planks", "z": [16, 21], "x": [3, 5], "count": 1, "rows": 12},
          {"kind": "ground", "z": [25, 31], "x": [-2, 2]},
          {"kind": "ground", "z": [34, 40]}])"));
  ASSERT_TRUE(c.crossable);
  // Three gaps of 3 units: 18 planks straight ahead, more where the lane runs at a slant.
  EXPECT_GT(c.planksLaid, 18.0f);
  // A lane can't lay planks it has not picked up, so the count laid falls above 18 and at most 22.
  EXPECT_LE(c.planksLaid, c.planksPickedUp);
  // Both fields are taken whole: 10 rows and 12 rows of one plank each make 22.
  EXPECT_EQ(c.planksPickedUp, 22.0f);
}

// Text() must put the three parts back together into the very line they were split from.
TEST(ContentErrorTest, ALoggedLoadErrorSplitsIntoFilePathAndMessage) {
  const auto e = game::ContentError::FromLogText(
      "content/defs/CoreDef.json: /levels/0/forcedSections/0: no Section named \"X\"");
  EXPECT_EQ(e.file, "content/defs/CoreDef.json");
  EXPECT_EQ(e.path, "/levels/0/forcedSections/0");
  EXPECT_EQ(e.message, "no Section named \"X\"");
  EXPECT_EQ(e.Text(),
            "content/defs/CoreDef.json: /levels/0/forcedSections/0: no Section named \"X\"");
  // Without a part that starts with a slash the path stays empty, and the later ": " remains
  // inside the message.
  const auto plain = game::ContentError::FromLogText("content/a.json: not valid JSON: at 3");
  EXPECT_EQ(plain.file, "content/a.json");
  EXPECT_EQ(plain.path, "");
  EXPECT_EQ(plain.message, "not valid JSON: at 3");
  // Text with no separator must come back unchanged.
  EXPECT_EQ(game::ContentError::FromLogText("no folder").Text(), "no folder");
}

// Every shipped section is crossed, and bridged along its best lane a path leads to its end.
TEST(ShippedContentCheckTest, EverySectionIsCrossableAndNavigable) {
  const game::ContentReport report = game::ValidateContent(SB_CONTENT_DIR, {});
  // Each error becomes a failure of its own, so one run lists them all.
  for (const auto& e : report.errors) ADD_FAILURE() << e.Text();
  EXPECT_TRUE(report.Ok());
  // Sections have a lower bound and may grow freely, while difficulties and locales are exact:
  // adding a locale means changing the number here.
  EXPECT_GE(report.sections, 12);
  EXPECT_EQ(report.difficulties, 4);
  EXPECT_EQ(report.locales, 10);
  // One crossing per section is required first, or the loop below could pass by skipping some.
  ASSERT_EQ(report.crossings.size(), static_cast<std::size_t>(report.sections));
  for (const auto& c : report.crossings) {
    EXPECT_TRUE(c.crossable && c.navigable) << c.section;
  }
}

}  // namespace
