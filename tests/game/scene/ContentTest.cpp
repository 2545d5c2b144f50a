#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Physics.h"
#include "game/foundation/SeededRandom.h"
#include "game/round/CoreController.h"
#include "game/round/EndZone.h"
#include "game/round/LevelGenerator.h"
#include "game/round/Section.h"
#include "game/round/StartZone.h"
#include "game/runners/PlatformPickup.h"
#include "game/runners/Jumper.h"
#include "game/runners/PlatformSpawner.h"
#include "game/scene/CourseLayout.h"
#include "game/scene/MainScene.h"

namespace {

namespace fs = std::filesystem;
TEST(ShippedContentTest, LoadsWithoutErrorsAndEveryLevelWarmsUp) {
  engine::LogCapture log;
  engine::Engine engine;
  game::RegisterTypes();
  EXPECT_EQ(game::LoadGameContent(engine, SB_CONTENT_DIR), 0);
  const auto* def = engine.assets().Find<game::CoreDef>("CoreDef");
  ASSERT_NE(def, nullptr);
  std::set<int> difficulties;
  for (const auto& s : def->sections) difficulties.insert(s->difficulty);
  EXPECT_EQ(difficulties, (std::set<int>{1, 2, 3, 4}));
  EXPECT_GE(def->sections.size(), 12u);
  EXPECT_GE(def->characColors.size(), 9u);

  game::BuildMainScene(engine);
  game::CoreController* core = game::FindCoreController(engine);
  ASSERT_NE(core, nullptr);
  std::vector<std::string> built;
  for (int level = 0; level < 8; ++level) {
    core->Warmup(level, "Player", 0);
    ASSERT_NE(core->CurrentSection(), nullptr) << level;
    built.push_back(core->CurrentLevelPrefabs().at(0)->name());
    EXPECT_EQ(core->AllCharacters().size(),
              static_cast<std::size_t>(core->CurrentSection()->CurrentAiCount) + 1);
    engine.Step(1.0f / 60.0f);
  }
  // The first three levels introduce the course one idea at a time, whatever the seed.
  EXPECT_EQ(std::vector<std::string>(built.begin(), built.begin() + 3),
            (std::vector<std::string>{"Section_Meadow", "Section_Harbor", "Section_Reef"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// A jump pad or ramp just before a gap throws runners over most of it: they lay a plank or two
// where the gap was meant to make them build, so it never sets anyone alight. The flight of a
// runner taking each one (its vertical throw, from the ramp's top, at the shipped running speed
// with the pad's speed boost fading over its duration) may end over at most a quarter of the
// water ahead.
TEST(ShippedContentTest, NoJumpPadOrRampThrowsRunnersOverMostOfTheGapAhead) {
  engine::Engine engine;
  game::RegisterTypes();
  ASSERT_EQ(game::LoadGameContent(engine, SB_CONTENT_DIR), 0);
  const auto* def = engine.assets().Find<game::CoreDef>("CoreDef");
  ASSERT_NE(def, nullptr);
  const float speed = def->GetPlayerDef().forwardSpeed;
  const float g = 9.81f;
  const game::Jumper pad;  // the boost every pad and ramp gives
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(SB_CONTENT_DIR) / "sections")) {
    std::ifstream in(entry.path());
    const auto layout = nlohmann::json::parse(in);
    std::vector<std::pair<float, float>> waters;
    for (const auto& p : layout["pieces"]) {
      if (p["kind"] == "water") waters.emplace_back(p["z"][0], p["z"][1]);
    }
    for (const auto& p : layout["pieces"]) {
      if (p["kind"] != "jumpPad" && p["kind"] != "ramp") continue;
      const float takeOff = p["z"][0];
      const float vy = p["velocity"][1];
      const float h = p.value("height", 0.0f);
      const float airtime = (vy + std::sqrt(vy * vy + 2.0f * g * h)) / g;
      const float fading = std::min(airtime, pad.temporaryBoostDuration);
      const float boost = pad.temporaryBoostRatio - 1.0f;
      const float landing =
          takeOff + speed * (airtime + boost * (fading - 0.5f * fading * fading /
                                                            pad.temporaryBoostDuration));
      for (const auto& [z0, z1] : waters) {
        if (z0 < takeOff) continue;
        const float over = std::clamp(landing, z0, z1) - z0;
        EXPECT_LE(over, 0.25f * (z1 - z0))
            << entry.path().filename().string() << ": the " << p["kind"].get<std::string>()
            << " at z " << takeOff << " lands at z " << landing << ", over " << over
            << " of the water from z " << z0 << " to " << z1;
        break;  // the first water ahead
      }
      ++checked;
    }
  }
  EXPECT_GE(checked, 10);
}

// The jump pads the course scatters at random keep out of the run-up to water: a runner that
// takes one down the course comes down on fixed ground short of the finish, never over a gap
// it was meant to bridge (nor, without planks, into it). A short course with a gap after its
// start, laid both ways, over many seeds: before, half its pads threw runners over water or
// past the finish.
TEST(ShippedContentTest, RandomJumpPadsThrowRunnersOntoGroundNeverOverWater) {
  engine::LogCapture quiet;
  engine::Engine engine;
  game::RegisterTypes();
  ASSERT_EQ(game::LoadGameContent(engine, SB_CONTENT_DIR), 0);
  game::SectionLayout layout;
  layout.section = "Section_RunUp";
  layout.length = 60.0f;
  layout.width = 12.0f;
  layout.minMaxAICount = {2.0f, 2.0f};
  auto piece = [](const char* kind, float z0, float z1) {
    game::CoursePiece p;
    p.kind = kind;
    p.z = {z0, z1};
    return p;
  };
  layout.pieces = {piece("ground", 0.0f, 18.0f), piece("water", 18.0f, 24.0f),
                   piece("ground", 24.0f, 60.0f)};
  engine::GameObject* prefab = game::BuildSectionPrefab(engine.assets(), layout);
  ASSERT_NE(prefab, nullptr);
  game::BuildMainScene(engine);
  game::CoreController* core = game::FindCoreController(engine);
  ASSERT_NE(core, nullptr);
  const auto* def = engine.assets().Find<game::CoreDef>("CoreDef");
  const float speed = def->GetPlayerDef().forwardSpeed;
  const float g = 9.81f;
  const int groundMask = 1 << game::CourseLayers::Ground;
  int pads = 0;
  for (int32_t seed = 1; seed <= 12; ++seed) {
    core->debugForcedLevel = {prefab->GetComponent<game::Section>()};
    core->SeedCosmetics(seed);
    core->ForceSeed(3, seed);
    core->Warmup(3, "Player", 0);
    const game::Section* section = core->CurrentSection();
    ASSERT_NE(section, nullptr);
    engine::Physics::SyncTransforms();
    const float ahead = section->WinPosition.z > 0.0f ? 1.0f : -1.0f;
    for (const auto* pad : section->gameObject().GetComponentsInChildren<game::Jumper>(false)) {
      if (pad->gameObject().name().rfind("Boost", 0) != 0) continue;
      ++pads;
      // The flight at the running speed, the pad's boost fading over its duration.
      const float vy = pad->jumpVelocity.y;
      const float airtime = 2.0f * vy / g;
      const float fading = std::min(airtime, pad->temporaryBoostDuration);
      const float landing =
          speed * (airtime + (pad->temporaryBoostRatio - 1.0f) *
                                 (fading - 0.5f * fading * fading / pad->temporaryBoostDuration));
      const engine::Vector3 at = pad->transform().position();
      EXPECT_LT((at.z + ahead * landing - section->WinPosition.z) * ahead, 0.0f)
          << "seed " << seed << ": the pad at z " << at.z << " throws runners over the finish";
      for (float d = 0.0f; d <= landing; d += 0.25f) {
        const engine::Vector3 over(at.x, 1.0f, at.z + ahead * d);
        if (!engine::Physics::Raycast(over, engine::Vector3(0.0f, -1.0f, 0.0f), 2.0f, groundMask,
                                      engine::QueryTriggerInteraction::Ignore)) {
          ADD_FAILURE() << "seed " << seed << (section->MirrorZ ? " (reversed)" : "")
                        << ": the pad at z " << at.z << " throws runners " << landing
                        << " units, over water at z " << over.z;
          break;
        }
      }
    }
    engine.Step(1.0f / 60.0f);
  }
  EXPECT_GE(pads, 12);  // they are kept clear, not left out
}

// A section file named like a prefab the course is built from is refused: it would replace
// the plank pickup, and every plank of every course would be a section after it.
TEST(ShippedContentTest, ASectionNamedLikeACoursePrefabIsRefusedAndTheCourseKeepsIt) {
  engine::LogCapture log;
  engine::Engine engine;
  game::RegisterTypes();
  ASSERT_EQ(game::LoadGameContent(engine, SB_CONTENT_DIR), 0);
  const fs::path dir = fs::path(::testing::TempDir()) / "sb_section_named_like_a_prefab";
  fs::remove_all(dir);
  fs::create_directories(dir / "sections");
  const fs::path file = dir / "sections" / "pickup.json";
  std::ofstream(file) << R"({"section": "PlankPickup", "length": 10, "width": 12, "pieces": [)"
                      << R"({"kind": "planks", "z": [1, 5], "count": 1, "rows": 1}]})";
  EXPECT_EQ(game::LoadSectionLayouts(engine.assets(), dir), 0);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, file.string() + ": /section:"));
  const engine::GameObject* pickup = engine.assets().FindPrefab("PlankPickup");
  ASSERT_NE(pickup, nullptr);
  EXPECT_NE(pickup->GetComponent<game::PlatformPickup>(), nullptr);
  EXPECT_EQ(pickup->GetComponent<game::Section>(), nullptr);
  fs::remove_all(dir);
}

// Every plank is an object: a planks piece of 580 million (a fuzzed "count": 58e7) exhausted the
// memory. Planks past the section's cap are refused with the piece's path; up to it they build.
TEST(ShippedContentTest, ASectionOfMorePlanksThanTheCapIsRefused) {
  engine::LogCapture log;
  engine::Engine engine;
  game::RegisterTypes();
  ASSERT_EQ(game::LoadGameContent(engine, SB_CONTENT_DIR), 0);
  auto layout = [](const std::string& name, int32_t count, int32_t rows) {
    game::SectionLayout l;
    l.section = name;
    l.length = 20.0f;
    l.width = 12.0f;
    game::CoursePiece ground;
    ground.kind = "ground";
    ground.z = {0.0f, 20.0f};
    game::CoursePiece planks;
    planks.kind = "planks";
    planks.z = {2.0f, 18.0f};
    planks.x = {-4.0f, 4.0f};
    planks.count = count;
    planks.rows = rows;
    l.pieces = {ground, planks, planks};  // two pieces: the cap is on their sum
    return l;
  };
  const int32_t half = static_cast<int32_t>(game::kMaxSectionPlanks / 2);
  EXPECT_NE(game::BuildSectionPrefab(engine.assets(), layout("AtTheCap", half, 1)), nullptr);
  EXPECT_EQ(game::BuildSectionPrefab(engine.assets(), layout("OverTheCap", half + 1, 1)), nullptr);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "Section OverTheCap: /pieces/2:"));
  EXPECT_EQ(game::BuildSectionPrefab(engine.assets(), layout("Huge", 580000000, 11)), nullptr);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "Section Huge: /pieces/1:"));
  EXPECT_EQ(engine.assets().FindPrefab("OverTheCap"), nullptr);
  EXPECT_EQ(engine.assets().FindPrefab("Huge"), nullptr);
}

