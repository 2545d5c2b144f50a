#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/platform/AtomicFile.h"
#include "tests/engine/platform/TempFolder.h"

namespace {
namespace fs = std::filesystem;
using engine::platform::ReadFileToString;
using engine::platform::TemporaryPathFor;
using engine::platform::WriteFileAtomically;

std::string ReadAll(const fs::path& path) {
  std::string text;
  EXPECT_TRUE(ReadFileToString(path, text)) << path;
  return text;
}

TEST(AtomicFileTest, WritesAndReplacesWholeFiles) {
  sbtest::TempFolder dir;
  const fs::path file = dir.path() / "save.json";
  ASSERT_TRUE(WriteFileAtomically(file, "a much longer first version"));
  ASSERT_TRUE(WriteFileAtomically(file, std::string("short\0binary", 12)));
  EXPECT_EQ(ReadAll(file), std::string("short\0binary", 12));
  ASSERT_TRUE(WriteFileAtomically(file, ""));
  EXPECT_EQ(ReadAll(file), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "no temporary file may stay behind";
}

TEST(AtomicFileTest, ReadingTellsMissingFilesFromOtherErrors) {
  sbtest::TempFolder dir;
  std::string text = "stale";
  auto missing = ReadFileToString(dir.path() / "none.json", text);
  EXPECT_FALSE(missing);
  EXPECT_TRUE(missing.notFound);
  EXPECT_TRUE(text.empty());
  auto folder = ReadFileToString(dir.path(), text);
  EXPECT_FALSE(folder);
  EXPECT_FALSE(folder.notFound);
  EXPECT_NE(folder.error.find(dir.path().string()), std::string::npos) << folder.error;
}

TEST(AtomicFileTest, FailedWriteKeepsTheOldFileAndNamesThePath) {
  sbtest::TempFolder dir;
  const fs::path file = dir.path() / "save.json";
  ASSERT_TRUE(WriteFileAtomically(file, "old"));
  // A folder where the file should be makes the rename fail after the temporary was written.
  const fs::path blocked = dir.path() / "blocked";
  fs::create_directories(blocked / "child");
  auto result = WriteFileAtomically(blocked, "new");
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find(blocked.string()), std::string::npos) << result.error;
  EXPECT_FALSE(fs::exists(TemporaryPathFor(blocked, ::getpid())));
  // A missing parent folder fails before anything is written.
  auto noFolder = WriteFileAtomically(dir.path() / "missing" / "save.json", "new");
  EXPECT_FALSE(noFolder);
  EXPECT_EQ(ReadAll(file), "old");
}

// A writer killed at a random point of a large write leaves the previous complete version
// or the new one, never a truncated file. Several kills at different moments make it likely
// that at least one lands inside a write.
TEST(AtomicFileTest, SurvivesAWriterKilledMidWrite) {
  sbtest::TempFolder dir;
  const fs::path file = dir.path() / "save.json";
  const std::string versionA(3 << 20, 'A');
  const std::string versionB(3 << 20, 'B');
  ASSERT_TRUE(WriteFileAtomically(file, versionA));

  for (int delayMs : {3, 11, 19, 27}) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      [[maybe_unused]] auto n = ::write(ready[1], "x", 1);
      for (int i = 0;; ++i) WriteFileAtomically(file, i % 2 == 0 ? versionB : versionA);
    }
    ::close(ready[1]);
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string text = ReadAll(file);
    ASSERT_TRUE(text == versionA || text == versionB)
        << "broken file of " << text.size() << " bytes after a kill at " << delayMs << " ms";
    // The killed writer's temporary file goes at the next successful write.
    ASSERT_TRUE(WriteFileAtomically(file, text));
    EXPECT_FALSE(fs::exists(TemporaryPathFor(file, child)));
  }
}

TEST(AtomicFileTest, LeavesTemporariesOfLiveWritersAlone) {
  sbtest::TempFolder dir;
  const fs::path file = dir.path() / "save.json";
  // pid 1 is always alive: its temporary file may be in the middle of a write.
  const fs::path live = TemporaryPathFor(file, 1);
  std::ofstream(live) << "partial";
  const fs::path unrelated = dir.path() / "save.json.notes.tmp";
  std::ofstream(unrelated) << "mine";
  ASSERT_TRUE(WriteFileAtomically(file, "new"));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(unrelated));
}

}  // namespace
