// The menus of the real main scene (shipped content, a fresh save in a temporary folder): which
// main menu opens, the settings popup and the back key, toggles that follow a change made in
// the other menu, the graphics toggle, the name field's rules, Play, and the layout after the
// window changes size.

#include <gtest/gtest.h>

#include <string>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderQuality.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/foundation/UIUtils.h"
#include "game/foundation/VersionUtils.h"
#include "game/meta/AppController.h"
#include "game/meta/AppSettings.h"
#include "game/round/CoreController.h"
#include "game/runners/Character.h"
#include "game/runners/Player.h"
#include "game/scene/MainInterface.h"
#include "game/scene/MainScene.h"
#include "game/services/LocalizationManager.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/ScreenBuilder.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIRootController.h"
#include "game/ui/UISettings.h"
#include "support/EngineFixture.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

using game::UIMainMenu;

class MainMenuTest : public sbtest::EngineTest {
 protected:
  MainMenuTest() { engine::Application::SetPersistentDataPath(folder_.path()); }
  ~MainMenuTest() override { engine::Application::SetPersistentDataPath({}); }

  void SetUp() override {
    engine::Screen::SetSize(540, 960);
    engine::Input::Reset();
    game::RegisterTypes();
    game::LoadGameContent(engine_, SB_CONTENT_DIR);
    game::BuildMainScene(engine_, {.meta = true});
    ui = game::BuildInterface(engine_);
    app = game::FindAppController(engine_);
    core = game::FindCoreController(engine_);
    ASSERT_NE(app, nullptr);
    Step(30);  // past the menu's show animation
  }
  void TearDown() override {
    engine::Input::Reset();
    engine::Screen::Reset();
  }

  UIMainMenu& Main() const { return *ui.root->mainMenu; }
  UIMainMenu& First() const { return *ui.root->mainMenu1stLevel; }
  game::UISettings& Settings() const { return *Main().settings; }
  static bool Shown(const engine::Component& c) { return c.gameObject().activeSelf(); }
  void Key(engine::KeyCode key) {
    engine::Input::Push(engine::InputEvent::Key(key, true));
    Step();
    engine::Input::Push(engine::InputEvent::Key(key, false));
    Step();
  }

  sbtest::TempFolder folder_;
  game::Interface ui;
  game::AppController* app = nullptr;
  game::CoreController* core = nullptr;
};

TEST_F(MainMenuTest, AFreshSaveOpensTheFirstLevelMenuAClearedLevelTheOther) {
  EXPECT_TRUE(Shown(First()));
  EXPECT_FALSE(Shown(Main()));
  EXPECT_FALSE(Shown(*ui.coreGame));
  EXPECT_EQ(First().level->currentValue(), 1);
  app->DebugNextLevel();  // one level cleared, back at the menu
  Step(20);
  EXPECT_TRUE(Shown(Main()));
  EXPECT_FALSE(Shown(First()));
  EXPECT_EQ(Main().level->currentValue(), 2) << "a count of 1 shows as level 2";
  EXPECT_EQ(Main().bestScore->currentValue(), app->GetBestScore());
}

TEST_F(MainMenuTest, SettingsOpenOverTheMenuAndTheBackKeyHidesOnlyThem) {
  First().OpenSettings();
  Step(20);
  EXPECT_TRUE(Shown(Settings()));
  EXPECT_TRUE(Shown(First())) << "the menu stays below the popup";
  EXPECT_EQ(Settings().version->text(), game::VersionUtils::GetVersionData().GetVersionLongName());
  EXPECT_FALSE(Settings().gdprButton->activeSelf()) << "no consent rules on desktop";
  Key(engine::KeyCode::Escape);
  Step(20);
  EXPECT_FALSE(Shown(Settings()));
  EXPECT_TRUE(Shown(First()));
  Key(engine::KeyCode::Escape);
  EXPECT_TRUE(Shown(First())) << "the main menu does not hide on back";
}