// Found by fuzzing: a "length" of 2e75 (infinite as a float) laid buoys along the course's
// sides until the memory ran out. Lengths and widths outside the caps, or not numbers, are
// refused with the section's name.
TEST(ShippedContentTest, ASectionLongerOrWiderThanTheCapsIsRefused) {
  engine::LogCapture log;
  engine::Engine engine;
  game::RegisterTypes();
  ASSERT_EQ(game::LoadGameContent(engine, SB_CONTENT_DIR), 0);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    float length, width;
    bool built;
  } cases[] = {{"AtTheCaps", game::kMaxSectionLength, game::kMaxSectionWidth, true},
               {"TooLong", game::kMaxSectionLength * 1.01f, 14.0f, false},
               {"EndlesslyLong", inf, 14.0f, false},
               {"LengthNaN", nan, 14.0f, false},
               {"TooWide", 80.0f, game::kMaxSectionWidth * 1.01f, false},
               {"WidthNaN", 80.0f, nan, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game::SectionLayout l;
    l.section = c.name;
    l.length = c.length;
    l.width = c.width;
    game::CoursePiece ground;
    ground.kind = "ground";
    ground.z = {0.0f, 20.0f};
    l.pieces = {ground};
    log.Clear();
    EXPECT_EQ(game::BuildSectionPrefab(engine.assets(), l) != nullptr, c.built);
    EXPECT_EQ(log.ContainsSubstring(engine::LogLevel::Error,
                                    std::string("Section ") + c.name + ": /: expected"),
              !c.built);
  }
}

