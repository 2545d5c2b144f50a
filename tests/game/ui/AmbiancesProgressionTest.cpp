// The ambiance bar on a hand-made rotation: thumbnails of the current and next ambiance, the
// share of the ambiance played, the level numbers at both ends and between, and the "new
// ambiance" badge when the next level opens the next ambiance, for any number of levels per
// ambiance.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/meta/AmbianceController.h"
#include "game/meta/AmbianceDef.h"
#include "game/scene/MainScene.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UIAmbiancesProgression.h"
#include "game/ui/UIAmbiancesProgressionLevel.h"
#include "game/ui/UIIncrementableGauge.h"
#include "support/EngineFixture.h"

namespace {

using game::AmbianceController;
using game::UIAmbiancesProgression;
using game::UIAmbiancesProgressionLevel;

class AmbiancesProgressionTest : public sbtest::EngineTest {
 protected:
  void SetUp() override {
    game::RegisterTypes();
    auto& assets = engine_.assets();
    def = &assets.Add("Ambiances", std::make_unique<game::AmbiancesDef>());
    for (int i = 0; i < 4; ++i) {
      const std::string name = "A" + std::to_string(i);
      auto& tex = assets.Add(name + "Tex", engine::Texture2D::Solid(engine::Color::white));
      auto a = std::make_unique<game::AmbianceDef>();
      a->SetName(name);
      a->thumb = &assets.Add(name + "Thumb", engine::Sprite::Create(tex));
      def->ambiances.emplace_back(&assets.Add(name, std::move(a)));
    }
    engine::GameObject& go = scene().CreateGameObject("Ambiance");
    go.SetActive(false);
    controller = &go.AddComponent<AmbianceController>();
    controller->ambiancesDef = def;
    controller->changeAmbianceSectionCount = 3;
    go.SetActive(true);

    // The level mark template and the widget, as a screen would hold them.
    engine::GameObject& mark = assets.CreatePrefab("Mark");
    auto& markRect = mark.AddComponent<engine::RectTransform>();
    auto& level = mark.AddComponent<UIAmbiancesProgressionLevel>();
    level.levelTxt = &mark.AddComponent<game::TextWrapper>();
    level.rectTransform = &markRect;
    mark.SetActive(false);

    engine::GameObject& root = scene().CreateGameObject("Bar");
    root.AddComponent<engine::RectTransform>();
    widget = &root.AddComponent<UIAmbiancesProgression>();
    widget->progression = &Child(root, "Gauge").AddComponent<game::UIIncrementableGauge>();
    widget->thumbCurrent = &Child(root, "Current").AddComponent<engine::Image>();
    widget->thumbAfter = &Child(root, "Next").AddComponent<engine::Image>();
    widget->levelStart = &Child(root, "Start").AddComponent<game::TextWrapper>();
    widget->levelEnd = &Child(root, "End").AddComponent<game::TextWrapper>();
    widget->levelCont = &Child(root, "Levels").transform();
    widget->levelPrefab = &level;
    widget->unlockObject = &Child(root, "Unlock");
    Step();  // the widget subscribes to the ambiance changes before its first frame
  }

  engine::GameObject& Child(engine::GameObject& parent, const char* name) {
    engine::GameObject& go = scene().CreateGameObject(name, &parent.transform());
    go.AddComponent<engine::RectTransform>();
    return go;
  }

  // Warms a level's ambiance up (which refreshes the bar) and drops the old marks.
  void Level(int32_t level, int32_t levelsPerAmbiance = 3) {
    controller->changeAmbianceSectionCount = levelsPerAmbiance;
    controller->SetLevelIdx(level, false, true);
    Step();
  }

  std::string Thumb(const engine::Image& image) const {
    return image.sprite ? image.sprite->name() : "";
  }
  // The marks as "number@ratio".
  std::vector<std::string> Marks() const {
    std::vector<std::string> out;
    for (engine::Transform* t : widget->levelCont->children()) {
      auto* m = t->gameObject().GetComponent<UIAmbiancesProgressionLevel>();
      const std::string ratio = std::to_string(m->rectTransform->anchorMin().x).substr(0, 4);
      out.push_back(m->levelTxt->text() + "@" + ratio);
      EXPECT_EQ(m->rectTransform->anchorMin(), m->rectTransform->anchorMax());
      EXPECT_FLOAT_EQ(m->rectTransform->anchorMin().y, 0.5f);
    }
    return out;
  }

