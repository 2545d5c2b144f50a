/*
 * Exercises saving in three layers against a real temporary folder: the utility that turns a
 * reflected record into a JSON file and back, the dictionary that travels as two parallel lists,
 * and the controller that holds one record in memory. The controller loads on the first SavedData
 * call, writes a fresh record when there is no file, and notifies its listeners on a save. Since
 * its writes run in the background, the tests look at files through ReadFile, which flushes first.
 * The later tests check that a file which can't be read or moved aside is left as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/BackgroundWrites.h"
#include "game/foundation/PersitantDataUtils.h"
#include "game/foundation/SavedDataController.h"
#include "game/foundation/SerializableDictionary.h"
#include "tests/game/foundation/DataFolderFixture.h"

namespace {
namespace fs = std::filesystem;
using engine::LogLevel;
using game::PersitantDataUtils;
using game::SerializableDictionary;

struct Counts : SerializableDictionary<std::string, int64_t> {
  static void Reflect(engine::Fields<Counts>& f) {
    // Inherit brings in the base's fields, so a Counts is written as the base's "keys" and
    // "values" lists.
    f.Inherit<SerializableDictionary<std::string, int64_t>>();
  }
};

// The member defaults are what a key absent from the file leaves behind. The order of the calls in
// Reflect is the key order of the saved text, so reordering them breaks the exact strings compared
// in these tests.
struct Record {
  int32_t level = 0;
  std::string name = "none";
  Counts counts;
  bool sound = true;

  static void Reflect(engine::Fields<Record>& f) {
    f("level", &Record::level);
    f("name", &Record::name);
    f("counts", &Record::counts);
    f("sound", &Record::sound);
  }
};

class PersistenceTest : public sbtest::DataFolderTest {
 protected:
  fs::path File(const std::string& name) const { return folder() / name; }
};

TEST_F(PersistenceTest, FullPathIsTheDataFolderASlashAndTheSubPath) {
  EXPECT_EQ(PersitantDataUtils::GetFullPersitantPath("saves/slot1.json"),
            engine::Application::persistentDataPath() + "/saves/slot1.json");
}

TEST_F(PersistenceTest, SavesCompactJsonInDeclarationOrderAndReadsItBack) {
  Record record;
  record.level = 3;
  record.name = "Zoé";
  record.counts["coins"] = 75;
  // The value is above 4294967295, the largest unsigned 32-bit number, so a 32-bit step on the way
  // to the file or back would change it.
  record.counts["gems"] = 5000000000;  // 64-bit counts stay exact
  record.sound = false;
  ASSERT_TRUE(PersitantDataUtils::SaveData("record.json", record));
  EXPECT_EQ(
      ReadFile(File("record.json")),
      R"({"level":3,"name":"Zoé","counts":{"keys":["coins","gems"],"values":[75,5000000000]},"sound":false})");

  // Drops the lines logged by the save, so the checks below speak of the load alone.
  log_.Clear();
  std::optional<Record> loaded;
  ASSERT_TRUE(PersitantDataUtils::LoadData("record.json", loaded));
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->level, 3);
  EXPECT_EQ(loaded->name, "Zoé");
  EXPECT_EQ(loaded->counts.Count(), 2u);
  EXPECT_EQ(*loaded->counts.Find("gems"), 5000000000);
  EXPECT_FALSE(loaded->sound);
  EXPECT_TRUE(log_.Contains(LogLevel::Info,
                            "Loading " + PersitantDataUtils::GetFullPersitantPath("record.json")));
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
}

TEST_F(PersistenceTest, MissingFileGivesNoRecordAndOnlyTheLoadingLine) {
  // Starts out filled, so the check below proves that a failed load empties the optional and
  // doesn't just leave it untouched.
  std::optional<Record> loaded = Record{};
  EXPECT_FALSE(PersitantDataUtils::LoadData("absent.json", loaded));
  EXPECT_FALSE(loaded.has_value());
  // Must be an ASSERT: the next check indexes the first entry and would read past the end of an
  // empty log.
  ASSERT_EQ(log_.entries().size(), 1u);
  EXPECT_EQ(log_.entries()[0].text,
            "Loading " + PersitantDataUtils::GetFullPersitantPath("absent.json"));
}

TEST_F(PersistenceTest, TextsThatDoNotFitTheRecordFailWithTheErrorLogged) {
  struct Case {
    const char* what;
    const char* text;
    const char* logged;  // a part of the error text
  };
  // The last two rows are well-formed JSON with the right types. They fail only when the two lists
  // are joined into a map: three keys meet two values, or "a" comes twice.
  const Case cases[] = {
      {"truncated", R"({"level":3,"name":"Ada","cou)", "parse error"},
      {"empty", "", "parse error"},
      {"not an object", "[1,2]", "expected an object"},
      {"wrong type", R"({"level":"three"})", "/level: expected an integer"},
      {"three keys, two values", R"({"counts":{"keys":["a","b","c"],"values":[1,2]}})",
       "there are 3 keys and 2 values after deserialization. Make sure that both key and value "
       "types are serializable."},
      {"repeated key", R"({"counts":{"keys":["a","a"],"values":[1,2]}})",
       "An item with the same key has already been added."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(File("bad.json"), c.text);
    // Cleared for each row, or the "parse error" of the first row would also satisfy the second.
    log_.Clear();
    std::optional<Record> loaded;
    EXPECT_FALSE(PersitantDataUtils::LoadData("bad.json", loaded));
    EXPECT_FALSE(loaded.has_value());
    EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, c.logged));
    EXPECT_EQ(ReadFile(File("bad.json")), c.text) << "loading never changes the file";
  }
}

TEST_F(PersistenceTest, UnknownKeysAreSkippedAndMissingKeysKeepDefaults) {
  // Unknown keys stand at two depths: "future" in the record and "extra" inside the dictionary.
  // "level" and "sound" are absent, so they must come out as 0 and true.
  WriteFile(
      File("old.json"),
      R"({"name":"Ada","future":{"x":[1,2]},"counts":{"keys":["c"],"values":[4],"extra":1}})");
  std::optional<Record> loaded;
  ASSERT_TRUE(PersitantDataUtils::LoadData("old.json", loaded));
  EXPECT_EQ(loaded->name, "Ada");
  EXPECT_EQ(loaded->level, 0);
  EXPECT_TRUE(loaded->sound);
  EXPECT_EQ(*loaded->counts.Find("c"), 4);
}

TEST_F(PersistenceTest, RemoveDataDeletesTheFileAndIgnoresAMissingOne) {
  WriteFile(File("gone.json"), "{}");
  PersitantDataUtils::RemoveData("gone.json");
  EXPECT_FALSE(fs::exists(File("gone.json")));
  // The file is already gone at this second call, which must pass without an error line.
  PersitantDataUtils::RemoveData("gone.json");
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
}

TEST_F(PersistenceTest, AFileThatCannotBeReadAtAllIsPassedToTheCaller) {
  // The name exists but is a folder. This is reported by an exception and not by a false result,
  // so a caller can tell an unreadable file from a missing one or one with bad content.
  fs::create_directory(File("folder.json"));
  std::optional<Record> loaded;
  EXPECT_THROW(PersitantDataUtils::LoadData("folder.json", loaded), game::PersitantDataError);
}

TEST_F(PersistenceTest, AFailedWriteIsLoggedAndLeavesTheOldFile) {
  Record record;
  record.level = 1;
  ASSERT_TRUE(PersitantDataUtils::SaveData("keep.json", record));
  const std::string before = ReadFile(File("keep.json"));
  // A folder where the temporary file goes: the new text can't even be written.
  const fs::path temp = engine::platform::TemporaryPathFor(File("keep.json"), ::getpid());
  // The temporary name is derived from the target path and the process id, so the folder has to
  // stand at exactly this path to block the write. The target itself stays writable, which shows
  // that the new text goes to the temporary file first.
  fs::create_directory(temp);
  record.level = 9;
  EXPECT_FALSE(PersitantDataUtils::SaveData("keep.json", record));
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, "Cannot save data: "));
  EXPECT_EQ(ReadFile(File("keep.json")), before);
  // Clears the first obstacle, so that the next save can fail only for its missing folder.
  fs::remove(temp);
  // No folder to write in at all.
  EXPECT_FALSE(PersitantDataUtils::SaveData("missing/keep.json", record));
  // A save doesn't create the folders of its path.
  EXPECT_FALSE(fs::exists(File("missing")));
}

// ---- SerializableDictionary ----

TEST(SerializableDictionaryTest, AnEmptyMapIsTwoEmptyListsAndReadsBackEmpty) {
  Counts empty;
  const engine::Json j = engine::ToJson(empty);
  EXPECT_EQ(j.dump(), R"({"keys":[],"values":[]})");
  Counts back;
  // An entry made before reading shows that FromJson replaces the content of the map and doesn't
  // merge into it.
  back["stale"] = 1;
  engine::FromJson(j, back);
  EXPECT_EQ(back.Count(), 0u);
}

TEST(SerializableDictionaryTest, ListsMirrorInsertionOrderAndAreOnlyRefreshedBySaving) {
  Counts counts;
  counts.Add("z", 1);
  counts.Add("a", 2);
  counts["m"] = 3;
  EXPECT_THROW(counts.Add("a", 9), std::invalid_argument);
  // Three entries are in the map by now, yet the public lists are still empty: ToJson is what
  // fills them.
  EXPECT_TRUE(counts.keys.empty()) << "the lists change only when the map is saved";
  EXPECT_EQ(engine::ToJson(counts).dump(), R"({"keys":["z","a","m"],"values":[1,2,3]})");

  // After the first ToJson the lists hold z, a, m. The second one must give a, m, b, so the lists
  // are rebuilt from the map and not appended to, and a removal keeps the order of the remaining
  // entries.
  EXPECT_TRUE(counts.Remove("z"));
  EXPECT_FALSE(counts.Remove("z"));
  counts["b"] = 4;
  EXPECT_EQ(*counts.Find("m"), 3);
  EXPECT_EQ(engine::ToJson(counts).dump(), R"({"keys":["a","m","b"],"values":[2,3,4]})");

  Counts read;
  engine::FromJson(engine::Json::parse(R"({"keys":["x","y"],"values":[7,8]})"), read);
  EXPECT_EQ(read.keys.size(), 2u) << "read lists stay as they were read";
  int64_t y = 0;
  EXPECT_TRUE(read.TryGetValue("y", y));
  EXPECT_EQ(y, 8);
  // A key that isn't there gives false and no exception.
  EXPECT_FALSE(read.TryGetValue("q", y));
}

// ---- SavedDataController ----

class TestSaves final : public game::foundation::SavedDataController<Record> {
 public:
  // Counts the requests for a fresh record: 1 on a clean folder, 0 when an existing file was
  // loaded.
  int fills = 0;

 protected:
  // Only the name differs from the defaults, so "fresh" tells a new record from a loaded one
  // ("Ada") and from a plain Record ("none").
  void FillInitialData(Record& initialData) override {
    ++fills;
    initialData.name = "fresh";
  }
};

class SavedDataControllerTest : public PersistenceTest {
 protected:
  // The path and the listener can be set after AddComponent because the controller touches no file
  // before the first SavedData call. A test must therefore finish its setup of the disk before
  // that call. Every controller made here adds to the same notified_ counter.
  TestSaves& MakeSaves(const std::string& dataPath = "save.json") {
    engine::GameObject& go = scene().CreateGameObject("Saves");
    TestSaves& saves = go.AddComponent<TestSaves>();
    saves.dataPath = dataPath;
    saves.onStoredPlayerDataUpdated.AddListener([this] { ++notified_; });
    return saves;
  }
  // The exact bytes of a record after FillInitialData. A new field in Record, or another default,
  // changes this text too.
  static constexpr const char* kFreshText =
      R"({"level":0,"name":"fresh","counts":{"keys":[],"values":[]},"sound":true})";
  int notified_ = 0;
};

TEST_F(SavedDataControllerTest, FirstReadOnACleanDeviceWritesAFreshRecord) {
  TestSaves& saves = MakeSaves();
  EXPECT_FALSE(fs::exists(File("save.json"))) << "nothing is read before first use";
  // This one call does all the work checked below: it finds no file, fills a record, notifies once
  // and has it written.
  EXPECT_EQ(saves.SavedData().name, "fresh");
  EXPECT_EQ(saves.fills, 1);
  EXPECT_EQ(notified_, 1);
  EXPECT_EQ(ReadFile(File("save.json")), kFreshText);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0u);

  // Later reads use the record in memory; changes reach the file only by SaveData.
  saves.SavedData().level = 4;
  // Memory holds level 4 while the file still says 0, as the reference from SavedData saves
  // nothing by itself.
  EXPECT_EQ(ReadFile(File("save.json")), kFreshText);
  saves.SaveData();
  EXPECT_EQ(notified_, 2);
  EXPECT_EQ(ReadFile(File("save.json")),
            R"({"level":4,"name":"fresh","counts":{"keys":[],"values":[]},"sound":true})");
}

TEST_F(SavedDataControllerTest, AnExistingFileIsReadOnceAndNotRewritten) {
  // The text leaves out "counts" and "sound". Any rewrite would add them, so comparing the bytes
  // at the end is enough to detect one.
  WriteFile(File("save.json"), R"({"level":7,"name":"Ada"})");
  TestSaves& saves = MakeSaves();
  EXPECT_EQ(saves.SavedData().level, 7);
  EXPECT_EQ(saves.SavedData().name, "Ada");
  EXPECT_EQ(saves.fills, 0);
  EXPECT_EQ(notified_, 0);
  EXPECT_EQ(ReadFile(File("save.json")), R"({"level":7,"name":"Ada"})");
}

TEST_F(SavedDataControllerTest, AnUnreadableFileIsKeptAsideThenReplacedByAFreshRecord) {
  // Cut off in the middle of the key "values", as a partly written file would be.
  const std::string broken = R"({"level":12,"name":"Ada","counts":{"keys":["a","b","c"],"val)";
  WriteFile(File("save.json"), broken);
  TestSaves& saves = MakeSaves();
  EXPECT_EQ(saves.SavedData().name, "fresh");
  // The error line says which file failed, then why.
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, File("save.json").string() + ": "));
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, "parse error"));
  EXPECT_EQ(ReadFile(File("save.json")), kFreshText);

  const auto kept = FilesBeside("save.json");
  ASSERT_EQ(kept.size(), 1u);
  const std::string name = kept[0].filename().string();
  // "save.json.unreadable-YYYYMMDD-HHMMSS"
  ASSERT_EQ(name.size(), std::string("save.json.unreadable-").size() + 15) << name;
  // The last character, 2, is the first digit of the year, so the check holds through 2999 without
  // knowing the current time.
  EXPECT_EQ(name.rfind("save.json.unreadable-2", 0), 0u) << name;
  EXPECT_EQ(ReadFile(kept[0]), broken) << "the player's bytes survive as they were";
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Warning, kept[0].string()));

  // A second broken file in the same second gets a name of its own.
  WriteFile(File("save.json"), "{");
  TestSaves& again = MakeSaves();
  EXPECT_EQ(again.SavedData().name, "fresh");
  std::set<std::string> keptTexts;
  // Compares contents and not names, since the name given to the second file depends on whether
  // the clock has moved on to the next second. Finding both texts proves that neither copy
  // replaced the other.
  for (const fs::path& file : FilesBeside("save.json")) keptTexts.insert(ReadFile(file));
  EXPECT_EQ(keptTexts, (std::set<std::string>{broken, "{"}));
}

TEST_F(SavedDataControllerTest, AFailingListenerIsLoggedAndTheFileIsStillWritten) {
  TestSaves& saves = MakeSaves();
  saves.onStoredPlayerDataUpdated.AddListener([] { throw std::runtime_error("listener broke"); });
  // On a clean folder this first read already saves and notifies, so the listener throws here as
  // well as in SaveData below. Neither exception may reach the test.
  saves.SavedData().level = 2;
  saves.SaveData();
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, "listener broke"));
  EXPECT_EQ(ReadFile(File("save.json")),
            R"({"level":2,"name":"fresh","counts":{"keys":[],"values":[]},"sound":true})");
}

TEST_F(SavedDataControllerTest, AFailedWriteKeepsTheRecordInMemoryAndTheNextSaveRetries) {
  TestSaves& saves = MakeSaves("slot/save.json");  // the folder doesn't exist yet
  // The write fails for lack of a folder, yet the call returns the fresh record as usual.
  EXPECT_EQ(saves.SavedData().name, "fresh");
  // The write is done on the background writer: its failure is logged once it is known.
  EXPECT_FALSE(engine::platform::BackgroundWrites::Flush());
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, "Cannot save data: "));
  saves.SavedData().level = 5;
  fs::create_directory(File("slot"));
  // With the folder in place, the save writes the whole record in memory, so the name from the
  // failed first write arrives together with level 5.
  saves.SaveData();
  EXPECT_EQ(ReadFile(File("slot/save.json")),
            R"({"level":5,"name":"fresh","counts":{"keys":[],"values":[]},"sound":true})");
}

TEST_F(SavedDataControllerTest, ResetWritesAFreshRecordAndNotifies) {
  TestSaves& saves = MakeSaves();
  saves.SavedData().level = 8;
  saves.SavedData().counts["coins"] = 40;
  saves.SaveData();
  // The first read and SaveData have both notified already, so the count restarts to measure
  // ResetData alone.
  notified_ = 0;
  saves.ResetData();
  EXPECT_EQ(notified_, 1);
  EXPECT_EQ(saves.SavedData().level, 0);
  EXPECT_EQ(saves.SavedData().counts.Count(), 0u);
  EXPECT_EQ(ReadFile(File("save.json")), kFreshText);
}


// When the unreadable file can't be moved aside (here: its kept name would be longer than a
// file name may be), it stays exactly as it is: the game plays on in memory, one error says so,
// and no save of the session goes over it.
TEST_F(SavedDataControllerTest, AnUnreadableFileThatCannotBeKeptAsideIsNeverWrittenOver) {
  // The name has 245 characters, within the usual limit of 255. The kept name adds ".unreadable-"
  // and a 15-character time stamp, 27 in all, and 272 is too long, so the rename must fail.
  const std::string name = std::string(240, 's') + ".json";
  const std::string broken = R"({"level":12,"name":"Ada","counts":{"ke)";
  WriteFile(File(name), broken);
  TestSaves& saves = MakeSaves(name);
  EXPECT_EQ(saves.SavedData().name, "fresh");
  EXPECT_TRUE(saves.savesHeldBack());
  // Taken after the first read, which logs the failure. The save and the reset below must leave
  // this number unchanged.
  const std::size_t errors = log_.Count(LogLevel::Error);
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, "Cannot keep the unreadable file " +
                                                          File(name).string() + " aside"));
  saves.SavedData().level = 3;
  saves.SaveData();
  saves.ResetData();
  EXPECT_EQ(ReadFile(File(name)), broken);
  EXPECT_EQ(log_.Count(LogLevel::Error), errors) << "one error for the session, not one a save";
  // No copy under another name either: the broken text exists only in its first place.
  EXPECT_TRUE(FilesBeside(name).empty());
  EXPECT_EQ(saves.SavedData().level, 0) << "the reset still happened in memory";
}

// Files the store must not even try to read as a save: the utility passes each to its caller,
// named; the controller plays on with a fresh record in memory, says so once and never writes
// over the file. A FIFO would block the start forever, an endless device fill memory.
TEST_F(SavedDataControllerTest, AFileThatCannotBeReadIsLeftAloneAndThePlayGoesOnInMemory) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"a link to an endless device",
       [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
      {"a file too large", [](const fs::path& f) {
         std::ofstream(f) << "{}";
         // Sets the size to 2^30 bytes, 1 GiB. The two bytes "{}" would parse as a record, so it
         // is the size that has the file refused.
         fs::resize_file(f, std::uintmax_t{1} << 30);  // sparse: costs no disk
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Makes room for this row's file. For the symbolic link, remove_all deletes the link itself
    // and not the device it points to.
    fs::remove_all(File("save.json"));
    c.make(File("save.json"));
    // symlink_status doesn't follow links, so for the third row this is the type of the link. A
    // save that put a regular file in its place would show in the comparison at the end of the
    // row.
    const auto type = fs::symlink_status(File("save.json")).type();
    std::optional<Record> read;
    EXPECT_THROW(PersitantDataUtils::LoadData("save.json", read), game::PersitantDataError);
    log_.Clear();
    notified_ = 0;
    // Each row needs a new controller, since the earlier one already holds its record and wouldn't
    // read the file again.
    TestSaves& saves = MakeSaves();
    EXPECT_EQ(saves.SavedData().name, "fresh");
    EXPECT_TRUE(saves.savesHeldBack());
    EXPECT_EQ(log_.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, File("save.json").string()));
    saves.SavedData().level = 2;
    saves.SaveData();
    // The count is 1 where a clean folder would give 2: with saves held back, the first read makes
    // its record without notifying, and only SaveData is heard.
    EXPECT_EQ(notified_, 1) << "the listeners still hear of the save";
    EXPECT_EQ(log_.Count(LogLevel::Error), 1u);
    EXPECT_EQ(fs::symlink_status(File("save.json")).type(), type);
    EXPECT_TRUE(FilesBeside("save.json").empty());
  }
  // The loop clears the path only before each row, so the last file is removed here.
  fs::remove_all(File("save.json"));
}

// A save kept behind a link stays a link; the file it points to holds the new record.
TEST_F(SavedDataControllerTest, ALinkedSaveStaysALinkToTheUpdatedFile) {
  fs::create_directory(File("cloud"));
  WriteFile(File("cloud/save.json"), R"({"level":7,"name":"Ada"})");
  // The target is relative, and is resolved from the folder that holds the link, here the data
  // folder.
  fs::create_symlink("cloud/save.json", File("save.json"));
  TestSaves& saves = MakeSaves();
  saves.SavedData().level = 8;
  saves.SaveData();
  // Renaming a finished temporary file onto the link's own path would replace the link with a
  // regular file, so the save has to go to the file behind it.
  EXPECT_TRUE(fs::is_symlink(File("save.json")));
  EXPECT_EQ(ReadFile(File("cloud/save.json")),
            R"({"level":8,"name":"Ada","counts":{"keys":[],"values":[]},"sound":true})");
}

}  // namespace