// The level list ramps up: after the three levels that introduce the course, the mean
// difficulty drawn grows from one stretch of levels to the next up to level 30, and afterwards
// every difficulty keeps coming.
TEST(ShippedContentTest, DifficultyRampsOverTheFirstThirtyLevels) {
  engine::LogCapture quiet;
  engine::Engine engine;
  game::RegisterTypes();
  ASSERT_EQ(game::LoadGameContent(engine, SB_CONTENT_DIR), 0);
  const auto* def = engine.assets().Find<game::CoreDef>("CoreDef");
  ASSERT_NE(def, nullptr);
  auto meanDifficulty = [&](int64_t from, int64_t to) {
    double sum = 0.0;
    int n = 0;
    std::set<int> seen;
    for (int64_t level = from; level < to; ++level) {
      for (int32_t seed = 1; seed <= 20; ++seed) {
        game::SeededRandom random(seed);
        for (const auto& s : game::LevelGenerator::GetLevelSectionList(*def, level, random)) {
          sum += s->difficulty;
          ++n;
          seen.insert(s->difficulty);
        }
      }
    }
    return std::make_pair(sum / n, seen);
  };
  double last = 0.0;
  for (const auto& [from, to] :
       std::vector<std::pair<int64_t, int64_t>>{{3, 7}, {7, 12}, {12, 18}, {18, 24}, {24, 30}}) {
    const double mean = meanDifficulty(from, to).first;
    EXPECT_GT(mean, last) << "levels " << from << " to " << to - 1;
    last = mean;
  }
  EXPECT_EQ(meanDifficulty(30, 60).second, (std::set<int>{1, 2, 3, 4}));
}

