// The game killed (SIGKILL) at random moments while it plays career rounds and saves them: after
// every kill the save record and the preferences still read, nothing was kept aside as
// unreadable, and no round that had ended (and so had been saved) is lost. A few kills here;
// SB_KILL_LOOP_KILLS=1000 runs the long version.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <random>
#include <regex>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/Cli.h"
#include "engine/platform/AtomicFile.h"
#include "game/foundation/PersitantDataUtils.h"
#include "game/meta/SavedData.h"
#include "game/meta/SavedDataTUType.h"
#include "tests/engine/platform/TempFolder.h"

namespace {
namespace fs = std::filesystem;

// Starts `stackbridge --data-dir dir sim --career` in a child; its stdout comes back on `out`.
pid_t StartCareer(const fs::path& dir, int& out) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[1]);
    const int code = stackbridge::RunCli({"stackbridge", "--log-level", "off", "--content",
                                          SB_CONTENT_DIR, "--data-dir", dir.string(), "sim",
                                          "--career", "--rounds", "1000"});
    std::_Exit(code);
  }
  ::close(fds[1]);
  out = fds[0];
  return child;
}

// Reads what the child writes until `until`.
void ReadUntil(int fd, std::chrono::steady_clock::time_point until, std::string& text) {
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// The level counter the saves must hold at least, from the rounds the child reported ended:
// a round's line is printed after its result was saved.
int64_t LevelReached(const std::string& text, int64_t reached) {
  static const std::regex line("^level (\\d+) seed -?\\d+ [^:]*: ([a-z ]+) after",
                               std::regex::multiline);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
       it != std::sregex_iterator(); ++it) {
    const int64_t level = std::stoll((*it)[1].str());
    reached = std::max(reached, level + ((*it)[2].str() == "won" ? 1 : 0));
  }
  return reached;
}

TEST(KillLoopTest, KilledWhilePlayingAndSavingLosesNoEndedRoundAndLeavesReadableFiles) {
  const char* env = std::getenv("SB_KILL_LOOP_KILLS");
  const int kills = env != nullptr ? std::max(1, std::atoi(env)) : 3;
  sbtest::TempFolder dir;
  std::mt19937 random(12345);
  // The suite's few kills come early (the first rounds and their saves); the long run spreads
  // them over more rounds.
  std::uniform_int_distribution<int> delayMs(100, env != nullptr ? 1200 : 450);
  int64_t reached = 0;
  int64_t saves = 0;
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int out = -1;
    const pid_t child = StartCareer(dir.path(), out);
    ASSERT_GT(child, 0);
    std::string text;
    ReadUntil(out, std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs(random)),
              text);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ReadUntil(out, std::chrono::steady_clock::now() + std::chrono::milliseconds(50), text);
    ::close(out);
    reached = LevelReached(text, reached);

    const fs::path save = dir.path() / "SavedData.json";
    if (fs::exists(save)) {
      std::string bytes, error;
      ASSERT_TRUE(engine::platform::ReadFileToString(save, bytes)) << save;
      std::optional<game::SavedData> record;
      ASSERT_TRUE(game::PersitantDataUtils::ParseData(bytes, record, &error))
          << error << "\n" << bytes;
      const int64_t level = record->inventory.GetCount(game::SavedDataTUType::LEVEL_IDX);
      ASSERT_GE(level, reached) << "a round that ended was lost\n" << text;
      saves = level;
    } else {
      ASSERT_EQ(reached, 0) << "rounds ended but nothing was saved";
    }
    const fs::path prefs = dir.path() / "prefs.json";
    if (fs::exists(prefs)) {
      std::string bytes;
      ASSERT_TRUE(engine::platform::ReadFileToString(prefs, bytes));
      EXPECT_TRUE(nlohmann::json::accept(bytes)) << bytes;
    }
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      ASSERT_EQ(name.find(".unreadable-"), std::string::npos) << name;
      ASSERT_EQ(name.find(".broken-"), std::string::npos) << name;
    }
  }
  RecordProperty("kills", kills);
  RecordProperty("level", static_cast<int>(saves));
  std::printf("%d kills, level counter %lld saved, %lld expected at least\n", kills,
              static_cast<long long>(saves), static_cast<long long>(reached));
}

}  // namespace
