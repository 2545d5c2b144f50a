/*
 * Plays the fake video ad on a small scene with real locale files and checks when its controls
 * appear, what its caller is told and which language it speaks. Build puts an ad on the canvas,
 * and Show takes a callback from Record, which writes each answer into the shared answers list in
 * order of arrival. The tests then compare that whole list, so a missing, doubled or misordered
 * answer fails. Time moves only through Step, sixty frames to the second.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "game/services/LocaleFiles.h"
#include "game/services/LocalizationManager.h"
#include "game/services/ServicesTypes.h"
#include "game/ui/ScreenBuilder.h"
#include "game/ui/UIFakeVideoAd.h"
#include "support/EngineFixture.h"

namespace {
using game::AdResult;
using game::UIFakeVideoAd;

class UIFakeVideoAdTest : public sbtest::EngineTest {
 public:
  // Public because the table's lambdas sit in a class derived from this one and call it through a
  // base reference, which protected access would refuse. The callback keeps the bare pointer, so
  // pass a literal. The enum value indexes the names, so their order must match AdResult.
  game::AdCallback Record(const char* who) {
    return [this, who](AdResult r) {
      static const char* names[] = {"Finished", "Skipped", "Failed"};
      answers.push_back(std::string(who) + " " + names[static_cast<int>(r)]);
    };
  }

 protected:
  void SetUp() override {
    engine::RegisterUiTypes();
    game::RegisterServicesTypes();
    engine::SpriteFactory::AddDefaultSprites(engine_.assets());
    const auto locales =
        game::LoadLocales(std::filesystem::path(SB_CONTENT_DIR) / "locales", engine_.assets());
    engine::Application::SetLanguageOverride("en");
    engine::GameObject& l10n = scene().CreateGameObject("Localization");
    // Inactive while the fields are set, so the manager finds its locales and autoSetLang in place
    // when it is switched on.
    l10n.SetActive(false);
    localization = &l10n.AddComponent<game::LocalizationManager>();
    localization->localesList = locales.list;
    localization->autoSetLang = true;
    l10n.SetActive(true);
    ui = std::make_unique<game::ScreenBuilder>(scene(), engine_.assets());
    canvas = &ui->Canvas("Ads", 1000);
  }
  void TearDown() override {
    engine::Application::SetLanguageOverride("");
    // The pause test leaves the scale at 0. Restoring it here also covers a test that stops early.
    engine::Time::SetTimeScale(1.0f);
  }
  UIFakeVideoAd& Build(bool canSkip) {
    return game::BuildFakeVideoAd(*ui, *canvas, canSkip);
  }
  // Looks at direct children only and gives null when none has that name, so callers check before
  // reading.
  static engine::Text* Label(UIFakeVideoAd& ad, const char* control) {
    for (engine::Transform* child : ad.transform().children()) {
      if (child->gameObject().name() == control) {
        return child->gameObject().GetComponentInChildren<engine::Text>(true);
      }
    }
    return nullptr;
  }

  game::LocalizationManager* localization = nullptr;
  std::unique_ptr<game::ScreenBuilder> ui;
  engine::RectTransform* canvas = nullptr;
  std::vector<std::string> answers;
};

TEST_F(UIFakeVideoAdTest, TheFinishControlShowsAfterTheDurationInRealTimeEvenPaused) {
  UIFakeVideoAd& ad = Build(false);
  ad.duration = 5.0f;
  EXPECT_FALSE(ad.gameObject().activeSelf());
  engine::Time::SetTimeScale(0.0f);
  ad.Show(Record("ad"));
  EXPECT_TRUE(ad.gameObject().activeSelf());
  // 240 frames are 4 s of the 5 s duration, hence a gauge at 4 / 5 = 0.8.
  Step(60 * 4);
  EXPECT_FALSE(ad.finishButton->activeSelf());
  EXPECT_NEAR(ad.gaugeImage->fillAmount, 0.8f, 0.01f);
  // 301 frames in total, one more than the 300 that make 5 s, to leave room for rounding.
  Step(61);
  EXPECT_TRUE(ad.finishButton->activeSelf());
  ad.Skip();  // not allowed on this one
  EXPECT_TRUE(answers.empty());
  ad.Finish();
  EXPECT_EQ(answers, std::vector<std::string>{"ad Finished"});
  EXPECT_FALSE(ad.gameObject().activeSelf());
}

TEST_F(UIFakeVideoAdTest, EveryRequestIsAnsweredExactlyOnce) {
  struct Case {
    const char* what;
    // A plain function pointer: the lambdas can't capture, so the fixture and the ad come in as
    // arguments.
    void (*play)(UIFakeVideoAdTest&, UIFakeVideoAd&);
    std::vector<std::string> answers;
  } const cases[] = {
      {"a second show while one is up",
       [](UIFakeVideoAdTest& t, UIFakeVideoAd& ad) {
         ad.Show(t.Record("first"));
         // The second request closes the first as Skipped before taking its place, so the later
         // Finish answers only the second.
         ad.Show(t.Record("second"));
         ad.Finish();
       },
       {"first Skipped", "second Finished"}},
      {"finished twice",
       [](UIFakeVideoAdTest& t, UIFakeVideoAd& ad) {
         ad.Show(t.Record("ad"));
         ad.Finish();
         // The first Finish used up the callback, so this call and the Skip after it add nothing.
         ad.Finish();
         ad.Skip();
       },
       {"ad Finished"}},
      {"skipped, then finished after closing",
       [](UIFakeVideoAdTest& t, UIFakeVideoAd& ad) {
         ad.Show(t.Record("ad"));
         ad.Skip();
         ad.Finish();
       },
       {"ad Skipped"}},
      {"a finish before any show",
       [](UIFakeVideoAdTest&, UIFakeVideoAd& ad) { ad.Finish(); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one fixture, so the list is emptied and a new ad built for each. Skipping is
    // allowed, or the third row would record Finished.
    answers.clear();
    UIFakeVideoAd& ad = Build(true);
    c.play(*this, ad);
    EXPECT_EQ(answers, c.answers);
  }
}

TEST_F(UIFakeVideoAdTest, ItsTextsFollowTheLanguage) {
  UIFakeVideoAd& ad = Build(true);
  ad.Show(Record("ad"));
  Step();
  engine::Text* skip = Label(ad, "Skip");
  ASSERT_NE(skip, nullptr);
  EXPECT_EQ(skip->text(), "Skip");
  localization->SetLanguage(engine::SystemLanguage::Japanese);
  // No Step since the change: the text must be rewritten within SetLanguage itself.
  EXPECT_EQ(skip->text(), "スキップ");
  localization->SetLanguage(engine::SystemLanguage::French);
  EXPECT_EQ(skip->text(), "Passer");
}

}  // namespace
