/*
 * Exercises the choice of a course from section templates: the fixed first and last sections, the
 * weighted draws by difficulty between them, forced lists, and the fallbacks when a difficulty
 * runs out or has no section. Each test fills the CoreDef prepared by the fixture, seeds a
 * SeededRandom and calls either GenerateLevel, which writes into the list it is given, or
 * GetLevelSectionList, which returns one. Draws depend on the seed, so the fallback tests loop
 * over many seeds and assert per seed only what must hold whichever template comes up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "game/round/LevelGenerator.h"
#include "game/round/RoundTestFixture.h"

namespace {

using engine::LogLevel;
using game::LevelGenerator;
using game::Section;
using game::SeededRandom;

class LevelGeneratorTest : public sbtest::RoundTest {
 protected:
  // A bare template of a difficulty: the generator only reads the difficulty.
  engine::Ref<Section> Template(const std::string& name, int difficulty) {
    // The section is not put into coreDef->sections here, so each test decides whether it joins
    // the catalogue or serves as the initial or final section.
    engine::GameObject& go = assets().CreatePrefab(name);
    auto& s = go.AddComponent<Section>();
    s.difficulty = difficulty;
    return &s;
  }
  // Reduces the list to its difficulties, so that an expected order can be written down without
  // knowing which of two equally difficult templates was drawn.
  std::vector<int> Difficulties(const LevelGenerator::SectionList& list) {
    std::vector<int> d;
    for (const auto& s : list) d.push_back(s->difficulty);
    return d;
  }
};

TEST_F(LevelGeneratorTest, InitialAndFinalFrameTheDrawnSectionsWithAltPoolsAtOddPositions) {
  coreDef->sections = {Template("Easy", 1), Template("Hard", 2), Template("Easy2", 1),
                       Template("Hard2", 2)};
  coreDef->initialSection = Template("Intro", 0);
  coreDef->finalSection = Template("Outro", 9);
  game::LevelDef& level = coreDef->levels[0];
  // The count includes both frame sections, so 5 leaves three draws. Positions 1 and 3 take
  // difficulty 2 from the alt pool and position 2 takes difficulty 1 from the main pool, giving 0,
  // 2, 1, 2, 9.
  level.sectionCount = 5;
  level.randomDiffPool = {Diff(1, 1)};
  level.randomDiffPoolAlt = {Diff(2, 1)};
  SeededRandom random(12);
  LevelGenerator::SectionList list;
  LevelGenerator::GenerateLevel(*coreDef, 0, random, {}, list);
  EXPECT_EQ(Difficulties(list), (std::vector<int>{0, 2, 1, 2, 9}));
  EXPECT_NE(list[1], list[3]) << "a template repeats only once its difficulty is exhausted";

  // Without an alt pool the odd positions use the main pool as well. The same list is passed in
  // again, and the exact comparison shows that its old contents are replaced, not extended.
  level.randomDiffPoolAlt.clear();
  LevelGenerator::GenerateLevel(*coreDef, 0, random, {}, list);
  EXPECT_EQ(Difficulties(list), (std::vector<int>{0, 1, 1, 1, 9}));
}

TEST_F(LevelGeneratorTest, ForcedSectionsMakeNoDraw) {
  auto a = Template("A", 1), b = Template("B", 2);
  coreDef->sections = {a, b};
  coreDef->initialSection = Template("Intro", 0);
  coreDef->finalSection = Template("Outro", 0);
  // The order is the reverse of the catalogue's, so the result can only match if the forced list's
  // own order is kept. The fixture's sectionCount of 1 has no effect here.
  coreDef->levels[0].forcedSections = {b, a};
  SeededRandom random(3);
  // A copy of the generator's state: a single draw would advance random and break the equality
  // checks below.
  const SeededRandom before = random;
  LevelGenerator::SectionList list;
  LevelGenerator::GenerateLevel(*coreDef, 0, random, {}, list);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], coreDef->initialSection);
  EXPECT_EQ(list[1], b);
  EXPECT_EQ(list[2], a);
  EXPECT_EQ(list[3], coreDef->finalSection);
  EXPECT_TRUE(random == before);

  // A debug-forced list replaces the level's too, still framed.
  LevelGenerator::GenerateLevel(*coreDef, 0, random, {a}, list);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1], a);
  EXPECT_TRUE(random == before);
}

TEST_F(LevelGeneratorTest, AnExhaustedDifficultyIsRefilledWithOneInfoLine) {
  auto a = Template("A", 2), b = Template("B", 2);
  coreDef->sections = {a, b, Template("C", 1)};
  coreDef->levels[0].sectionCount = 3;
  coreDef->levels[0].randomDiffPool = {Diff(2, 1)};
  for (int seed = 0; seed < 20; ++seed) {
    SeededRandom random(seed);
    // The log must be emptied for each seed, or the exact count of one Info line would fail from
    // the second pass on.
    log_.Clear();
    const auto list = LevelGenerator::GetLevelSectionList(*coreDef, 0, random);
    ASSERT_EQ(list.size(), 3u);
    // Two templates have difficulty 2 and three are drawn: the first two draws use up both, and
    // the third triggers the refill, so it may be either one.
    EXPECT_NE(list[0], list[1]);
    EXPECT_TRUE(list[2] == a || list[2] == b);
    EXPECT_EQ(log_.Count(LogLevel::Info), 1u);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "No more section with diff 2"));
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0u);
  }
}

TEST_F(LevelGeneratorTest, AnUnknownDifficultyWarnsAndUsesTheWholeCatalogue) {
  coreDef->sections = {Template("A", 1), Template("B", 2)};
  coreDef->levels[0].sectionCount = 1;
  coreDef->levels[0].randomDiffPool = {Diff(7, 1)};
  std::set<std::string> seen;
  for (int seed = 0; seed < 30; ++seed) {
    SeededRandom random(seed);
    log_.Clear();
    // The fixture defines just one level, yet index 4 still draws with the settings of levels[0],
    // while the warning reports the index that was passed in.
    const auto list = LevelGenerator::GetLevelSectionList(*coreDef, 4, random);
    ASSERT_EQ(list.size(), 1u);
    seen.insert(list[0]->name());
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "No more section with diff 7"));
    EXPECT_TRUE(log_.Contains(LogLevel::Warning,
                              "No section with difficulty 7 found, referenced in level 4. Will use "
                              "random other difficulty"));
  }
  EXPECT_EQ(seen, (std::set<std::string>{"A", "B"}));
}

TEST_F(LevelGeneratorTest, TheSameSeedDrawsTheSameLevel) {
  coreDef->sections = {Template("A", 1), Template("B", 1), Template("C", 2), Template("D", 2)};
  // Six draws from four templates force at least one refill, so the repeatability check covers
  // that path too.
  coreDef->levels[0].sectionCount = 6;
  coreDef->levels[0].randomDiffPool = {Diff(1, 1), Diff(2, 3)};
  SeededRandom r1(99), r2(99);
  const auto first = LevelGenerator::GetLevelSectionList(*coreDef, 0, r1);
  EXPECT_EQ(first, LevelGenerator::GetLevelSectionList(*coreDef, 0, r2));
  bool differs = false;
  // Another seed may happen to draw the same list, so one difference among ten seeds is enough,
  // and the loop stops at the first.
  for (int seed = 100; seed < 110 && !differs; ++seed) {
    SeededRandom r(seed);
    differs = LevelGenerator::GetLevelSectionList(*coreDef, 0, r) != first;
  }
  EXPECT_TRUE(differs);
}

}  // namespace