TEST_F(MainMenuTest, TogglesShowTheSettingAsItIsNowAfterAChangeInTheOtherMenu) {
  app->DebugNextLevel();
  Step(20);
  Main().OpenSettings();
  Step(20);
  Settings().soundsToggle->SetIsOn(false);
  EXPECT_FALSE(game::AppSettings::Instance()->AudioEnabled());
  Settings().Hide();
  Main().Show();
  EXPECT_FALSE(Main().soundsToggle->isOn());
  Main().vibrationToggle->SetIsOn(false);
  Main().OpenSettings();
  EXPECT_FALSE(Settings().vibrationToggle->isOn());
  EXPECT_TRUE(Settings().soundsToggle->isOn() == game::AppSettings::Instance()->AudioEnabled());
}

// The settings' language row steps through the shipped languages round the list; the choice
// shows at once, is written to the preferences, and is what the next start wakes with unless
// that run is given a language (--lang). A stored tag the game does not know is passed over.
TEST_F(MainMenuTest, TheLanguageChosenInTheSettingsIsKeptForTheNextStart) {
  auto manager = game::LocalizationManager::Instance();
  ASSERT_TRUE(manager);
  manager->SetLanguage(engine::SystemLanguage::English);
  First().OpenSettings();
  Step(20);
  engine::Transform* name = Settings().transform().Find("Card/Language/Name");
  ASSERT_NE(name, nullptr);
  auto shown = [&] { return name->gameObject().GetComponent<game::TextWrapper>()->text(); };
  auto stored = [] {
    engine::PlayerPrefs::Reload();  // what the file holds
    return engine::PlayerPrefs::GetString(game::LocalizationManager::kLanguagePreference);
  };
  EXPECT_EQ(shown(), "English");
  EXPECT_EQ(stored(), "") << "nothing stored before the player picks";
  const struct {
    int step;
    engine::SystemLanguage language;
    const char* name;
    const char* tag;
  } steps[] = {{1, engine::SystemLanguage::French, "Fran\u00e7ais", "fr"},
               {-1, engine::SystemLanguage::English, "English", "en"},
               {-1, engine::SystemLanguage::ChineseSimplified,
                "\u7b80\u4f53\u4e2d\u6587", "zh-Hans"}};  // round the list
  for (const auto& step : steps) {
    SCOPED_TRACE(step.tag);
    Settings().ChangeLanguage(step.step);
    Step();
    ASSERT_NE(manager->CurrentLocale(), nullptr);
    EXPECT_EQ(manager->CurrentLocale()->language, step.language);
    EXPECT_EQ(shown(), step.name);
    EXPECT_EQ(stored(), step.tag);
  }
  std::string from;
  EXPECT_EQ(game::LocalizationManager::StartLanguage(&from),
            engine::SystemLanguage::ChineseSimplified);
  EXPECT_EQ(from, "the player's choice");
  engine::Application::SetLanguageOverride("de");
  EXPECT_EQ(game::LocalizationManager::StartLanguage(&from), engine::SystemLanguage::German);
  EXPECT_EQ(from, "--lang");
  engine::Application::SetLanguageOverride("");
  engine::PlayerPrefs::SetString(game::LocalizationManager::kLanguagePreference, "klingon");
  EXPECT_EQ(game::LocalizationManager::StartLanguage(&from),
            engine::Application::systemLanguage());
  EXPECT_EQ(from, "the device");
}

// The graphics toggle shows the level the renderer draws at (which the run's flag may have
// set), and a change goes to the renderer at once and into the preferences for the next start.
TEST_F(MainMenuTest, TheGraphicsToggleShowsTheRenderersLevelAndStoresAChange) {
  engine::PlayerPrefs::Reload();  // this test's folder
  engine::NullRenderBackend renderer;
  renderer.SetQuality(engine::RenderQuality::Low);
  engine::RenderBackend::SetCurrent(&renderer);
  First().OpenSettings();
  Step(20);
  engine::Toggle& graphics = *Settings().qualityToggle;
  EXPECT_FALSE(graphics.isOn());
  EXPECT_FALSE(engine::StoredRenderQuality().has_value()) << "showing it stores nothing";
  graphics.SetIsOn(true);
  EXPECT_EQ(renderer.quality(), engine::RenderQuality::High);
  engine::PlayerPrefs::Reload();  // what the next start reads
  EXPECT_EQ(engine::StoredRenderQuality(), engine::RenderQuality::High);
  graphics.SetIsOn(false);
  EXPECT_EQ(renderer.quality(), engine::RenderQuality::Low);
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(engine::StoredRenderQuality(), engine::RenderQuality::Low);
  renderer.SetQuality(engine::RenderQuality::High);  // as a --quality flag would have it
  Settings().Hide();
  Step(20);
  First().OpenSettings();
  EXPECT_TRUE(graphics.isOn());
  engine::RenderBackend::SetCurrent(nullptr);
}

