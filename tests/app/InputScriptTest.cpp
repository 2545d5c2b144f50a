// Input scripts: a good file queues its events, a bad line names the file and line and adds
// nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/InputScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "support/EngineFixture.h"

namespace sbtest {
namespace {

class InputScriptTest : public EngineTest {
 protected:
  // One file per call, named after the test: ctest runs the tests side by side.
  std::filesystem::path Write(const std::string& text) {
    const auto file = std::filesystem::temp_directory_path() /
                      (std::string("input-script-") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                       std::to_string(files_.size()) + ".txt");
    std::ofstream(file) << text;
    files_.push_back(file);
    return file;
  }
  void TearDown() override {
    for (const auto& f : files_) std::filesystem::remove(f);
    EngineTest::TearDown();
  }
  engine::ScriptedInput& Script() {
    scene().GetOrAddSystem<engine::InputSystem>();
    return scene().CreateGameObject("Script").AddComponent<engine::ScriptedInput>();
  }
  std::vector<std::filesystem::path> files_;
};

TEST_F(InputScriptTest, AGoodScriptPlaysItsKeysAtTheirTimes) {
  const auto file =
      Write("# weave\n\nkey right 0.5 0.5   # hold\ndrag 10 10 60 10 2 0.3\ntap 5 5 3\nclose 3.5\n");
  engine::ScriptedInput& script = Script();
  std::string error;
  ASSERT_TRUE(stackbridge::LoadInputScript(file, script, error)) << error;
  EXPECT_FALSE(script.finished());
  Step(20);  // a third of a second: not yet
  EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::RightArrow));
  Step(20);
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::RightArrow));
  Step(60);
  EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::RightArrow)) << "released after 0.5 s";
  Step(100);  // 3.33 s
  EXPECT_FALSE(engine::Input::closeRequested());
  Step(60);
  EXPECT_TRUE(engine::Input::closeRequested()) << "the close line asks the window to close";
  EXPECT_TRUE(script.finished());
}

TEST_F(InputScriptTest, OnTheRealClockASlowedGameDoesNotStretchTheScript) {
  const auto file = Write("clock real\nkey right 0.5 0.5\n");
  engine::ScriptedInput& script = Script();
  std::string error;
  ASSERT_TRUE(stackbridge::LoadInputScript(file, script, error)) << error;
  EXPECT_TRUE(script.realTime);
  engine::Time::SetTimeScale(0.1f);
  Step(40);  // two thirds of a second of real time, a fifteenth of game time
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::RightArrow));
  Step(40);
  EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::RightArrow)) << "released on time too";
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(InputScriptTest, ABadLineNamesTheFileAndLineAndAddsNothing) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"key up 1 1", "expected a key of left, right, a, d, escape, enter, space or f1"},
      {"key left 1", "expected key <left|right|a|d|escape|enter|space|f1> <time> <hold>"},
      {"key left -1 1", "expected key <left|right|a|d|escape|enter|space|f1> <time> <hold>"},
      {"drag 1 2 3 4 5 0", "expected drag <x0> <y0> <x1> <y1> <time> <duration>"},
      {"tap 1 2 3 4", "expected tap <x> <y> <time>"},
      {"jump 1", "expected key, drag, tap, close, clock, type, focus, minimise, restore, shot or wait"},
      {"wait", "expected wait <text of a log line>"},
      {"wait    # only a comment", "expected wait <text of a log line>"},
      {"clock wall", "expected clock <game|real>"},
      {"close", "expected close <time>"},
      {"close -1", "expected close <time>"},
      {"clock fast", "expected clock <game|real>"},
      {"key left nan 1", "expected key <left|right|a|d|escape|enter|space|f1> <time> <hold>"},
      {"key left 1 inf", "expected key <left|right|a|d|escape|enter|space|f1> <time> <hold>"},
      {"tap nan 2 3", "expected tap <x> <y> <time>"},
      {"drag 1 2 3 4 nan 1", "expected drag <x0> <y0> <x1> <y1> <time> <duration>"},
      {"type 1", "expected type <text> <time>"},
      {"focus away 1", "expected focus <lost|gained> <time>"},
      {"focus lost", "expected focus <lost|gained> <time>"},
      {"minimise -1", "expected minimise <time>"},
      {"restore 1 2", "expected restore <time>"},
      // Loaded without a window to report them to.
      {"focus lost 1", "expected no focus events here (they need the game's window)"},
      {"minimise 1", "expected no minimise events here (they need the game's window)"},
      {"shot victory 1", "expected no shot lines here (they need --screenshot)"},
      {"shot ../victory 1", "expected shot <name> <time>"},
      {"shot victory", "expected shot <name> <time>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto file = Write(std::string("tap 1 1 0.1\n") + c.text + "\n");
    engine::ScriptedInput& script = Script();
    std::string error;
    EXPECT_FALSE(stackbridge::LoadInputScript(file, script, error));
    EXPECT_EQ(error, file.string() + ":2: " + c.expected);
    EXPECT_TRUE(script.finished()) << "the good first line was not added either";
  }
  std::string error;
  EXPECT_FALSE(stackbridge::LoadInputScript("/nonexistent/script.txt", Script(), error));
  EXPECT_EQ(error, "cannot open /nonexistent/script.txt: No such file or directory");
}

