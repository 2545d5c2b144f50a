/*
 * Prepares small, predictable game data, so that a round test only has to state what differs.
 * SetUp registers the types, builds the prefabs and stores the definitions as assets; a test then
 * adjusts coreDef, adds sections and sets features, and calls BuildScene last if it needs a
 * running scene. The protected pointers give access to the stored definitions and, after
 * BuildScene, to the core controller.
 */
#pragma once
// Shared fixture of the round's tests: a fresh engine with the game's types, the code-built
// course templates, a small CoreDef and A/B table made in code, and the main scene built from
// them. The player's cohort is set with SetCohort; features with SetFeature.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/AssetDb.h"
#include "engine/core/Time.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/ABFeaturesDef.h"
#include "game/round/CoreController.h"
#include "game/round/CoreDef.h"
#include "game/round/EndZone.h"
#include "game/round/Section.h"
#include "game/round/StartZone.h"
#include "game/runners/AI.h"
#include "game/runners/Player.h"
#include "game/scene/CourseLayout.h"
#include "game/scene/MainScene.h"
#include "game/services/LocalPublisherSdk.h"
#include "support/EngineFixture.h"

namespace sbtest {

class RoundTest : public EngineTest {
 protected:
  void SetUp() override {
    game::RegisterTypes();
    game::LocalPublisherSdk::Default().SetCohortOverride(std::string("Control"));
    // Must come before the Prefab lookups below, which find the runners and zones by name among
    // the assets.
    game::BuildCoursePrefabs(assets());
    auto def = std::make_unique<game::CoreDef>();
    def->player.prefab = Prefab<game::Player>("Runner_Player");
    // No bridge boost and no fire unless a test asks for them.
    def->player.onBridgeMaxSpeedRatio = 1.0f;
    def->player.fireStartAtSpeedRatio = def->player.fireStopAtSpeedRatio = 1.0f;
    // This is a copy, so it takes over the prefab and the ratios set so far, but later changes to
    // player do not reach it. That is why the rotation speed is set on both.
    def->playerAbTestBoostOnBridge = def->player;
    def->player.maxRotationSpeed = def->playerAbTestBoostOnBridge.maxRotationSpeed = 360.0f;
    def->ai.prefab = Prefab<game::AI>("Runner_AI");
    def->ai.aiCount = 3;
    def->startPrefab = Prefab<game::StartZone>("StartZone");
    def->endPrefab = Prefab<game::EndZone>("EndZone");
    def->finalMoment.endPrefab = Prefab<game::EndZone>("EndZone_Final");
    def->characColors = {
        engine::Color::red,        engine::Color::green,      engine::Color::yellow,
        engine::Color::cyan,       engine::Color::magenta,    engine::Color::gray,
        engine::Color(1, 0.5f, 0), engine::Color(0.5f, 0, 1), engine::Color(0, 0.5f, 1)};
    for (int coins : {100, 50, 25}) {
      game::RankDef r;
      r.coins = coins;
      def->ranks.push_back(r);
    }
    game::LevelDef level;
    level.levelCount = 0;
    level.sectionCount = 1;
    // The single pool entry makes every draw ask for difficulty 1. The catalogue itself starts
    // empty, so a test that generates a level must add its sections first.
    level.randomDiffPool = {Diff(1, 1)};
    def->levels = {level};
    def->optionalRatioMin = def->optionalRatioMax = 1.0f;
    // Ownership moves to the asset database and def is empty afterwards; from here on the
    // definition is changed through coreDef.
    coreDef = &assets().Add<game::CoreDef>("CoreDef", std::move(def));
    features =
        &assets().Add<game::ABFeaturesDef>("ABFeatures", std::make_unique<game::ABFeaturesDef>());
  }

  engine::AssetDb& assets() { return engine_.assets(); }

  template <class T>
  engine::Ref<T> Prefab(const char* name) {
    engine::GameObject* go = assets().FindPrefab(name);
    // EXPECT is used because ASSERT cannot return from a function with a result. A missing prefab
    // is reported by name and the caller gets a null reference.
    EXPECT_NE(go, nullptr) << name;
    return go != nullptr ? go->GetComponent<T>() : nullptr;
  }

  static game::DifficultyPoolElem Diff(int element, int weight) {
    game::DifficultyPoolElem e;
    e.element = element;
    e.weight = weight;
    return e;
  }

  // A section template from pieces; `length` along z.
  game::Section& AddSection(const std::string& name, int difficulty, float length,
                            std::vector<game::CoursePiece> pieces) {
    game::SectionLayout layout;
    layout.section = name;
    layout.difficulty = difficulty;
    layout.length = length;
    layout.pieces = std::move(pieces);
    engine::GameObject* root = game::BuildSectionPrefab(assets(), layout);
    EXPECT_NE(root, nullptr);
    game::Section* s = root->GetComponent<game::Section>();
    // The new template joins the catalogue at once, in call order. The returned reference lets a
    // test adjust it further.
    coreDef->sections.emplace_back(s);
    return *s;
  }

  static game::CoursePiece Piece(const char* kind, float z0, float z1) {
    game::CoursePiece p;
    p.kind = kind;
    p.z = {z0, z1};
    return p;
  }

  void SetFeature(const char* id, bool on) {
    // An existing entry is changed in place, so repeated calls for one id do not add duplicates.
    // Both paths clear the cache, so that a value already looked up is not used again.
    for (auto& f : features->features) {
      if (f.id == id) {
        f.defaultOn = on;
        ClearFeatureCache();
        return;
      }
    }
    game::ABFeature f;
    f.id = id;
    f.defaultOn = on;
    features->features.push_back(f);
    ClearFeatureCache();
  }
  void ClearFeatureCache() {
    // There may be no controller yet, for example before BuildScene; then there is no cache to
    // clear.
    if (auto c = game::ABFeaturesController::Instance()) c->ClearCache();
  }

  // Builds the main scene once the definitions are complete.
  game::CoreController& BuildScene() {
    game::BuildMainScene(engine_);
    core = game::FindCoreController(engine_);
    EXPECT_NE(core, nullptr);
    return *core;
  }

  // Plain pointers that own nothing. The first two are set in SetUp, while core stays null until
  // BuildScene has run.
  game::CoreDef* coreDef = nullptr;
  game::ABFeaturesDef* features = nullptr;
  game::CoreController* core = nullptr;
};

}  // namespace sbtest
