// Writes on the background thread: the newest bytes of a file win, a read right after a write
// sees it, a write that fails is logged on the caller's thread with the old file intact, and a
// fork in the middle of writing leaves both processes able to write.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/BackgroundWrites.h"
#include "tests/engine/platform/TempFolder.h"

namespace {
namespace fs = std::filesystem;
using engine::platform::BackgroundWrites;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BackgroundWritesTest, TheLastBytesAskedForAreOnTheDiskAfterAFlush) {
  sbtest::TempFolder dir;
  const fs::path a = dir.path() / "a.json", b = dir.path() / "b.json";
  for (int i = 0; i < 200; ++i) {
    BackgroundWrites::Write(a, "a" + std::to_string(i) + std::string(4096, 'x'));
    if (i % 50 == 0) BackgroundWrites::Write(b, "b" + std::to_string(i));
  }
  EXPECT_TRUE(BackgroundWrites::Flush());
  EXPECT_EQ(BackgroundWrites::pending(), 0u);
  EXPECT_EQ(Slurp(a), "a199" + std::string(4096, 'x'));
  EXPECT_EQ(Slurp(b), "b150");
  // Nothing but the two files: no temporary left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(BackgroundWritesTest, AReadRightAfterAWriteSeesIt) {
  sbtest::TempFolder dir;
  const fs::path file = dir.path() / "save.json";
  for (int i = 0; i < 20; ++i) {
    const std::string bytes = std::to_string(i) + std::string(65536, 'y');
    BackgroundWrites::Write(file, bytes);
    std::string read;
    ASSERT_TRUE(engine::platform::ReadFileToString(file, read));
    ASSERT_EQ(read, bytes);
  }
}

TEST(BackgroundWritesTest, AFailedWriteIsLoggedAndLeavesTheOldFile) {
  sbtest::TempFolder dir;
  const fs::path kept = dir.path() / "kept.json";
  ASSERT_TRUE(engine::platform::WriteFileAtomically(kept, "old"));
  // A folder in the file's place can't be replaced by a file.
  const fs::path blocked = dir.path() / "blocked";
  fs::create_directories(blocked / "inside");
  engine::LogCapture log;
  BackgroundWrites::Write(dir.path() / "missing" / "save.json", "new");
  BackgroundWrites::Write(blocked, "new");
  EXPECT_FALSE(BackgroundWrites::Flush());
  ASSERT_EQ(log.entries().size(), 2u);
  for (const auto& entry : log.entries()) {
    EXPECT_EQ(entry.level, engine::LogLevel::Error);
    EXPECT_EQ(entry.text.rfind("Cannot save data: ", 0), 0u) << entry.text;
  }
  EXPECT_NE(log.entries()[0].text.find((dir.path() / "missing").string()), std::string::npos);
  EXPECT_NE(log.entries()[1].text.find(blocked.string()), std::string::npos);
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
  EXPECT_EQ(Slurp(kept), "old");
  // Reported once: the next flush is clean.
  EXPECT_TRUE(BackgroundWrites::Flush());
}

// Bytes can be made on the writer thread (a record turned into text off the frame); a maker
// that throws is a failed write, logged, with the old file left as it was.
TEST(BackgroundWritesTest, BytesAreMadeOnTheWriterAndAFailingMakerIsAFailedWrite) {
  sbtest::TempFolder dir;
  const fs::path file = dir.path() / "made.json";
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> offTheCaller{false};
  BackgroundWrites::Write(file, std::function<std::string()>([&] {
                            offTheCaller = std::this_thread::get_id() != caller;
                            return std::string("made");
                          }));
  EXPECT_TRUE(BackgroundWrites::Flush());
  EXPECT_TRUE(offTheCaller);
  EXPECT_EQ(Slurp(file), "made");

  engine::LogCapture log;
  BackgroundWrites::Write(file, std::function<std::string()>([]() -> std::string {
                            throw std::runtime_error("no text for it");
                          }));
  EXPECT_FALSE(BackgroundWrites::Flush());
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].text.rfind("Cannot save data: ", 0), 0u);
  EXPECT_NE(log.entries()[0].text.find("no text for it"), std::string::npos);
  EXPECT_NE(log.entries()[0].text.find(file.string()), std::string::npos);
  EXPECT_EQ(Slurp(file), "made");
}

// The writer is busy with a large file when the process forks. The child must find that file
// whole on the disk, and both processes must be able to save and flush afterwards (a writer
// thread left over from before the fork, or its lock, would hang the child's flush).
TEST(BackgroundWritesTest, AForkMidWriteLeavesBothProcessesAbleToSave) {
  sbtest::TempFolder dir;
  const fs::path big = dir.path() / "big.json", mine = dir.path() / "child.json",
                 after = dir.path() / "parent.json";
  const std::string bytes(2 << 20, 'z');
  for (int round = 0; round < 3; ++round) {
    BackgroundWrites::Write(big, bytes + std::to_string(round));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::alarm(10);  // a hang is a failure, not a stuck test run
      int code = 0;
      if (BackgroundWrites::writerRunning()) code |= 1;
      if (Slurp(big) != bytes + std::to_string(round)) code |= 2;
      BackgroundWrites::Write(mine, "child" + std::to_string(round));
      if (!BackgroundWrites::Flush() || Slurp(mine) != "child" + std::to_string(round)) code |= 4;
      ::_exit(code);
    }
    EXPECT_FALSE(BackgroundWrites::writerRunning());
    BackgroundWrites::Write(after, "parent" + std::to_string(round));
    EXPECT_TRUE(BackgroundWrites::writerRunning());
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
    EXPECT_TRUE(BackgroundWrites::Flush());
    EXPECT_EQ(Slurp(after), "parent" + std::to_string(round));
    EXPECT_EQ(Slurp(mine), "child" + std::to_string(round));
  }
}

}  // namespace