// A FIFO would block the start forever and /dev/zero grow without end: only regular files of
// at most kMaxInputScriptBytes are read.
TEST_F(InputScriptTest, OnlyRegularFilesUpToTheCapAreRead) {
  const auto fifo = std::filesystem::temp_directory_path() /
                    ("input-script-fifo-" + std::to_string(::getpid()));
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  files_.push_back(fifo);
  const auto huge = Write("tap 1 1 1\n");
  std::filesystem::resize_file(huge, stackbridge::kMaxInputScriptBytes + 1);
  for (const std::filesystem::path& file : {fifo, std::filesystem::path("/dev/zero"), huge}) {
    SCOPED_TRACE(file.string());
    std::string error;
    engine::ScriptedInput& script = Script();
    EXPECT_FALSE(stackbridge::LoadInputScript(file, script, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_TRUE(script.finished());
  }
}

// Lines need not be in time order: events play by time, those of one time in file order.
TEST_F(InputScriptTest, EventsPlayInTimeOrderWhateverTheLineOrder) {
  const auto file = Write("key left 1.0 0.5\nkey right 0.5 0.25\nkey d 1.0 0.1\n");
  engine::ScriptedInput& script = Script();
  std::string error;
  ASSERT_TRUE(stackbridge::LoadInputScript(file, script, error)) << error;
  auto held = [] {
    return std::string(engine::Input::GetKey(engine::KeyCode::LeftArrow) ? "L" : "") +
           (engine::Input::GetKey(engine::KeyCode::RightArrow) ? "R" : "") +
           (engine::Input::GetKey(engine::KeyCode::D) ? "D" : "");
  };
  std::vector<std::string> seen;
  for (int frame = 0; frame < 120; ++frame) {
    Step(1);
    if (seen.empty() || seen.back() != held()) seen.push_back(held());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"", "R", "", "LD", "L", ""}));
  EXPECT_TRUE(script.finished());
}

// Typed text reaches the input of its frame; focus, minimise and shot lines reach the window's
// stand-ins in time order with the rest; on the real clock a paused game (time scale 0)
// still gets its "restore".
TEST_F(InputScriptTest, TypedTextAndWindowEventsPlayOnRealTime) {
  const auto file = Write("clock real\ntype deck 0.2\nfocus lost 0.5\nminimise 0.5\n"
                          "restore 1\nshot back-1 1.2\nfocus gained 1.5\n");
  engine::ScriptedInput& script = Script();
  std::vector<std::string> seen;
  const stackbridge::ScriptApplication application{
      .focus = [&](bool focused) { seen.push_back(focused ? "focus" : "blur"); },
      .minimise = [&](bool minimised) {
        seen.push_back(minimised ? "minimise" : "restore");
        engine::Time::SetTimeScale(minimised ? 0.0f : 1.0f);
      },
      .screenshot = [&](const std::string& name) { seen.push_back("shot " + name); }};
  std::string error;
  ASSERT_TRUE(stackbridge::LoadInputScript(file, script, error, application)) << error;
  std::string typed;
  for (int frame = 0; frame < 120; ++frame) {
    Step(1);
    typed += engine::Input::inputString();
  }
  EXPECT_EQ(typed, "deck");
  EXPECT_EQ(seen,
            (std::vector<std::string>{"blur", "minimise", "restore", "shot back-1", "focus"}));
  EXPECT_TRUE(script.finished());
}

// The lines after a wait play on times counted from the frame a log line holding its text
// comes (written after the stretch before it began); the stretch before plays on meanwhile, so
// a key held over the wait is let go on time. A line that came before the wait before it
// opened does not open the next one.
TEST_F(InputScriptTest, AfterAWaitTimesCountFromItsLogLineWhileWhatCameBeforePlaysOn) {
  const auto file = Write("key right 0.5 3\nwait Round won (level 3)\nkey left 1 0.5\n"
                          "wait Menu shown\nkey d 0.5 1\n");
  engine::ScriptedInput& script = Script();
  std::string error;
  ASSERT_TRUE(stackbridge::LoadInputScript(file, script, error)) << error;
  auto pressed = [](engine::KeyCode key) { return engine::Input::GetKey(key); };
  Step(60);  // 1 s
  EXPECT_TRUE(pressed(engine::KeyCode::RightArrow));
  engine::Log::Info("Menu shown");  // not yet awaited: it opens nothing later either
  engine::Log::Info("Round won (level 2)");
  Step(60);  // 2 s
  EXPECT_TRUE(script.waiting());
  engine::Log::Info("VICTORY: Round won (level 3), 5th");
  Step(54);  // 0.9 s after the line
  EXPECT_FALSE(pressed(engine::KeyCode::LeftArrow));
  EXPECT_TRUE(pressed(engine::KeyCode::RightArrow));
  Step(12);  // 1.1 s after it, 3.1 s from the start
  EXPECT_TRUE(pressed(engine::KeyCode::LeftArrow)) << "1 s after the awaited line";
  EXPECT_TRUE(pressed(engine::KeyCode::RightArrow)) << "held over the wait";
  Step(30);  // 3.6 s
  EXPECT_FALSE(pressed(engine::KeyCode::RightArrow)) << "let go 3.5 s after the start";
  Step(120);
  EXPECT_FALSE(pressed(engine::KeyCode::LeftArrow));
  EXPECT_FALSE(pressed(engine::KeyCode::D)) << "the early \"Menu shown\" was forgotten";
  EXPECT_TRUE(script.waiting());
  engine::Log::Info("Menu shown");
  Step(36);
  EXPECT_TRUE(pressed(engine::KeyCode::D));
  EXPECT_FALSE(script.waiting());
  Step(66);
  EXPECT_TRUE(script.finished());
}

}  // namespace
}  // namespace sbtest
