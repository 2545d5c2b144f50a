#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/round/CoreController.h"
#include "game/round/EndZone.h"
#include "game/round/Section.h"
#include "game/round/StartZone.h"
#include "game/runners/PlatformSpawner.h"
#include "game/scene/CourseLayout.h"
#include "game/scene/MainScene.h"

namespace {

namespace fs = std::filesystem;
using game::CourseMetrics;
using game::SectionLayout;

std::vector<SectionLayout> ShippedLayouts() {
  std::vector<SectionLayout> layouts;
  for (const auto& entry : fs::directory_iterator(fs::path(SB_CONTENT_DIR) / "sections")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    SectionLayout layout;
    engine::ReadContext ctx;
    engine::FromJson(engine::Json::parse(in), layout, ctx);
    layouts.push_back(layout);
  }
  return layouts;
}

TEST(ShippedContentTest, LoadsWithoutErrorsAndEveryLevelWarmsUp) {
  engine::LogCapture log;
  engine::Engine engine;
  game::RegisterTypes();
  EXPECT_EQ(game::LoadGameContent(engine, SB_CONTENT_DIR), 0);
  const auto* def = engine.assets().Find<game::CoreDef>("CoreDef");
  ASSERT_NE(def, nullptr);
  std::set<int> difficulties;
  for (const auto& s : def->sections) difficulties.insert(s->difficulty);
  EXPECT_EQ(difficulties, (std::set<int>{1, 2, 3}));
  EXPECT_GE(def->characColors.size(), 9u);

  game::BuildMainScene(engine);
  game::CoreController* core = game::FindCoreController(engine);
  ASSERT_NE(core, nullptr);
  std::set<std::string> built;
  for (int level = 0; level < 8; ++level) {
    core->Warmup(level, "Player", 0);
    ASSERT_NE(core->CurrentSection(), nullptr) << level;
    built.insert(core->CurrentLevelPrefabs().at(0)->name());
    EXPECT_EQ(core->AllCharacters().size(),
              static_cast<std::size_t>(core->CurrentSection()->CurrentAiCount) + 1);
    engine.Step(1.0f / 60.0f);
  }
  EXPECT_EQ(built.size(), 3u) << "the first levels show every section";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// Walks one lane of a layout from start to end: planks picked up on the way, planks spent on
// each water gap (one per CourseMetrics::kBridgePlankStep). True when the stack never runs out.
bool LaneCrosses(const SectionLayout& layout, float x, std::string& why) {
  struct Event {
    float z;
    int planks;  // + picked up, - needed
  };
  std::vector<Event> events;
  for (const auto& p : layout.pieces) {
    if (p.kind == "water") {
      events.push_back(
          {p.z.x, -static_cast<int>(std::ceil((p.z.y - p.z.x) / CourseMetrics::kBridgePlankStep))});
    } else if (p.kind == "planks") {
      for (int r = 0; r < p.rows; ++r) {
        const float z = p.rows == 1 ? (p.z.x + p.z.y) / 2
                                    : p.z.x + (p.z.y - p.z.x) * static_cast<float>(r) /
                                                  static_cast<float>(p.rows - 1);
        for (int c = 0; c < p.count; ++c) {
          const float px = p.x.x + (p.x.y - p.x.x) * (c + 0.5f) / static_cast<float>(p.count);
          if (std::abs(px - x) < CourseMetrics::kPickupReach) events.push_back({z, 1});
        }
      }
    }
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.z < b.z; });
  int stack = 0;
  for (const Event& e : events) {
    stack += e.planks;
    if (stack < 0) {
      why = "short of " + std::to_string(-stack) + " planks at z " + std::to_string(e.z);
      return false;
    }
  }
  return true;
}

TEST(ShippedContentTest, EverySectionCanBeCrossedWithThePlanksOfOneLane) {
  const auto layouts = ShippedLayouts();
  ASSERT_EQ(layouts.size(), 3u);
  for (const SectionLayout& layout : layouts) {
    // The course is continuous: every stretch is ground or water, never both.
    std::vector<std::pair<float, float>> spans;
    for (const auto& p : layout.pieces) {
      const bool fullWidth = p.x.x == 0.0f && p.x.y == 0.0f;
      if (p.kind == "water" || (p.kind == "ground" && (fullWidth || p.x.x <= -2.0f))) {
        spans.emplace_back(p.z.x, p.z.y);
      }
    }
    std::sort(spans.begin(), spans.end());
    float reached = 0.0f;
    for (const auto& [z0, z1] : spans) {
      EXPECT_NEAR(z0, reached, 1e-3f) << layout.section << ": a hole or an overlap at z " << z0;
      reached = z1;
    }
    EXPECT_NEAR(reached, layout.length, 1e-3f) << layout.section;

    int lanes = 0;
    std::string why;
    for (float x = -layout.width / 2; x <= layout.width / 2; x += 0.25f) {
      std::string laneWhy;
      if (LaneCrosses(layout, x, laneWhy)) {
        ++lanes;
      } else {
        why = laneWhy;
      }
    }
    EXPECT_GT(lanes, 0) << layout.section << ": no lane has planks enough (" << why << ")";
  }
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
