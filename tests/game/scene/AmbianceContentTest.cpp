// The shipped ambiances: each themes everything the course wears, the level rotation reaches
// them all on a real scene, their skies are generated only when drawn, and an unusable
// rotation is a named content error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/AssetDb.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"
#include "game/meta/AmbianceController.h"
#include "game/meta/AmbianceDef.h"
#include "game/meta/AmbiancePrefabSpawner.h"
#include "game/meta/AmbianceSpecialColor.h"
#include "game/round/CoreController.h"
#include "game/round/Section.h"
#include "game/scene/ContentCheck.h"
#include "game/scene/MainScene.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using game::AmbianceController;
using game::AmbianceDef;
using game::AmbiancesDef;

// Each test gets a fresh engine with the shipped content loaded. def points into that engine's
// assets, so it must not be used once the engine is gone; the log capture is declared first and so
// outlives the engine.
class ShippedAmbiancesTest : public testing::Test {
 protected:
  void SetUp() override {
    game::RegisterTypes();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use def without
    // checking it again.
    ASSERT_EQ(game::LoadGameContent(engine, SB_CONTENT_DIR), 0);
    def = engine.assets().Find<AmbiancesDef>("Ambiances");
    ASSERT_NE(def, nullptr);
  }
  engine::LogCapture log;
  engine::Engine engine;
  AmbiancesDef* def = nullptr;
};

TEST_F(ShippedAmbiancesTest, EachAmbianceThemesEverySpecialMaterialAndDecorSpotOfTheCourse) {
  // The ids come from the loaded templates, so a new material worn there is demanded of every
  // ambiance by the loop below without an edit here.
  const game::CourseThemeIds used = game::CourseThemeIdsOf(engine.assets());
  // What the course's templates wear: the ground, the water, the zones, every obstacle kind
  // and the ambient particles; the sections' decor spots.
  for (const char* id :
       {"ground", "water", "zone", "ramp", "jumppad", "ledge", "platform", "motes"})
    EXPECT_EQ(used.materials.count(id), 1u) << id;
  // An exact match, where the material list above is only a minimum: a new kind of decor spot
  // fails here until it is added.
  EXPECT_EQ(used.decorSpots, (std::set<std::string>{"decor", "decor_small"}));
  ASSERT_EQ(def->ambiances.size(), 8u);
  std::set<std::string> fogs, decorations;
  for (const auto& amb : def->ambiances) {
    ASSERT_TRUE(amb);
    // The fire variant is optional and skipped when null. Only the special colours are asked of
    // it; decor, thumbnail and sky faces are checked on the main ambiance alone.
    for (const AmbianceDef* a : {amb.Get(), amb->fireAmbiance.Get()}) {
      if (a == nullptr) continue;
      for (const std::string& id : used.materials)
        EXPECT_NE(a->GetSpecialColor(id), nullptr) << a->name() << " leaves " << id << " out";
    }
    for (const std::string& id : used.decorSpots) {
      const game::SpecialPrefabDef* p = amb->GetSpecialPrefab(id);
      ASSERT_NE(p, nullptr) << amb->name() << " " << id;
      EXPECT_TRUE(p->prefab) << amb->name() << " " << id;
      // The expectation above does not stop the test, so a missing prefab must be kept from being
      // dereferenced; it also leaves the count of names below short.
      if (p->prefab) decorations.insert(p->prefab->name());
    }
    EXPECT_TRUE(amb->thumb) << amb->name();
    for (const auto* face :
         {&amb->skyFront, &amb->skyBack, &amb->skyLeft, &amb->skyRight, &amb->skyUp, &amb->skyDown})
      EXPECT_TRUE(*face) << amb->name();
    fogs.insert(amb->fogColor.ToHex());
  }
  EXPECT_EQ(fogs.size(), 8u) << "two ambiances share a fog colour";
  // Eight ambiances with two spots each give 16 names. The set merges equal ones, so a prefab used
  // twice, even for both spots of one ambiance, brings the count down.
  EXPECT_EQ(decorations.size(), 16u) << "two ambiances share a decoration";
  EXPECT_TRUE(def->Validate().empty());
}

