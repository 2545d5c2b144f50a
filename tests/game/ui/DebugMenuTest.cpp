// The developer menu: the opener's taps, the password, the panels shown, and the actions and
// pickers on the real main scene (shipped content, a fresh save in a temporary folder).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/BackgroundWrites.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/meta/AmbianceController.h"
#include "game/meta/AmbianceDef.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/round/CoreDef.h"
#include "game/round/Section.h"
#include "game/scene/MainInterface.h"
#include "game/scene/MainScene.h"
#include "game/services/LocalPublisherSdk.h"
#include "game/services/PublisherSdk.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UIDebug.h"
#include "game/ui/UIDebugToggle.h"
#include "game/ui/UIHoldButton.h"
#include "game/ui/UIMenu.h"
#include "support/EngineFixture.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

using game::UIDebugToggle;

// The toggle alone, on bare panels: what each gesture opens.
class DebugToggleTest : public sbtest::EngineTest {
 protected:
  // The root stays inactive while the component's fields are filled, and is activated last, so the
  // toggle starts with its panels, field and password already in place. The step then gives it one
  // frame before a test looks at it.
  void SetUp() override {
    auto& root = scene().CreateGameObject("Debug");
    root.SetActive(false);
    toggle = &root.AddComponent<UIDebugToggle>();
    auto& opener = scene().CreateGameObject("Opener", &root.transform());
    toggle->debugToggle = &opener.AddComponent<engine::CanvasGroup>();
    button = &opener.AddComponent<engine::Button>();
    toggle->nonLockedPanel = &scene().CreateGameObject("Open", &root.transform());
    toggle->lockedPanel = &scene().CreateGameObject("Protected", &root.transform());
    toggle->passwordPanel = &scene().CreateGameObject("Prompt", &root.transform());
    auto& field = scene().CreateGameObject("Field", &root.transform());
    toggle->passInput = &field.AddComponent<engine::InputField>();
    toggle->password = "deck";
    // Four taps, each at most half a second after the one before. The tests rely on these numbers:
    // gaps of 0.2 s are quick and gaps of 0.7 s are slow.
    toggle->tryOpenTapCount = 4;
    toggle->maxTryOpenDt = 0.5f;
    root.SetActive(true);
    Step(1);
  }
  // What shows: "open", "prompt", "protected", in that order, and the opener's opacity.
  std::string Shown() const {
    std::string s;
    if (toggle->nonLockedPanel->activeSelf()) s += "open ";
    if (toggle->passwordPanel->activeSelf()) s += "prompt ";
    if (toggle->lockedPanel->activeSelf()) s += "protected ";
    // Each panel adds its word with a trailing space and the opener's state ends the string, as in
    // "open prompt opener". Any opacity other than exactly 1 reads as "hidden", so "hidden" alone
    // means that no panel shows either.
    return s + (toggle->debugToggle->alpha == 1.0f ? "opener" : "hidden");
  }
  // `count` taps on the opener, `gap` seconds of real time apart.
  void Taps(int count, float gap) {
    for (int i = 0; i < count; ++i) {
      // The wait comes before each tap, the first included, so the gap also separates this call
      // from the taps of the previous one. At 60 frames a second, 0.2 s gives 12 frames and 0.7 s
      // gives 42; the added half rounds to the nearest frame.
      Step(static_cast<int>(gap * 60.0f + 0.5f));
      button->onClick.Invoke();
    }
  }
  UIDebugToggle* toggle = nullptr;
  engine::Button* button = nullptr;
};