  game::AmbiancesDef* def = nullptr;
  AmbianceController* controller = nullptr;
  UIAmbiancesProgression* widget = nullptr;
};

TEST_F(AmbiancesProgressionTest, ShowsTheAmbiancesLevelsAndTheShareAlreadyPlayed) {
  struct Case {
    int32_t level;
    const char* current;
    const char* next;
    float share;
    const char* start;
    const char* end;
    std::vector<std::string> marks;
  };
  const std::vector<Case> cases = {
      {0, "A0Thumb", "A1Thumb", 0.0f, "1", "4", {"2@0.33", "3@0.66"}},
      {4, "A1Thumb", "A2Thumb", 1.0f / 3.0f, "4", "7", {"5@0.33", "6@0.66"}},
      {11, "A3Thumb", "A0Thumb", 2.0f / 3.0f, "10", "13", {"11@0.33", "12@0.66"}},  // wraps
      {12, "A0Thumb", "A1Thumb", 0.0f, "13", "16", {"14@0.33", "15@0.66"}},
      // A negative level keeps a list position and a share inside the ambiance.
      {-1, "A3Thumb", "A0Thumb", 2.0f / 3.0f, "-2", "1", {"-1@0.33", "0@0.66"}},
  };
  for (const Case& c : cases) {
    Level(c.level);
    EXPECT_EQ(Thumb(*widget->thumbCurrent), c.current) << c.level;
    EXPECT_EQ(Thumb(*widget->thumbAfter), c.next) << c.level;
    EXPECT_FLOAT_EQ(widget->progression->CurrentValue(), c.share) << c.level;
    EXPECT_EQ(widget->levelStart->text(), c.start) << c.level;
    EXPECT_EQ(widget->levelEnd->text(), c.end) << c.level;
    EXPECT_EQ(Marks(), c.marks) << c.level;
    EXPECT_FALSE(widget->unlockObject->activeSelf()) << c.level;
  }
  Level(3, 1);  // one level per ambiance: no marks between the ends
  EXPECT_TRUE(Marks().empty());
  EXPECT_EQ(widget->levelStart->text(), "4");
  EXPECT_EQ(widget->levelEnd->text(), "5");
}

TEST_F(AmbiancesProgressionTest, AWinGrowsTheBarAndMarksANewAmbianceOnlyBeforeItOpens) {
  // The badge shows when the level just won is the ambiance's last (r + 1 == N), whatever N is.
  struct Case {
    int32_t levelsPerAmbiance, level;
    float target;
    bool unlock;
  };
  for (const Case& c :
       {Case{3, 0, 1.0f / 3.0f, false}, Case{3, 1, 2.0f / 3.0f, false}, Case{3, 2, 1.0f, true},
        Case{3, 5, 1.0f, true}, Case{7, 4, 5.0f / 7.0f, false}, Case{7, 6, 1.0f, true},
        Case{5, 4, 1.0f, true}, Case{1, 9, 1.0f, true}, Case{3, -1, 1.0f, true}}) {
    Level(c.level, c.levelsPerAmbiance);
    widget->Victory();
    EXPECT_FLOAT_EQ(widget->progression->targetValue, c.target)
        << c.levelsPerAmbiance << " per ambiance, level " << c.level;
    EXPECT_EQ(widget->unlockObject->activeSelf(), c.unlock)
        << c.levelsPerAmbiance << " per ambiance, level " << c.level;
    widget->Refresh();  // hides the badge again
    EXPECT_FALSE(widget->unlockObject->activeSelf());
  }
}

TEST_F(AmbiancesProgressionTest, AnUnusableRotationLeavesTheBarAsItIs) {
  Level(4);
  controller->changeAmbianceSectionCount = 0;
  widget->Refresh();
  widget->Victory();
  EXPECT_EQ(widget->levelStart->text(), "4");
  EXPECT_FALSE(widget->unlockObject->activeSelf());
  controller->changeAmbianceSectionCount = 3;
  def->ambiances.clear();
  widget->Refresh();
  widget->Victory();
  EXPECT_EQ(widget->levelEnd->text(), "7");
  Step();
  EXPECT_EQ(Marks().size(), 2u);
}

}  // namespace