// What a warm-up built, down to where each plank lies.
std::string CourseSignature(int64_t level, int32_t seed) {
  engine::LogCapture quiet;
  engine::Engine engine;
  game::RegisterTypes();
  game::LoadGameContent(engine, SB_CONTENT_DIR);
  game::BuildMainScene(engine);
  game::CoreController* core = game::FindCoreController(engine);
  core->ForceSeed(level, seed);
  core->Warmup(level, "Player", 0);
  const game::Section& s = *core->CurrentSection();
  std::string sig = core->CurrentLevelPrefabs().at(0)->name() + (s.MirrorX ? " mx" : "") +
                    (s.MirrorZ ? " mz" : "") + " ai" + std::to_string(s.CurrentAiCount);
  for (const auto* t : s.gameObject().GetComponentsInChildren<engine::Transform>(false)) {
    if (t->gameObject().GetComponent<game::PlatformSpawner>() == nullptr) continue;
    const engine::Vector3 p = t->position();
    sig +=
        " " + std::to_string(std::lround(p.x * 100)) + "," + std::to_string(std::lround(p.z * 100));
  }
  return sig;
}

TEST(ShippedContentTest, TheSameLevelAndSeedBuildTheSameCourseInAnotherRun) {
  const std::string first = CourseSignature(5, 1234);
  EXPECT_EQ(CourseSignature(5, 1234), first);
  std::set<std::string> others;
  for (int seed = 1; seed <= 3; ++seed) others.insert(CourseSignature(5, seed));
  EXPECT_GT(others.size(), 1u);
}

}  // namespace
