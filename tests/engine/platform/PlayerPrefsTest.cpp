/*
 * Drives the static PlayerPrefs store through a real prefs.json in a temporary folder. Values are
 * set in memory, reach the disk through Save, and are checked either by Reload and the getters or
 * by reading the file directly. The store and the data path belong to the whole process, so the
 * fixture points them at a fresh folder before a test and clears the path afterwards. Later tests
 * put damaged, unreadable or blocking entries in the file's place, or kill a saving process, and
 * check that earlier data survives and that errors reach the captured log.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/engine/platform/TempFolder.h"

namespace {
namespace fs = std::filesystem;
using engine::Application;
using engine::LogLevel;
using engine::PlayerPrefs;

// Gives an empty string for a file that can't be opened, so callers can't tell a missing file from
// an empty one.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { UseFolder(dir_.path()); }
  // Runs before dir_ is destroyed, so changes still pending when the path switches have a folder
  // to be saved to.
  void TearDown() override { Application::SetPersistentDataPath({}); }
  void UseFolder(const fs::path& folder) {
    // The path must be set first: Reload reads from the current folder and drops unsaved values
    // left by an earlier test.
    Application::SetPersistentDataPath(folder);
    PlayerPrefs::Reload();
  }
  fs::path file() const { return dir_.path() / "prefs.json"; }

  // Declared before dir_, so it already captures when SetUp loads the prefs and outlives the
  // folder.
  engine::LogCapture log_;
  sbtest::TempFolder dir_;
};

TEST_F(PlayerPrefsTest, ValuesOfEachKindRoundTripThroughTheFile) {
  PlayerPrefs::SetInt("level", -42);
  // 0.1 has no exact binary form, so the exact comparison below holds only if the file keeps
  // enough digits to give back the same float.
  PlayerPrefs::SetFloat("volume", 0.1f);
  PlayerPrefs::SetFloat("whole", 3.0f);
  PlayerPrefs::SetString("name", "Zoë \"the\" 🦆");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("level"), -42);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 3.0f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Zoë \"the\" 🦆");
  // A float that happens to be whole stays a float in the file.
  EXPECT_EQ(PlayerPrefs::GetInt("whole", 7), 7);
  EXPECT_EQ(PlayerPrefs::filePath(), file());
  EXPECT_EQ(log_.Count(LogLevel::Error) + log_.Count(LogLevel::Warning), 0u);
}

TEST_F(PlayerPrefsTest, GettersOfAnotherKindOrMissingKeysGiveTheDefault) {
  PlayerPrefs::SetString("cohort", "B");
  PlayerPrefs::SetInt("count", 3);
  EXPECT_EQ(PlayerPrefs::GetInt("cohort", -1), -1);
  // An int isn't widened on request: the stored 3 is ignored and the default 2.5 comes back.
  EXPECT_EQ(PlayerPrefs::GetFloat("count", 2.5f), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("count", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetString("missing", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  // Setting another kind replaces the value.
  PlayerPrefs::SetFloat("cohort", 1.5f);
  EXPECT_EQ(PlayerPrefs::GetFloat("cohort"), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("cohort", "gone"), "gone");
}

TEST_F(PlayerPrefsTest, DeletionsLastOnlyOnceSaved) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteKey("a");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  PlayerPrefs::Reload();  // unsaved deletion dropped
  EXPECT_TRUE(PlayerPrefs::HasKey("a"));
  PlayerPrefs::DeleteAll();
  EXPECT_TRUE(PlayerPrefs::keys().empty());
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  // Saving with no keys writes an empty object, so the next load finds valid JSON rather than an
  // empty file.
  EXPECT_EQ(nlohmann::json::parse(ReadText(file())), nlohmann::json::object());
}

TEST_F(PlayerPrefsTest, FileKeepsJsonKindsAndSaveWithoutChangesWritesNothing) {
  PlayerPrefs::SetInt("i", 5);
  PlayerPrefs::SetFloat("f", 0.5f);
  PlayerPrefs::SetString("s", "x");
  ASSERT_TRUE(PlayerPrefs::Save());
  const auto json = nlohmann::json::parse(ReadText(file()));
  EXPECT_TRUE(json["i"].is_number_integer());
  EXPECT_TRUE(json["f"].is_number_float());
  EXPECT_TRUE(json["s"].is_string());
  // With the file gone, a Save that wrote would bring it back, which makes a skipped write
  // visible. Skipping still counts as success.
  fs::remove(file());
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(fs::exists(file())) << "nothing changed, nothing written";
}

TEST_F(PlayerPrefsTest, BrokenFilesAreLoggedKeptAsideUnderNamesOfTheirOwnAndPrefsStartEmpty) {
  // The text stops inside a string, so parsing fails. The stream is a temporary, closed at the end
  // of the statement, so the bytes are on file before Reload.
  std::ofstream(file()) << "{\"level\": 3, \"name\": \"tru";
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("level"));
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, file().string()));
  PlayerPrefs::SetInt("level", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // A second broken file in the same second: the first kept copy must survive it.
  std::ofstream(file()) << "[\"not an object\"]";
  // This text is valid JSON, but its root is an array, which is treated as broken too.
  PlayerPrefs::Reload();
  PlayerPrefs::SetInt("level", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  std::set<std::string> kept;
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("prefs.json.broken-", 0) == 0) kept.insert(ReadText(entry.path()));
  }
  // Comparing contents rather than names proves that both copies exist and neither replaced the
  // other.
  EXPECT_EQ(kept, (std::set<std::string>{"{\"level\": 3, \"name\": \"tru", "[\"not an object\"]"}));
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Warning, "prefs.json.broken-"));
}

// Values the getters don't serve still belong to the player (another build wrote them, or a
// hand edit): a save writes them back as they were.
TEST_F(PlayerPrefsTest, ValuesOfOtherKindsSurviveASave) {
  std::ofstream(file()) << R"({"ok": 1, "list": [1, 2], "huge": 99999999999, "flag": true,
    "max": 18446744073709551615, "precise": 0.1234567890123, "none": null})";
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("ok"), 1);
  EXPECT_TRUE(PlayerPrefs::HasKey("flag"));
  // 99999999999 is above 2147483647, the largest 32-bit int, so the default is returned instead of
  // a cut-off number.
  EXPECT_EQ(PlayerPrefs::GetInt("huge", -5), -5) << "no int holds it";
  EXPECT_EQ(PlayerPrefs::GetInt("max", -5), -5);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("precise"), 0.1234567890123f);
  // A real change is needed here: without one Save writes nothing, and the checks below would only
  // see the original text.
  PlayerPrefs::SetInt("ok", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  const auto json = nlohmann::json::parse(ReadText(file()));
  EXPECT_EQ(json["ok"], 2);
  EXPECT_EQ(json["list"], nlohmann::json::array({1, 2}));
  EXPECT_EQ(json["huge"].get<int64_t>(), 99999999999);
  EXPECT_EQ(json["flag"], true);
  EXPECT_EQ(json["max"].get<uint64_t>(), 18446744073709551615u);
  // GetFloat above gave a rounded float, yet the file keeps the full double because reading
  // doesn't change the stored value.
  EXPECT_EQ(json["precise"].get<double>(), 0.1234567890123);
  EXPECT_TRUE(json["none"].is_null());
  EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), 0u);
}

// A file there that can't be read is the player's all the same: no copy could be taken, so it
// must not be written over (a FIFO or an endless device must not hang or fill the memory
// either).
TEST_F(PlayerPrefsTest, AFileThatCannotBeReadIsLeftAloneAndNeverWrittenOver) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"a loop of links", [](const fs::path& f) { fs::create_symlink(f.filename(), f); }},
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(file());
    c.make(file());
    // symlink_status looks at the entry itself, so a link replaced by a regular file would show up
    // as a changed type.
    const auto type = fs::symlink_status(file()).type();
    // Drops the errors of the previous round, so that the count of one below belongs to this
    // Reload.
    log_.Clear();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    EXPECT_EQ(log_.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, file().string()));
    PlayerPrefs::SetInt("level", 4);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(fs::symlink_status(file()).type(), type) << "left as it was";
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4) << "the values live on in memory";
  }
  fs::remove_all(file());
}

// No read permission: run as an ordinary user (root reads everything), in a child process.
TEST_F(PlayerPrefsTest, AFileWithoutReadPermissionIsNeverWrittenOver) {
  std::ofstream(file()) << R"({"level": 9})";
  fs::permissions(file(), fs::perms::none);
  fs::permissions(dir_.path(), fs::perms::all);  // the writer could replace it if it tried
  // The exit code carries the result: 0 when Save refuses, 1 when it claims success, 3 when root
  // can't be given up.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && ::setuid(65534) != 0) std::_Exit(3);
        PlayerPrefs::Reload();
        PlayerPrefs::SetInt("level", 1);
        std::_Exit(PlayerPrefs::Save() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  fs::permissions(file(), fs::perms::owner_all);
  EXPECT_EQ(ReadText(file()), R"({"level": 9})");
}

TEST_F(PlayerPrefsTest, FailedSaveIsLoggedAndKeepsTheValuesForTheNextTry) {
  // The prefs were already loaded with no file present, so here it is the write that fails, not
  // the read.
  fs::create_directories(file() / "in-the-way");  // a folder where the file goes
  PlayerPrefs::SetInt("coins", 10);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, "Cannot save the preferences"));
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
  fs::remove_all(file());
  // No value was set since the failure, so this writes only because the failed Save left the
  // changes pending.
  EXPECT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
}

TEST_F(PlayerPrefsTest, SwitchingDataFolderSavesPendingChangesToTheOldOne) {
  PlayerPrefs::SetInt("pending", 1);
  sbtest::TempFolder other;
  // No Save or Reload is called: the switch alone must write the old folder's changes and load the
  // new folder's values.
  Application::SetPersistentDataPath(other.path());
  EXPECT_FALSE(PlayerPrefs::HasKey("pending"));
  Application::SetPersistentDataPath(dir_.path());
  EXPECT_EQ(PlayerPrefs::GetInt("pending"), 1);
}

// A process killed while saving leaves a file that reads back as one complete save.
TEST_F(PlayerPrefsTest, SurvivesAProcessKilledWhileSaving) {
  PlayerPrefs::SetInt("generation", 0);
  PlayerPrefs::SetString("blob", std::string(1 << 20, 'a'));
  ASSERT_TRUE(PlayerPrefs::Save());

  // The child sends one byte after its first complete save, so the kill can't come before
  // generation 1 is on the disk.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    for (int generation = 1;; ++generation) {
      PlayerPrefs::SetInt("generation", generation);
      PlayerPrefs::SetString("blob",
                             std::string(1 << 20, static_cast<char>('a' + generation % 26)));
      PlayerPrefs::Save();
      if (generation == 1) [[maybe_unused]]
        auto n = ::write(ready[1], "x", 1);
    }
  }
  ::close(ready[1]);
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);

  log_.Clear();
  PlayerPrefs::Reload();
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
  const int generation = PlayerPrefs::GetInt("generation", -1);
  ASSERT_GE(generation, 1);
  // The letter must match the number saved with it: generation 30 gives 30 % 26 = 4, so 'e'. A mix
  // of two saves would fail here.
  EXPECT_EQ(PlayerPrefs::GetString("blob"),
            std::string(1 << 20, static_cast<char>('a' + generation % 26)));
}

}  // namespace