TEST_F(MainMenuTest, TheNameIsTrimmedKeptTo16CharactersAndNeverLeftEmpty) {
  engine::InputField& field = *First().nameInput;
  EXPECT_EQ(field.text(), "Player");
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"  Ada  ", "Ada"},
      {"Zoé la très rapide du port", "Zoé la très rapi"},
      {"   ", "Player"},
      {"", "Player"},
  };
  for (const Case& c : cases) {
    First().OnNameChanged(c.typed);
    EXPECT_EQ(app->GetPlayerName(), c.stored) << c.typed;
    EXPECT_EQ(field.text(), c.stored) << c.typed;
  }
}

TEST_F(MainMenuTest, EnterPlaysTheHudCountsDownAndTheMenuLetsTheFingerThrough) {
  const engine::Vector2 play(270, 125);
  EXPECT_TRUE(game::UIUtils::IsInputBlocked(play)) << "the Play button takes the finger";
  Key(engine::KeyCode::Return);
  EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WARMUP_COUNTER);
  EXPECT_TRUE(Shown(*ui.coreGame));
  EXPECT_FALSE(game::UIUtils::IsInputBlocked(play)) << "the hiding menu keeps no finger";
  Step(100);
  EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
  EXPECT_FALSE(Shown(First()));
}

// The finger on a control is the control's: a drag that begins on a button never steers the
// runner, even when it leaves the button; one that begins on the course does.
TEST_F(MainMenuTest, ADragThatBeginsOnAButtonNeverSteers) {
  Key(engine::KeyCode::Return);
  Step(100);
  ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
  game::ScreenBuilder builder(scene(), engine_.assets());
  builder.Button(*ui.coreGame, "Pause", game::Place::Center({0, 0}, {300, 300}), "ok", {},
                 nullptr);
  Step();
  engine::Transform& runner = core->CurrentPlayer()->character->transform();
  auto drag = [&](engine::Vector2 from) {
    const engine::Quaternion before = runner.rotation();
    engine::Input::Push(engine::InputEvent::Down(0, from));
    Step();
    for (int i = 1; i <= 10; ++i) {
      engine::Input::Push(engine::InputEvent::Move(0, from + engine::Vector2(12.0f * i, 0.0f)));
      Step();
    }
    engine::Input::Push(engine::InputEvent::Up(0, from + engine::Vector2(120.0f, 0.0f)));
    Step(10);
    return engine::Quat::Angle(before, runner.rotation());
  };
  EXPECT_LT(drag({270, 480}), 1.0f) << "began on the button";
  EXPECT_GT(drag({270, 150}), 5.0f) << "began on the course";
}

// After a resize or a switch to fullscreen and back, the screens keep their layout: the same
// elements at the same places relative to the window, and the 3D view's aspect follows.
TEST_F(MainMenuTest, ScreensKeepTheirLayoutWhenTheWindowChangesSize) {
  auto relative = [](const engine::RectTransform& rt) {
    const engine::Rect r = rt.worldRect();
    return engine::Vector4(r.x / engine::Screen::width(), r.y / engine::Screen::height(),
                           r.width / engine::Screen::width(), r.height / engine::Screen::height());
  };
  auto& play = dynamic_cast<engine::RectTransform&>(
      *First().gameObject().transform().Find("Play"));
  const engine::Vector4 before = relative(play);
  for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{1280, 720}, std::pair{540, 960}}) {
    engine::Screen::SetSize(w, h);
    Step();
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->aspect(), static_cast<float>(w) / h, 1e-4f);
    const engine::Rect r = play.worldRect();
    EXPECT_GE(r.x, 0.0f) << w << "x" << h << ": on screen";
    EXPECT_LE(r.x + r.width, w + 0.01f);
    EXPECT_GE(r.y, 0.0f);
    if (w == 1280) {
      EXPECT_NEAR(r.height / h, 200.0f / 1920.0f, 1e-3f) << "landscape: the whole layout fits";
    }
  }
  const engine::Vector4 after = relative(play);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(after[i], before[i], 1e-4f) << "back as it was";
}

}  // namespace
