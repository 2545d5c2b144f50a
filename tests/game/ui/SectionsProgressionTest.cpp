// The HUD's section bar on a real round: one marker per section of the generated level, the
// level's number before them and the next level's on the last, the current section
// highlighted, the markers rebuilt for each new level.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/SpriteFactory.h"
#include "game/scene/MainInterface.h"
#include "game/services/LocaleDef.h"
#include "game/services/LocalesList.h"
#include "game/services/LocalizationManager.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UILevelSectionsProgression.h"
#include "game/ui/UISection.h"
#include "tests/game/round/RoundTestFixture.h"
#include "tests/game/ui/LocalizationFixture.h"

namespace {

using game::UILevelSectionsProgression;
using game::UISection;

// Sets up a round with three sections and the real interface over it, then warms up levels and
// reads the HUD bar's markers. Warmup forces the level's sections, the round generates the level,
// and the bar rebuilds its markers from it. State and Level turn a marker's animator flags and
// number into strings, so a whole row compares as one list. SetUp adds sprites, language and
// sections before it builds the scene, and the interface comes last.
class SectionsProgressionTest : public sbtest::RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    engine::Screen::SetSize(1080, 1920);
    engine::SpriteFactory::AddDefaultSprites(assets());
    game::LocaleDef& english = sbtest::AddLocaleDef(assets(), "en", engine::SystemLanguage::English,
                                                    {{"level", "Level {0}"}});
    sbtest::AddLocalization(assets(), scene(), {&english}, engine::SystemLanguage::English);
    for (const char* name : {"A", "B", "C"}) {
      sections.push_back(&AddSection(name, 1, 40.0f, {Piece("ground", 0, 40.0f)}));
    }
    BuildScene();
    made = game::BuildInterface(engine_);
    bar = made.coreGame->sectionsProgression.Get();
    ASSERT_NE(bar, nullptr);
  }
  void TearDown() override { engine::Screen::Reset(); }

  // A round on a level made of `count` sections.
  void Warmup(int64_t level, std::size_t count) {
    // Without this, the sections of an earlier Warmup would stay in front of the new ones.
    core->debugForcedLevel.clear();
    // Wraps round the three sections, so a count of 4 would give A, B, C, A.
    for (std::size_t i = 0; i < count; ++i) core->debugForcedLevel.emplace_back(sections[i % 3]);
    core->Warmup(level, "Ada", 0);
  }
  // Both flags together read as "currentcomplete", and neither reads as an empty string.
  static std::string State(const UISection& s) {
    return std::string(s.anim->GetBool("Current") ? "current" : "") +
           (s.anim->GetBool("Complete") ? "complete" : "");
  }
  // A marker whose number is switched off reads as empty, whatever text it still holds.
  static std::string Level(const UISection& s) {
    return s.levelCont->activeSelf() ? s.levelTxt->text() : "";
  }
  std::vector<std::string> States() const {
    std::vector<std::string> out;
    for (const auto& s : bar->sections) out.push_back(State(*s));
    return out;
  }
  std::vector<std::string> Levels() const {
    std::vector<std::string> out;
    for (const auto& s : bar->sections) out.push_back(Level(*s));
    return out;
  }

  std::vector<game::Section*> sections;
  game::Interface made;
  UILevelSectionsProgression* bar = nullptr;
};

TEST_F(SectionsProgressionTest, OneMarkerPerSectionWithTheLevelNumbersAtBothEnds) {
  Warmup(4, 3);
  ASSERT_EQ(core->CurrentLevelPrefabs().size(), 3u);
  EXPECT_EQ(bar->sections.size(), 3u);
  // Levels count from 0 but are shown from 1: level 4 reads "5" at the start, and the next level
  // reads "6" on the last marker. The start marker is kept apart from bar->sections, so the size
  // above stays 3.
  EXPECT_EQ(Level(*bar->startSection), "5");
  EXPECT_EQ(State(*bar->startSection), "complete");
  EXPECT_EQ(Levels(), (std::vector<std::string>{"", "", "6"}));
  for (const auto& s : bar->sections) {
    EXPECT_EQ(&s->transform().parent()->gameObject(), &bar->sectionsCont->gameObject());
    EXPECT_TRUE(s->gameObject().activeSelf());
  }
}

TEST_F(SectionsProgressionTest, TheCurrentSectionIsHighlightedAndCompletesOnTheRoundsEvent) {
  Warmup(0, 3);
  ASSERT_EQ(core->CurrentSectionIndex(), 0);
  EXPECT_EQ(States(), (std::vector<std::string>{"current", "", ""}));
  core->onSectionCompleted.Invoke();
  EXPECT_EQ(States(), (std::vector<std::string>{"currentcomplete", "", ""}));
  // The event is raised by hand and the round is still in section 0, so the refresh marks that
  // section current again and clears its complete flag.
  core->onSectionChanged.Invoke();
  EXPECT_EQ(States(), (std::vector<std::string>{"current", "", ""}));
}

TEST_F(SectionsProgressionTest, ANewLevelReplacesTheMarkersOfTheLastOne) {
  Warmup(0, 3);
  Warmup(1, 1);
  Step();  // the old markers go at the end of the frame
  ASSERT_EQ(bar->sections.size(), 1u);
  // Counts the objects under the row, where the three old markers would still be found without the
  // Step above.
  EXPECT_EQ(bar->sectionsCont->childCount(), 1);
  EXPECT_EQ(Level(*bar->startSection), "2");
  // The only marker is both the current one and the last, so it carries the next level's number as
  // well as the highlight.
  EXPECT_EQ(Levels(), (std::vector<std::string>{"3"}));
  EXPECT_EQ(States(), (std::vector<std::string>{"current"}));
}

TEST_F(SectionsProgressionTest, WithoutALevelTheRowIsEmptyAndRefreshesSafely) {
  // Before any generation (and with no round at all) there are no markers to index.
  bar->InitSections();
  EXPECT_TRUE(bar->sections.empty());
  // With no round to ask, both calls must still leave the row empty.
  bar->coreController = nullptr;
  bar->InitSections();
  bar->RefreshSections(true);
  EXPECT_TRUE(bar->sections.empty());
  EXPECT_EQ(bar->sectionsCont->childCount(), 0);
}

}  // namespace