TEST_F(DebugToggleTest, QuickTapsOpenTheLockedMenuAndThePasswordTheRest) {
  EXPECT_EQ(Shown(), "hidden") << "closed and locked at the start";
  Taps(3, 0.2f);
  Taps(3, 0.7f);  // each a pause longer than the largest gap
  // The last slow tap already counts as the first of a new run, so these two bring it to three,
  // one short of the four needed.
  Taps(2, 0.2f);
  EXPECT_EQ(Shown(), "hidden") << "three quick taps, slow ones, then three quick again";
  Taps(1, 0.2f);
  EXPECT_EQ(Shown(), "open prompt opener") << "the fourth quick one";
  Taps(1, 0.2f);
  EXPECT_EQ(Shown(), "hidden") << "a tap on the open menu closes it";

  // Submitted while the menu is closed, so the check covers both the lock and the panels: a
  // refused password must not open anything.
  toggle->passInput->SetText("Deck");
  toggle->SubmitPassword();
  EXPECT_EQ(Shown(), "hidden") << "a wrong password (case counts) changes nothing";
  EXPECT_TRUE(toggle->passwordLocked);
  // This tap comes 12 frames after the closing one, within the half second, so the run of taps
  // goes on and a single tap is enough. A longer wait here would start the count again and leave
  // the locked menu shut.
  Taps(1, 0.2f);
  EXPECT_EQ(Shown(), "open prompt opener") << "the count is not reset by opening";
  toggle->passInput->SetText("deck");
  toggle->SubmitPassword();
  EXPECT_EQ(Shown(), "open protected opener");
  // Two seconds is well past the largest gap, which shows that closing an open menu does not
  // depend on the speed of the taps.
  Taps(1, 2.0f);
  EXPECT_EQ(Shown(), "opener") << "closed and unlocked: the opener shows";
  Taps(1, 2.0f);
  EXPECT_EQ(Shown(), "open protected opener") << "unlocked, one tap opens";
  // Without this flag an unlocked menu leaves its opener visible when it closes, as seen above.
  // With it, disabling the toggle hides the opener as well as the panels.
  toggle->forceUnlockHideToggle = true;
  toggle->SetEnabled(false);
  EXPECT_EQ(Shown(), "hidden");
}

TEST_F(DebugToggleTest, ALongPressOnTheHoldButtonOpensIt) {
  auto& hold = scene().CreateGameObject("Hold").AddComponent<game::UIHoldButton>();
  auto& root = toggle->gameObject();
  // The fixture's own toggle is switched off, so the second one alone drives the panels they
  // share. Those panels are children of this inactive root, which does not matter here because
  // activeSelf reads an object's own flag and not its parents'.
  root.SetActive(false);
  auto& other = scene().CreateGameObject("Debug2");
  other.SetActive(false);
  auto& again = other.AddComponent<UIDebugToggle>();
  // The hold button is the one way in: this toggle is given no opener and no password field, and
  // opening must work without them.
  again.holdUnlockButton = &hold;
  again.nonLockedPanel = toggle->nonLockedPanel;
  again.passwordPanel = toggle->passwordPanel;
  again.lockedPanel = toggle->lockedPanel;
  other.SetActive(true);
  Step(1);
  hold.onHold.Invoke();
  EXPECT_TRUE(again.isVisible);
  // The second toggle has not been unlocked, so opening it brings up the password prompt.
  EXPECT_TRUE(toggle->passwordPanel->activeSelf());
}

TEST_F(DebugToggleTest, ThePasswordIsTheRunsThenThePreferenceThenTheBuiltInOne) {
  sbtest::TempFolder folder;
  // The data path moves to the temporary folder before the preferences are cleared and written,
  // and is put back last.
  engine::Application::SetPersistentDataPath(folder.path());
  engine::PlayerPrefs::DeleteAll();
  EXPECT_EQ(UIDebugToggle::ConfiguredPassword(), UIDebugToggle::kDefaultPassword);
  engine::PlayerPrefs::SetString(UIDebugToggle::kPasswordPreference, "tide");
  EXPECT_EQ(UIDebugToggle::ConfiguredPassword(), "tide");
  // The preference "tide" is still stored at this point, so this shows that the override wins over
  // it and not merely that it fills a gap.
  UIDebugToggle::SetPasswordOverride("s3cret word");
  EXPECT_EQ(UIDebugToggle::ConfiguredPassword(), "s3cret word");
  // The override and the preferences outlive the test object, so both are cleared here; otherwise
  // later tests that expect the default password would see these values.
  UIDebugToggle::SetPasswordOverride(std::nullopt);
  engine::PlayerPrefs::DeleteAll();
  engine::Application::SetPersistentDataPath({});
}

// The real scene with its interface: the actions change the save as they should.
class DebugMenuTest : public sbtest::EngineTest {
 protected:
  // Set in the constructor, so the path is in place before SetUp loads content and builds the
  // scene. The destructor clears it while the folder still exists, since members are destroyed
  // after the destructor's body.
  DebugMenuTest() { engine::Application::SetPersistentDataPath(folder_.path()); }
  ~DebugMenuTest() override { engine::Application::SetPersistentDataPath({}); }

