// PauseController: the application going to the background pauses a round in play, coming
// back resumes it after the countdown (on unscaled time), and the time scale in force before
// the pause comes back with play.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/services/PauseController.h"
#include "support/EngineFixture.h"

namespace {

using engine::Time;
using game::PauseController;

class PauseTest : public sbtest::EngineTest {
 protected:
  PauseController& Make(int countdown, bool autoResume) {
    auto& pause = scene().CreateGameObject("Pause").AddComponent<PauseController>();
    pause.resumingCountdown = countdown;
    pause.autoResume = autoResume;
    pause.onGamePaused.AddListener([this] { events.push_back("paused"); });
    pause.onGameResuming.AddListener([this] { events.push_back("resuming"); });
    pause.onGameResumed.AddListener([this] { events.push_back("resumed"); });
    Step(1);
    return pause;
  }
  // Real seconds pass, a frame at a time.
  void Wait(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
  std::string Events() const {
    std::string joined;
    for (const std::string& e : events) joined += (joined.empty() ? "" : " ") + e;
    return joined;
  }
  std::vector<std::string> events;
};

// Each case plays a few words: "minimise"/"restore" and "blur"/"focus" are the window's
// reports, "resume" the overlay's button, "stop" the end of play, "normal-speed" a time
// scale of 1 set by the game, a number real seconds.
TEST_F(PauseTest, BackgroundAndForegroundTable) {
  struct Case {
    const char* name;
    bool started;
    int countdown;
    bool autoResume;
    float scaleBefore;  // the time scale in force when the game goes to the background
    const char* steps;
    const char* events;
    float scaleAfter;
    bool pausedAfter;
  } const cases[] = {
      {"no round: nothing pauses and nothing resumes", false, 3, true, 1.0f, "minimise 1 restore 4",
       "", 1.0f, false},
      {"countdown 3: paused at once, resumed after the countdown", true, 3, true, 1.0f,
       "minimise 1 restore 3.1", "paused resuming resumed", 1.0f, false},
      {"not yet: the countdown needs a little more than 3 s", true, 3, true, 1.0f,
       "minimise 1 restore 2.9", "paused resuming", 0.0f, true},
      {"the game-over slow motion comes back, not 1", true, 3, true, 0.1f, "minimise 1 restore 3.1",
       "paused resuming resumed", 0.1f, false},
      {"the background during the countdown cancels it and pauses again", true, 3, true, 0.1f,
       "minimise 1 restore 2 minimise 5 restore 3.1", "paused resuming paused resuming resumed",
       0.1f, false},
      {"still cancelled after a longer absence than the countdown", true, 3, true, 1.0f,
       "minimise 1 restore 1 minimise 6", "paused resuming paused", 0.0f, true},
      {"countdown 0: resumed at once, never resuming", true, 0, true, 0.1f, "minimise 1 restore",
       "paused resumed", 0.1f, false},
      {"minimise with the focus lost pauses once; back only with both", true, 3, true, 1.0f,
       "blur minimise 1 restore 1 focus 3.1", "paused resuming resumed", 1.0f, false},
      {"focus lost alone pauses too", true, 0, true, 1.0f, "blur 1 focus", "paused resumed", 1.0f,
       false},
      {"without autoResume it stays paused until Resume", true, 3, false, 0.1f,
       "minimise 1 restore 5 resume 3.1", "paused resuming resumed", 0.1f, false},
      {"a scale set during the pause is the one play resumes with", true, 3, true, 0.1f,
       "minimise 1 normal-speed 1 restore 3.1", "paused resuming resumed", 1.0f, false},
      {"play ending during the pause gives the clock back", true, 3, false, 0.1f, "minimise 1 stop",
       "paused", 0.1f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    PauseController& pause = Make(c.countdown, c.autoResume);
    if (c.started) pause.StartGame();
    Time::SetTimeScale(c.scaleBefore);
    std::istringstream words(c.steps);
    for (std::string word; words >> word;) {
      if (word == "minimise") {
        engine_.SetPaused(true);
      } else if (word == "restore") {
        engine_.SetPaused(false);
      } else if (word == "blur") {
        engine_.SetFocused(false);
      } else if (word == "focus") {
        engine_.SetFocused(true);
      } else if (word == "resume") {
        pause.Resume();
      } else if (word == "stop") {
        pause.StopGame();
      } else if (word == "normal-speed") {
        // What the game-over screen does when its revive offer runs out on real time.
        Time::SetTimeScale(1.0f);
        EXPECT_EQ(Time::timeScale(), 0.0f) << "the pause still holds the clock";
      } else {
        Wait(std::stof(word));
      }
    }
    EXPECT_EQ(Events(), c.events);
    EXPECT_FLOAT_EQ(Time::timeScale(), c.scaleAfter);
    EXPECT_EQ(pause.Paused, c.pausedAfter);
    // Back to the start for the next case.
    engine_.SetPaused(false);
    engine_.SetFocused(true);
    pause.StopGame();
    pause.gameObject().SetActive(false);
    Time::SetTimeScale(1.0f);
  }
}

// The countdown counts 3 to 0 on unscaled time while the game clock stands still.
TEST_F(PauseTest, TheCountdownRunsOnUnscaledTimeWhileTheGameClockStops) {
  PauseController& pause = Make(3, true);
  pause.StartGame();
  engine_.SetPaused(true);
  const float gameTime = Time::time();
  engine_.SetPaused(false);
  ASSERT_TRUE(pause.Resuming);
  EXPECT_FLOAT_EQ(pause.ResumingRemainingTime(), 3.0f);
  std::vector<float> remaining;
  for (int second = 0; second < 3; ++second) {
    Wait(1.0f);
    remaining.push_back(pause.ResumingRemainingTime());
  }
  EXPECT_NEAR(remaining[0], 2.0f, 1e-3f);
  EXPECT_NEAR(remaining[1], 1.0f, 1e-3f);
  EXPECT_NEAR(remaining[2], 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(Time::time(), gameTime) << "no game time passes during the pause";
  Wait(0.1f);
  EXPECT_EQ(Events(), "paused resuming resumed");
  EXPECT_FLOAT_EQ(pause.ResumingRemainingTime(), 0.0f);
  Wait(0.5f);
  EXPECT_GT(Time::time(), gameTime);
}

TEST_F(PauseTest, ADisabledControllerDoesNotPause) {
  PauseController& pause = Make(3, true);
  pause.StartGame();
  pause.SetEnabled(false);
  engine_.SetPaused(true);
  pause.Pause();
  EXPECT_EQ(Events(), "");
  EXPECT_FALSE(pause.Paused);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