TEST_F(ShippedAmbiancesTest, WarmUpsRotateTheThemeOverTheCourseWithoutMakingPixels) {
  game::BuildMainScene(engine);
  game::CoreController* core = game::FindCoreController(engine);
  ASSERT_NE(core, nullptr);
  auto controller = AmbianceController::Instance();
  ASSERT_TRUE(controller);
  const int32_t n = def->changeAmbianceSectionCount;
  // n is both the divisor and the loop step below: zero would divide by zero, and the level would
  // never advance.
  ASSERT_GE(n, 1);
  // Visits the first level of each ambiance and one more to see the rotation wrap. With n = 3 the
  // levels are 0, 3, ... 24, and the last gives 24 / 3 % 8 = 0, the first ambiance again.
  for (int level = 0; level < n * 8 + 1; level += n) {
    core->Warmup(level, "Player", 0);
    engine.Step(1.0f / 60.0f);
    const AmbianceDef* expected = def->ambiances[static_cast<std::size_t>(level / n % 8)].Get();
    ASSERT_EQ(controller->CurrentAmbiance(), expected) << level;
    EXPECT_EQ(engine::RenderSettings::Of(engine.scene()).fogColor, expected->fogColor);
    // The course wears the shared instances; each decor spot shows this ambiance's decoration.
    game::Section* section = core->CurrentSection();
    ASSERT_NE(section, nullptr);
    int themed = 0;
    for (auto* follower :
         section->gameObject().GetComponentsInChildren<game::AmbianceSpecialColor>()) {
      auto* r = follower->gameObject().GetComponent<engine::Renderer>();
      ASSERT_NE(r, nullptr);
      // Compares pointers: a follower holding its own copy of the right material would fail. The
      // id and the flip flag together select the instance.
      EXPECT_EQ(r->sharedMaterials.at(0).Get(),
                controller->GetSpecialMat(follower->id, follower->allowFlip));
      ++themed;
    }
    // Without this floor the loop above would pass on a section that has no followers at all.
    EXPECT_GT(themed, 3);
    for (auto* spot :
         section->gameObject().GetComponentsInChildren<game::AmbiancePrefabSpawner>()) {
      const game::SpecialPrefabDef* p = expected->GetSpecialPrefab(spot->prefabId);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(spot->SpawnedFrom(), p->prefab.Get());
    }
  }
  // Nothing was drawn: no sky face, thumbnail or ground texture made its pixels.
  for (const auto& amb : def->ambiances) {
    EXPECT_FALSE(amb->skyFront->pixelsMade()) << amb->name();
    EXPECT_FALSE(amb->thumb->texture->pixelsMade()) << amb->name();
    for (const auto& sc : amb->specialColors) {
      // A special colour may come without a texture; there is then nothing to check.
      if (sc.texture) {
        EXPECT_FALSE(sc.texture->pixelsMade()) << sc.texture->name();
      }
    }
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// An unusable rotation is refused at load with the file and the JSON path, never divided by.
TEST(AmbianceContentCheckTest, AnEmptyRotationOrZeroLevelsPerAmbianceIsAContentError) {
  // The shipped content is copied, so the edits below change only the copy.
  sbtest::TempFolder folder;
  const fs::path content = folder.path() / "content";
  fs::copy(SB_CONTENT_DIR, content, fs::copy_options::recursive);
  const fs::path file = content / "defs/Ambiances.json";
  std::ifstream in(file);
  // Reads the file character by character, whitespace included, because the searches below match
  // its exact spacing.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // Changes the first match only. A fatal assertion in here leaves just the lambda: the failure is
  // recorded and the test carries on.
  auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace("\"changeAmbianceSectionCount\": 3", "\"changeAmbianceSectionCount\": 0");
  const std::size_t list = text.find("\"ambiances\": [");
  ASSERT_NE(list, std::string::npos);
  // The searched text is 14 characters long, so list + 14 is the first character after the opening
  // bracket. Erasing up to the next closing bracket leaves an empty list that is still valid JSON;
  // the entries must hold no bracket of their own.
  text.erase(list + 14, text.find(']', list) - (list + 14));
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // content is loaded.
  std::ofstream(file) << text;

  engine::Engine engine;
  const game::ContentReport report = game::LoadCheckedGameContent(engine, content);
  // Collected in a set because the order of the two errors does not matter.
  std::set<std::string> errors;
  for (const auto& e : report.errors) errors.insert(e.Text());
  const std::string at = file.string() + ": /0";
  EXPECT_EQ(errors.count(at + "/ambiances: expected at least one ambiance in the rotation, got an "
                              "empty list"),
            1u);
  EXPECT_EQ(errors.count(at + "/changeAmbianceSectionCount: expected a number of levels per "
                              "ambiance >= 1, got 0"),
            1u);
  // Counted on the report, since the set would hide an error reported twice. Both mistakes must
  // show up in one load, with nothing else beside them.
  EXPECT_EQ(report.errors.size(), 2u);
}

TEST(AmbianceContentCheckTest, AnAmbianceThatLeavesASpecialMaterialOutIsAContentError) {
  sbtest::TempFolder folder;
  const fs::path content = folder.path() / "content";
  fs::copy(SB_CONTENT_DIR, content, fs::copy_options::recursive);
  const fs::path file = content / "defs/Ambiances.json";
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The snow ambiance (entry 5 of the file) loses its ramp colour.
  const std::size_t snow = text.find("\"Ambiance_Snow\", \"group\"");
  ASSERT_NE(snow, std::string::npos);
  // Searching from the snow entry onwards skips the ramp colours of the ambiances before it.
  const std::size_t ramp = text.find("{\"id\": \"ramp\"", snow);
  ASSERT_NE(ramp, std::string::npos);
  // Erases up to the closing brace and two characters more, so that the separating comma goes with
  // the entry and the list stays valid JSON. This needs another entry after the ramp and no nested
  // braces within it.
  text.erase(ramp, text.find('}', ramp) + 3 - ramp);
  std::ofstream(file) << text;

  engine::Engine engine;
  const game::ContentReport report = game::LoadCheckedGameContent(engine, content);
  ASSERT_EQ(report.errors.size(), 1u);
  // The path ends at the list, as a colour that is absent has no index to point to.
  EXPECT_EQ(report.errors[0].Text(),
            file.string() +
                ": /5/specialColors: expected a colour for the special material \"ramp\" that the "
                "course wears, got none");
}

}  // namespace