  void SetUp() override {
    engine::Screen::SetSize(540, 960);
    engine::Input::Reset();
    game::RegisterTypes();
    // A fixed cohort keeps the scene the same on each run; TearDown removes the override because
    // the SDK object is shared between tests.
    game::LocalPublisherSdk::Default().SetCohortOverride(std::string("Control"));
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use app, core and
    // debug without checking them again. TearDown still runs.
    ASSERT_EQ(game::LoadGameContent(engine_, SB_CONTENT_DIR), 0);
    game::BuildMainScene(engine_, {.meta = true});
    ui_ = game::BuildInterface(engine_);
    app = game::FindAppController(engine_);
    core = game::FindCoreController(engine_);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(ui_.debug.debug, nullptr);
    debug = ui_.debug.debug;
    Step(30);
  }
  void TearDown() override {
    engine::Input::Reset();
    engine::Screen::Reset();
    game::LocalPublisherSdk::Default().SetCohortOverride(std::nullopt);
  }
  // The coins and level as the save file holds them (a count not in the file is 0).
  std::pair<int64_t, int64_t> Saved() const {
    engine::platform::BackgroundWrites::Wait();  // saves are written on the writer thread
    std::ifstream in(folder_.path() / "SavedData.json");
    std::stringstream text;
    text << in.rdbuf();
    // Parsing throws on a missing or empty file, and so does at() on a missing key, so a save that
    // was not written fails the test instead of reading as zeros.
    const engine::Json save = engine::Json::parse(text.str());
    int64_t coins = 0, level = 0;
    const auto& keys = save.at("inventory").at("keys");
    const auto& values = save.at("inventory").at("values");
    // The inventory is stored as two parallel arrays: the count for keys[i] is values[i]. Entries
    // of type 0 are read as the coins and those of type 11 as the level; other types are skipped.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const int type = keys[i].at("type").get<int>();
      if (type == 0) coins = values[i].get<int64_t>();
      if (type == 11) level = values[i].get<int64_t>();
    }
    return {coins, level};
  }
  // Labels come back in child order, which the picker tests compare exactly. Each active entry
  // must hold a Text, since the lookup is used without a null check.
  std::vector<std::string> Entries() const {
    std::vector<std::string> labels;
    for (engine::Transform* entry : debug->searchResultList->children()) {
      if (!entry->gameObject().activeSelf()) continue;  // cleared, destroyed at the frame end
      labels.push_back(entry->gameObject().GetComponentInChildren<engine::Text>(true)->text());
    }
    return labels;
  }
  void Pick(const std::string& label) {
    for (engine::Transform* entry : debug->searchResultList->children()) {
      if (entry->gameObject().activeSelf() &&
          entry->gameObject().GetComponentInChildren<engine::Text>(true)->text() == label) {
        entry->gameObject().GetComponentInChildren<engine::Button>(true)->onClick.Invoke();
        // Returns straight after the click, because the handler may clear or hide the very list
        // this loop is walking.
        return;
      }
    }
    ADD_FAILURE() << "no entry " << label;
  }

  sbtest::TempFolder folder_;
  game::Interface ui_;
  game::AppController* app = nullptr;
  game::CoreController* core = nullptr;
  game::UIDebug* debug = nullptr;
};

TEST_F(DebugMenuTest, RichPoorAndLevelUpChangeTheSavedRecord) {
  // Read first so that the level checks are relative to wherever the save starts, while the coin
  // checks use absolute amounts.
  const int64_t level = app->GetPlayerLevel();
  debug->Rich();
  EXPECT_EQ(app->GetCurrencies(), 100000);
  EXPECT_EQ(Saved().first, 100000);
  debug->Rich();
  EXPECT_EQ(Saved().first, 200000) << "adds, not sets";
  debug->Poor();
  EXPECT_EQ(app->GetCurrencies(), 0);
  EXPECT_EQ(Saved().first, 0);
  debug->LevelUp();
  EXPECT_EQ(app->GetPlayerLevel(), level + 1);
  EXPECT_EQ(Saved().second, level + 1);
  EXPECT_EQ(core->CurrentLevelIdx(), level + 1) << "the next level warms up behind the menu";
  debug->ResetData();
  EXPECT_EQ(app->GetPlayerLevel(), 0);
  // Passes whether the reset stores zeros or drops the entries, as Saved() starts both counts at
  // 0.
  EXPECT_EQ(Saved(), (std::pair<int64_t, int64_t>{0, 0}));
}

