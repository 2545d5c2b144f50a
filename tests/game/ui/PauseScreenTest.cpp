// The pause screen of the real interface: shown when the window is minimised during a round,
// Resume starts the countdown it shows, and it goes away when play resumes.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/scene/MainInterface.h"
#include "game/scene/MainScene.h"
#include "game/services/PauseController.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UIPause.h"
#include "support/EngineFixture.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

// Builds the real main scene and interface over a temporary save folder, then minimises and
// restores the window through SetPaused and reads the pause screen's state. SetUp registers the
// types before it loads content, and builds the scene before the interface. Screen size, input and
// the audio pause are global, so TearDown puts them back for the next test.
class PauseScreenTest : public sbtest::EngineTest {
 protected:
  // Members are built before this body runs and destroyed after the destructor's, so the folder
  // exists for as long as the path points to it.
  PauseScreenTest() { engine::Application::SetPersistentDataPath(folder_.path()); }
  ~PauseScreenTest() override { engine::Application::SetPersistentDataPath({}); }
  void SetUp() override {
    engine::Screen::SetSize(540, 960);
    engine::Input::Reset();
    game::RegisterTypes();
    ASSERT_EQ(game::LoadGameContent(engine_, SB_CONTENT_DIR), 0);
    game::BuildMainScene(engine_, {.meta = true});
    ui_ = game::BuildInterface(engine_);
    ASSERT_NE(ui_.pause, nullptr);
    Step(30);
  }
  void TearDown() override {
    // The pause silences the listener globally, and a failed assertion can end the test while it
    // is still silent.
    engine::AudioListener::SetPause(false);
    engine::Input::Reset();
    engine::Screen::Reset();
  }
  bool Shown() const { return ui_.pause->gameObject().activeSelf(); }
  sbtest::TempFolder folder_;
  game::Interface ui_;
};

TEST_F(PauseScreenTest, MinimisedInARoundItPausesThenCountsDownOnResume) {
  engine_.SetPaused(true);
  EXPECT_FALSE(Shown()) << "at the menu no round is in play";
  engine_.SetPaused(false);

  game::FindAppController(engine_)->Go();
  Step(10);
  engine_.SetPaused(true);
  Step(1);
  ASSERT_TRUE(Shown());
  EXPECT_TRUE(ui_.pause->pausedCont->activeSelf());
  EXPECT_FALSE(ui_.pause->resumingCont->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(engine::AudioListener::pause()) << "silent while paused";
  engine_.SetPaused(false);
  Step(30);
  EXPECT_TRUE(Shown()) << "no resume by itself: the player taps Resume";

  ui_.pause->ResumeClicked();
  Step(1);
  EXPECT_FALSE(ui_.pause->pausedCont->activeSelf());
  EXPECT_TRUE(ui_.pause->resumingCont->activeSelf());
  EXPECT_EQ(ui_.pause->countdown->text(), "3");
  EXPECT_EQ(ui_.pause->countdownCaption->text(), "Resuming in 3");
  EXPECT_FALSE(engine::AudioListener::pause()) << "the countdown is heard";
  // With the single frame above, 61 frames have passed, just over one second, so 3 has become 2.
  // The 125 that follow make 186 frames, or 3.1 s, past the end of the three-second countdown.
  Step(60);
  EXPECT_EQ(ui_.pause->countdown->text(), "2");
  Step(125);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
