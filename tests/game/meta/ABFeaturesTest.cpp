/*
 * Checks how a player's cohort is chosen and remembered, and how it turns features on or off. A
 * feature starts from its default, and entries for the player's cohort override it; the controller
 * can cache the answer, so its tests pass a flag that allows or bypasses the cache. FixedCohort
 * feeds the controller a cohort that a test can change at will. The toolkit provider is tested
 * apart from it, with delegates standing for the store it reads and writes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/foundation/SeededRandom.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/ABFeaturesProviders.h"
#include "game/services/LocalPublisherSdk.h"
#include "support/EngineFixture.h"

namespace {

using engine::LogLevel;
using game::ABCohortsDef;
using game::ABFeaturesController;
using game::ToolkitABCohortProvider;

// Answers a settable cohort and counts how often it was asked.
class FixedCohort : public game::IABCohortProvider {
 public:
  // Tests change this directly and the controller is not told, which is what brings out a stale
  // cached answer.
  std::string cohort;
  int asked = 0;
  std::string GetPlayerCohort() override {
    ++asked;
    return cohort;
  }
  // Cohort A is not listed, yet the tests below use it: the controller compares the player's
  // cohort with the feature's entries, not with this list.
  std::vector<std::string> GetAvailableCohorts() override { return {"Control", "B"}; }
};

// Replays the draws of NextDouble it is given.
struct ScriptedDouble {
  double value = 0.0;
  int32_t Next() { return 0; }
  int32_t Next(int32_t lo, int32_t) { return lo; }
  // The value is not used up; each call gives the same one.
  double NextDouble() { return value; }
};

class ABFeaturesTest : public sbtest::EngineTest {
 protected:
  void SetUp() override {
    game::RegisterABFeaturesTypes();
    engine::GameObject& go = scene().CreateGameObject("AB");
    provider = &go.AddComponent<FixedCohort>();
    controller = &go.AddComponent<ABFeaturesController>();
    controller->cohortProvider = provider;
    // The controller holds a pointer, so the features put into def further down are visible
    // through it.
    controller->def = &def;
    game::ABFeature tournament;
    tournament.id = game::ABFeatures::TOURNAMENT;
    tournament.defaultOn = false;
    game::ABCohortDef b;
    // onModifier keeps its default here, which must be on, since B turns this feature on in the
    // tests.
    b.cohort = "B";
    tournament.modifierCohort = {b};
    game::ABFeature obstacles;
    obstacles.id = game::ABFeatures::FEAT_OBSTACLES;
    obstacles.defaultOn = true;
    game::ABCohortDef off;
    off.cohort = "A";
    off.onModifier = false;
    game::ABCohortDef onAgain;
    onAgain.cohort = "A";
    onAgain.onModifier = true;
    game::ABCohortDef offAgain = off;
    // Three entries for one cohort that disagree: off, on, off. The last one decides, and the
    // count of three is also what the cache test expects as the number of questions to the
    // provider.
    obstacles.modifierCohort = {off, onAgain, offAgain};
    // Copies both features, so changes to the local variables after this line would be lost.
    def.features = {tournament, obstacles};
  }

  game::ABFeaturesDef def;
  FixedCohort* provider = nullptr;
  ABFeaturesController* controller = nullptr;
};

TEST_F(ABFeaturesTest, AnswersPerCohort) {
  const struct {
    const char* cohort;
    const char* feature;
    bool on;
  } cases[] = {
      {"B", game::ABFeatures::TOURNAMENT, true},
      {"Control", game::ABFeatures::TOURNAMENT, false},
      {"", game::ABFeatures::TOURNAMENT, false},
      {"b", game::ABFeatures::TOURNAMENT, false},
      {"A", game::ABFeatures::FEAT_OBSTACLES, false},  // the last matching entry decides
      {"B", game::ABFeatures::FEAT_OBSTACLES, true},
      {"B", game::ABFeatures::BOOSTS, false},
      {"A", "Not_A_Feature", false},
  };
  for (const auto& c : cases) {
    // The cohort changes on each pass, so the lookup below bypasses the cache with false. Matching
    // is exact: "b" is not "B" and an empty cohort matches no entry, which leaves the default. A
    // feature that is not defined is off.
    provider->cohort = c.cohort;
    EXPECT_EQ(controller->IsFeatureActive(c.feature, false), c.on) << c.cohort << " " << c.feature;
  }
}

TEST_F(ABFeaturesTest, TheCacheHoldsUntilCleared) {
  provider->cohort = "B";
  // The static call reaches the controller made in SetUp and also fills its cache.
  EXPECT_TRUE(ABFeaturesController::IsActive(game::ABFeatures::TOURNAMENT));
  const int asked = provider->asked;
  EXPECT_EQ(asked, 1) << "asked once per modifier entry";
  provider->cohort = "Control";
  // The player is now in Control, but the cached answer from cohort B still stands and the
  // provider is not asked.
  EXPECT_TRUE(controller->IsFeatureActive(game::ABFeatures::TOURNAMENT, true));
  EXPECT_EQ(provider->asked, asked);
  EXPECT_FALSE(controller->IsFeatureActive(game::ABFeatures::TOURNAMENT, false));
  controller->ClearCache();
  EXPECT_FALSE(controller->IsFeatureActive(game::ABFeatures::TOURNAMENT, true));
  provider->asked = 0;
  controller->IsFeatureActive(game::ABFeatures::FEAT_OBSTACLES, true);
  // All three entries are examined even though the first already matches nothing here; a cached
  // feature would have given 0.
  EXPECT_EQ(provider->asked, 3);
}

TEST_F(ABFeaturesTest, FeatureEnablerHidesItsObjectWhenOff) {
  provider->cohort = "Control";
  engine::GameObject& off = scene().CreateGameObject("Off");
  // Kept inactive until the feature name is set, because the enabler checks it when it wakes. With
  // the object active, it would wake inside AddComponent with no name.
  off.SetActive(false);
  off.AddComponent<game::ABFeatureEnabler>().ABFeatureName = game::ABFeatures::TOURNAMENT;
  off.SetActive(true);
  EXPECT_FALSE(off.activeSelf());
  engine::GameObject& on = scene().CreateGameObject("On");
  on.SetActive(false);
  on.AddComponent<game::ABFeatureEnabler>().ABFeatureName = game::ABFeatures::FEAT_OBSTACLES;
  on.SetActive(true);
  EXPECT_TRUE(on.activeSelf());
}

TEST(ToolkitCohortTest, DrawRandomCohortWalksEqualShares) {
  ABCohortsDef def;
  def.cohortPercentageChance = 0.25f;
  def.cohorts = {"A", "B"};
  const struct {
    double draw;
    const char* cohort;
  } cases[] = {{0.0, "Control"}, {0.25, "Control"}, {0.5, "A"}, {0.74, "B"}, {0.9, ""}};
  for (const auto& c : cases) {
    ScriptedDouble r{c.draw};
    // A new capture for each case, so a message from an earlier draw cannot satisfy the check.
    engine::LogCapture log;
    EXPECT_EQ(ToolkitABCohortProvider::DrawRandomCohort(r, def), c.cohort) << c.draw;
    EXPECT_TRUE(log.Contains(LogLevel::Info, std::string("Draw cohort result : ") + c.cohort));
  }
  // Control is not in def.cohorts; it is put in front of them, as in the draw.
  EXPECT_EQ(ToolkitABCohortProvider::GetAvailableCohorts(def),
            (std::vector<std::string>{"Control", "A", "B"}));
}

class ToolkitProviderTest : public sbtest::EngineTest {
 protected:
  void SetUp() override {
    def.cohortPercentageChance = 0.5f;
    def.cohorts = {"A"};
    provider = &scene().CreateGameObject("Provider").AddComponent<ToolkitABCohortProvider>();
    // Setup is left out here, because the first test needs a provider without its delegates.
    provider->cohortsDef = &def;
  }
  ABCohortsDef def;
  ToolkitABCohortProvider* provider = nullptr;
};

TEST_F(ToolkitProviderTest, WithoutSetupItLogsAndAnswersNoCohort) {
  EXPECT_EQ(provider->GetPlayerCohort(), "");
  EXPECT_TRUE(log_.Contains(
      LogLevel::Error,
      "Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate"));
  // Without a save delegate the cohort is refused, not just left unsaved, as the last check shows.
  provider->SetCurrentCohort("A");
  EXPECT_TRUE(log_.Contains(
      LogLevel::Error,
      "Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate"));
  EXPECT_EQ(provider->GetPlayerCohort(), "") << "nothing changed";
}

TEST_F(ToolkitProviderTest, AStoredCohortIsKeptAndAMissingOneIsDrawnAndStored) {
  std::optional<std::string> stored = std::string("A");
  int saves = 0;
  // Both delegates capture local variables by reference, so the provider must not use them once
  // this test has returned.
  provider->Setup([&] { return stored; },
                  [&](const std::string& c) {
                    stored = c;
                    ++saves;
                  });
  EXPECT_EQ(provider->GetPlayerCohort(), "A");
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "Saved cohort was : A"));
  // A cohort that was read from the store is not written back.
  EXPECT_EQ(saves, 0);

  stored.reset();
  // The first cohort is already known to the provider, so emptying the store alone would change
  // nothing. Setting up again makes it read the store anew, find nothing and draw.
  provider->Setup([&] { return stored; },
                  [&](const std::string& c) {
                    stored = c;
                    ++saves;
                  });
  const std::string drawn = provider->GetPlayerCohort();
  EXPECT_TRUE(drawn == "Control" || drawn == "A") << drawn;  // 2 x 0.5 covers every draw
  EXPECT_EQ(saves, 1);
  // An empty optional is never equal to a string, so this also proves that something was stored.
  EXPECT_EQ(stored, drawn);
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "New cohort " + drawn + " set"));
  EXPECT_EQ(provider->GetPlayerCohort(), drawn);
  EXPECT_EQ(saves, 1) << "known from then on";
}

TEST(LocalPublisherSdkTest, TheCommandLineCohortWinsOverTheStoredOne) {
  game::LocalPublisherSdk sdk;
  sdk.SetCohortOverride(std::string("B"));
  EXPECT_EQ(sdk.GetABTestCohort(), "B");
  // nullopt removes the override, while an empty string would still be a value.
  sdk.SetCohortOverride(std::nullopt);
  // Compares with whatever the preferences hold at that moment, so the test does not depend on a
  // clean store.
  EXPECT_EQ(sdk.GetABTestCohort(), engine::PlayerPrefs::GetString("ab_cohort", ""));
}

}  // namespace