TEST_F(DebugMenuTest, FinishWinsTheRoundAndTheWinIsSaved) {
  const int64_t level = app->GetPlayerLevel();
  app->Go();
  // Waits for the countdown for at most 300 frames, five seconds at 60 a second. If the round does
  // not start, the loop ends and the assertion below reports it instead of the test hanging.
  for (int i = 0; i < 60 * 5 && core->GameStateMachine.CurrentState() != &core->GS_STARTED; ++i) {
    Step();
  }
  ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
  debug->Finish();
  // The win may take some frames to arrive after Finish(), so the state is polled for up to 30
  // seconds of frames.
  for (int i = 0; i < 60 * 30 && core->GameStateMachine.CurrentState() != &core->GS_WON; ++i) {
    Step();
  }
  EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WON);
  EXPECT_EQ(app->GetPlayerLevel(), level + 1);
  EXPECT_EQ(Saved().second, level + 1);
}

TEST_F(DebugMenuTest, TheLevelPickerForcesOneSectionUntilDefaultLevels) {
  debug->OpenLevels();
  EXPECT_TRUE(debug->searchResultMenu->gameObject().activeSelf());
  const game::CoreDef& def = *core->GetCoreDef();
  // The reset entry comes first, then the sections in the order of the definition, so the last
  // entry is a section whenever the definition has one.
  std::vector<std::string> expected{"DEFAULT LEVELS"};
  for (const auto& section : def.sections) expected.push_back(section->gameObject().name());
  ASSERT_EQ(Entries(), expected);
  const std::string forced = expected.back();
  Pick(forced);
  EXPECT_EQ(core->CurrentLevelPrefabs().size(), 1u);
  EXPECT_EQ(core->CurrentLevelPrefabs().front()->gameObject().name(), forced);
  EXPECT_TRUE(debug->searchResultMenu->gameObject().activeSelf()) << "the menu stays open";
  // Entries that were cleared are destroyed at the end of the frame, so a frame passes before and
  // after reopening; leftovers would show up as duplicates in the comparison.
  Step(1);
  debug->OpenLevels();
  Step(1);
  EXPECT_EQ(Entries(), expected) << "rebuilt, not added to";
  Pick("DEFAULT LEVELS");
  const auto drawn = core->CurrentLevelPrefabs();
  // Restarting draws the level again. The number of sections must match the draw made by the pick,
  // and the empty debugForcedLevel shows that no section is forced any more.
  core->Restart();
  EXPECT_EQ(core->CurrentLevelPrefabs().size(), drawn.size());
  EXPECT_TRUE(core->debugForcedLevel.empty());
}

TEST_F(DebugMenuTest, TheCohortPickerListsEachCohortOnce) {
  debug->OpenAbCohorts();
  const std::vector<std::string> entries = Entries();
  // The smallest valid list is "NO COHORT" and the separator, with no cohort running and none
  // switched off.
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries.front(), "NO COHORT");
  const auto separator = std::find(entries.begin(), entries.end(), "========================");
  ASSERT_NE(separator, entries.end());
  const std::vector<std::string> running = game::PublisherSdk::Current().GetABTestCohorts();
  // Between the first entry and the separator stand the running cohorts, in the SDK's own order.
  EXPECT_EQ(std::vector<std::string>(entries.begin() + 1, separator), running);
  for (auto it = separator + 1; it != entries.end(); ++it) {
    SCOPED_TRACE(*it);
    // rfind with position 0 is a prefix test. The mark is five characters long, hence the
    // substr(5) that leaves the bare cohort name.
    ASSERT_EQ(it->rfind("[OFF]", 0), 0u);
    const std::string name = it->substr(5);
    EXPECT_EQ(std::find(running.begin(), running.end(), name), running.end())
        << "a cohort of the running test is listed once, without the mark";
    EXPECT_EQ(std::count(separator + 1, entries.end(), *it), 1);
  }
  // Falls back to the first entry when no cohort runs, so there is something to pick in either
  // case. The info text is then compared with what the SDK itself reports.
  Pick(running.empty() ? "NO COHORT" : running.back());
  EXPECT_NE(
      debug->infos->text().find("A/B Cohort : " + game::PublisherSdk::Current().GetABTestCohort()),
      std::string::npos);
}

