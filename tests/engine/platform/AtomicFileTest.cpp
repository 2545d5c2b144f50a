#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/platform/AtomicFile.h"
#include "tests/engine/platform/TempFolder.h"

namespace {
namespace fs = std::filesystem;
using engine::platform::KeepFileAside;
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

// A FIFO would block the reader forever and a link to an endless device would fill the
// memory; a file beyond the cap is refused rather than read. Each names the file and why.
TEST(AtomicFileTest, OnlyRegularFilesUpToTheCapAreRead) {
  sbtest::TempFolder dir;
  const fs::path fifo = dir.path() / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path endless = dir.path() / "endless.json";
  fs::create_symlink("/dev/zero", endless);
  const fs::path huge = dir.path() / "huge.json";
  std::ofstream(huge) << "{}";
  fs::resize_file(huge, engine::kMaxReadBytes + 1);  // sparse: costs no disk
  const struct {
    fs::path path;
    const char* why;
  } cases[] = {
      {fifo, "it is a FIFO, not a regular file"},
      {endless, "it is a character device, not a regular file"},
      {dir.path(), "it is a folder, not a regular file"},
      {huge, "larger than 8 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string text = "stale";
    const auto read = ReadFileToString(c.path, text);
    EXPECT_FALSE(read);
    EXPECT_FALSE(read.notFound);
    EXPECT_TRUE(text.empty());
    EXPECT_NE(read.error.find(c.path.string()), std::string::npos) << read.error;
    EXPECT_NE(read.error.find(c.why), std::string::npos) << read.error;
  }
  // A link to a regular file is read like the file; a smaller cap is the caller's to set.
  const fs::path real = dir.path() / "real.json";
  std::ofstream(real) << "0123456789";
  fs::create_symlink(real, dir.path() / "link.json");
  EXPECT_EQ(ReadAll(dir.path() / "link.json"), "0123456789");
  std::string text;
  EXPECT_FALSE(ReadFileToString(real, text, 9));
  EXPECT_TRUE(ReadFileToString(real, text, 10));
}

// A save kept behind a link (to another disk, to a synced folder) stays a link; the file it
// points to is the one replaced, atomically as ever.
TEST(AtomicFileTest, WritingThroughALinkReplacesItsTarget) {
  sbtest::TempFolder dir;
  fs::create_directories(dir.path() / "elsewhere");
  const fs::path target = dir.path() / "elsewhere" / "save.json";
  std::ofstream(target) << "old";
  const fs::path link = dir.path() / "save.json";
  fs::create_symlink("elsewhere/save.json", link);  // relative to the link's folder
  ASSERT_TRUE(WriteFileAtomically(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(target), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "elsewhere"),
                          fs::directory_iterator()),
            1)
      << "the temporary file went beside the target and was renamed over it";
  // A loop of links is refused and left as it is.
  const fs::path loop = dir.path() / "loop.json";
  fs::create_symlink("loop.json", loop);
  const auto looped = WriteFileAtomically(loop, "new");
  EXPECT_FALSE(looped);
  EXPECT_NE(looped.error.find(loop.string()), std::string::npos) << looped.error;
  EXPECT_TRUE(fs::is_symlink(loop));
}

// Each kept copy has a name of its own, never replaced; only the newest few stay.
TEST(AtomicFileTest, KeptCopiesAreNeverReplacedAndTheNewestFewStay) {
  sbtest::TempFolder dir;
  const fs::path file = dir.path() / "prefs.json";
  std::vector<fs::path> kept;
  for (int i = 1; i <= 7; ++i) {
    std::ofstream(file) << "broken " << i;
    fs::path as;
    ASSERT_TRUE(KeepFileAside(file, "broken", as)) << i;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadAll(as), "broken " + std::to_string(i));
    kept.push_back(as);
  }
  EXPECT_EQ(std::set<fs::path>(kept.begin(), kept.end()).size(), kept.size());
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path())) left.insert(ReadAll(entry.path()));
  EXPECT_EQ(left, (std::set<std::string>{"broken 3", "broken 4", "broken 5", "broken 6",
                                         "broken 7"}));
  // "<file>.broken-YYYYMMDD-HHMMSS", numbered from -2 within one second.
  const std::string first = kept[0].filename().string();
  EXPECT_EQ(first.rfind("prefs.json.broken-2", 0), 0u) << first;
  fs::path noFile;
  EXPECT_FALSE(KeepFileAside(dir.path() / "none.json", "broken", noFile));
}

}  // namespace
