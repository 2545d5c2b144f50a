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
      Write("# weave\n\nkey right 0.5 0.5   # hold\ndrag 10 10 60 10 2 0.3\ntap 5 5 3\n");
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
  Step(180);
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
      {"jump 1", "expected key, drag, tap or clock"},
      {"clock fast", "expected clock <game|real>"},
      {"key left nan 1", "expected key <left|right|a|d|escape|enter|space|f1> <time> <hold>"},
      {"key left 1 inf", "expected key <left|right|a|d|escape|enter|space|f1> <time> <hold>"},
      {"tap nan 2 3", "expected tap <x> <y> <time>"},
      {"drag 1 2 3 4 nan 1", "expected drag <x0> <y0> <x1> <y1> <time> <duration>"},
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

}  // namespace
}  // namespace sbtest