// Typed into the real field and ended with Return: the menu unlocks, and the main menu below
// does not take that Return for Play.
TEST_F(DebugMenuTest, ThePasswordEndedWithReturnUnlocksWithoutStartingTheGame) {
  UIDebugToggle& toggle = *ui_.debug.toggle;
  // Uses the real toggle's own tap count, with six frames, a tenth of a second, between taps.
  for (int i = 0; i < toggle.tryOpenTapCount; ++i) {
    toggle.ToggleClicked();
    Step(6);
  }
  ASSERT_TRUE(toggle.isVisible);
  ASSERT_TRUE(toggle.passwordPanel->activeSelf());
  // Typed text goes to the selected field, so the selection has to come before the characters are
  // pushed.
  engine::EventSystem::current()->SetSelectedGameObject(&toggle.passInput->gameObject());
  engine::Input::Push(engine::InputEvent::Typed(UIDebugToggle::kDefaultPassword));
  Step(2);
  // Press and release are pushed in separate frames, so the press is seen on a frame of its own
  // before the key comes up.
  engine::Input::Push(engine::InputEvent::Key(engine::KeyCode::Return, true));
  Step(1);
  engine::Input::Push(engine::InputEvent::Key(engine::KeyCode::Return, false));
  Step(2);
  EXPECT_FALSE(toggle.passwordLocked);
  EXPECT_TRUE(toggle.lockedPanel->activeSelf());
  EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WARMUP) << "still at the menu";
}

// Open over the main menu, the developer menu takes Space and Return: they do not play. Once
// it is closed they play again.
TEST_F(DebugMenuTest, WhileItIsOpenTheMenuKeysDoNotPlay) {
  UIDebugToggle& toggle = *ui_.debug.toggle;
  for (int i = 0; i < toggle.tryOpenTapCount; ++i) {
    toggle.ToggleClicked();
    Step(6);
  }
  ASSERT_TRUE(toggle.isVisible);
  engine::EventSystem::current()->SetSelectedGameObject(nullptr);  // no field typed in
  for (engine::KeyCode key : {engine::KeyCode::Space, engine::KeyCode::Return}) {
    engine::Input::Push(engine::InputEvent::Key(key, true));
    Step(1);
    engine::Input::Push(engine::InputEvent::Key(key, false));
    Step(2);
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WARMUP) << "still at the menu";
  }
  toggle.SetEnabled(false);
  Step(2);
  // The counterpart of the loop above: the same Space press now leaves the warm-up, which shows
  // that the key was being held back by the open menu and not lost on its way.
  engine::Input::Push(engine::InputEvent::Key(engine::KeyCode::Space, true));
  Step(1);
  engine::Input::Push(engine::InputEvent::Key(engine::KeyCode::Space, false));
  Step(2);
  EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WARMUP_COUNTER) << "closed: Space plays";
}

TEST_F(DebugMenuTest, TheAmbiancePickerForcesTheChosenOneAndCloses) {
  auto ambiances = game::AmbianceController::Instance();
  ASSERT_TRUE(ambiances);
  debug->OpenAmbiances();
  std::vector<std::string> expected;
  for (const auto& a : ambiances->ambiancesDef->ambiances) expected.push_back(a->name());
  // With at least two ambiances, the last one picked below differs from the first in the list.
  ASSERT_GE(expected.size(), 2u);
  EXPECT_EQ(Entries(), expected);
  Pick(expected.back());
  EXPECT_EQ(ambiances->forcedAmbiance.Get()->name(), expected.back());
  EXPECT_EQ(ambiances->CurrentAmbiance()->name(), expected.back());
  // The picker is checked one frame after the pick. Unlike the level picker, it closes once a
  // choice is made.
  Step(1);
  EXPECT_FALSE(debug->searchResultMenu->gameObject().activeSelf()) << "the picker hides";
}

TEST_F(DebugMenuTest, ShowInterfaceOnlyFadesIt) {
  debug->ToggleUI(false);
  EXPECT_EQ(debug->ui->alpha, 0.0f);
  // An opacity of 0 leaves blocksRaycasts on, so the interface is invisible but still there to
  // touch.
  EXPECT_TRUE(debug->ui->blocksRaycasts) << "still takes touches";
  debug->ToggleUI(true);
  EXPECT_EQ(debug->ui->alpha, 1.0f);
  EXPECT_EQ(debug->infos->text().rfind("Version : ", 0), 0u);
}

}  // namespace
