/*
 * Drives the saved-data controller against a real file in the test's data folder and compares the
 * text on disk with fixture files or literals. A test either changes the record through
 * SavedData() and calls SaveData(), or writes a file first and lets a new controller read it. A
 * further controller on the same path plays the next start of the game. Comparisons are mostly of
 * the whole text, so key order, entry order and defaults are all part of what is fixed here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/BackgroundWrites.h"
#include "game/meta/MetaTypes.h"
#include "game/meta/SavedData.h"
#include "game/meta/SavedDataController.h"
#include "tests/game/foundation/DataFolderFixture.h"

namespace {
namespace fs = std::filesystem;
using engine::LogLevel;
using game::PlayerSkinData;
using game::SavedDataController;
using game::SavedDataTUType;

class SavedDataTest : public sbtest::DataFolderTest {
 protected:
  void SetUp() override { game::RegisterMetaTypes(); }

  // Each call makes a new object and controller on the same file, with nothing carried over in
  // memory. The path is set before the record is first asked for, because that is when the file
  // gets read.
  SavedDataController& MakeController() {
    engine::GameObject& go = scene().CreateGameObject("SavedDataController");
    SavedDataController& saves = go.AddComponent<SavedDataController>();
    saves.dataPath = "save.json";
    return saves;
  }
  std::string SaveFile() const { return ReadFile(folder() / "save.json"); }
  static std::string Fixture(const char* name) {
    return ReadFile(fs::path(SB_META_FIXTURES) / name);
  }
  // The skin controller's first look at a skin: a locked entry, saved.
  static PlayerSkinData& LookAtSkin(SavedDataController& saves, const std::string& id) {
    PlayerSkinData entry;
    entry.id = id;
    saves.SavedData().playerSkins.customizablesList.push_back(entry);
    saves.SaveData();
    // The reference points into the list's storage, and a later push_back may move the entries.
    // Finish with one entry before looking at the next skin.
    return saves.SavedData().playerSkins.customizablesList.back();
  }
};

TEST_F(SavedDataTest, AFreshRecordIsWrittenExactlyAsTheFixture) {
  SavedDataController& saves = MakeController();
  const game::SavedData& data = saves.SavedData();
  EXPECT_EQ(data.inventory.Count(), 0u);
  EXPECT_EQ(data.playerName, "");
  EXPECT_TRUE(data.vibrationEnabled);
  EXPECT_TRUE(data.audioEnabled);
  EXPECT_EQ(SaveFile(), Fixture("fresh.json"));
}

TEST_F(SavedDataTest, FirstStartThenAWonRoundGiveTheFixtureText) {
  SavedDataController& saves = MakeController();
  // First start: the first skin is looked at, given as the default and selected.
  PlayerSkinData& first = LookAtSkin(saves, "Runner_Classic");
  first.unlocked = true;
  saves.SaveData();
  saves.SavedData().playerSkins.currentId = "Runner_Classic";
  saves.SaveData();
  // The shop shows a second skin; the default player name is filled in memory.
  LookAtSkin(saves, "Runner_Ninja");
  // Not saved here: the name reaches the file with the next SaveData(), after the score is set.
  saves.SavedData().playerName = "Player";
  // The round is won: level counter + 1 and a new best score, then the coins.
  auto& inventory = saves.SavedData().inventory;
  // The inventory is written in the order its entries are created, so level, best score and coins
  // must be touched in this order for the text to equal the fixture.
  inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
  inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 240);
  saves.SaveData();
  inventory.AddReward(SavedDataTUType::CURRENCY, 135);
  saves.SaveData();
  EXPECT_EQ(SaveFile(), Fixture("won_round.json"));

  // The next start reads the same record back.
  SavedDataController& next = MakeController();
  EXPECT_EQ(next.SavedData().inventory.GetCount(SavedDataTUType::CURRENCY), 135);
  EXPECT_EQ(next.SavedData().inventory.GetCount(SavedDataTUType::LEVEL_IDX), 1);
  EXPECT_EQ(next.SavedData().playerSkins.customizablesList.size(), 2u);
  // Saving an unchanged record must give the same text again, so reading loses nothing and
  // reorders nothing.
  next.SaveData();
  EXPECT_EQ(SaveFile(), Fixture("won_round.json"));
}

TEST_F(SavedDataTest, SwitchingVibrationOffChangesOnlyThatSetting) {
  SavedDataController& saves = MakeController();
  saves.SavedData().vibrationEnabled = false;
  saves.SaveData();
  std::string expected = Fixture("fresh.json");
  const std::string on = "\"vibrationEnabled\":true";
  // If the fixture lacked this setting, find() would give npos and replace() would throw, so the
  // test cannot pass by comparing an unedited text.
  expected.replace(expected.find(on), on.size(), "\"vibrationEnabled\":false");
  EXPECT_EQ(SaveFile(), expected);
}

TEST_F(SavedDataTest, UnreadableFilesAreKeptAsideAndReplacedByAFreshRecord) {
  // text is what the file holds before the start, and logged is a part of the error message that
  // reading it must produce.
  struct Case {
    const char* what;
    std::string text;
    const char* logged;
  };
  const std::string won = Fixture("won_round.json");
  // The cases fail at different stages: some are not valid JSON, while others parse but do not fit
  // the record, such as 3 keys with 2 values or one key given twice.
  const Case cases[] = {
      {"truncated in the middle", won.substr(0, won.size() / 2), "parse error"},
      {"three keys and two values",
       R"({"inventory":{"keys":[{"type":0,"id":""},{"type":11,"id":""},{"type":10,"id":""}],"values":[1,2]},"playerName":"Ada"})",
       "there are 3 keys and 2 values after deserialization. Make sure that both key and value "
       "types are serializable."},
      {"a unit type twice",
       R"({"inventory":{"keys":[{"type":0,"id":""},{"type":0,"id":""}],"values":[1,2]}})",
       "An item with the same key has already been added."},
      {"a count that is not an integer", R"({"inventory":{"keys":[{"type":0}],"values":["lots"]}})",
       "/inventory/values/0: expected an integer"},
      {"not a record", "null", "expected an object"},
      {"a number too large for a double",
       R"({"inventory":{"keys":[{"type":0}],"values":[1e999]}})", "number overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the copy kept by the case before, so that the count of exactly one below speaks for
    // this case alone.
    for (const auto& old : FilesBeside("save.json")) fs::remove(old);
    WriteFile(folder() / "save.json", c.text);
    // Without this, an error logged by an earlier case could satisfy the check.
    log_.Clear();
    SavedDataController& saves = MakeController();
    // Asking for the record triggers the read. The player gets an empty record, the old text moves
    // to a file beside it and a fresh save takes its place.
    EXPECT_EQ(saves.SavedData().inventory.Count(), 0u);
    EXPECT_EQ(saves.SavedData().playerName, "");
    EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, c.logged));
    EXPECT_EQ(SaveFile(), Fixture("fresh.json"));
    const auto kept = FilesBeside("save.json");
    ASSERT_EQ(kept.size(), 1u);
    // The kept copy must hold the old text unchanged, so that a damaged save can still be examined
    // or repaired.
    EXPECT_EQ(ReadFile(kept[0]), c.text);
  }
}

TEST_F(SavedDataTest, ExtraKeysAreIgnoredAndMissingKeysTakeTheDefaults) {
  // Unknown keys sit at three depths: inside a unit type, inside the inventory and at the top.
  // playerSkins and audioEnabled are left out to show their defaults.
  WriteFile(folder() / "save.json",
            R"({"inventory":{"keys":[{"type":0,"id":"","rarity":3}],"values":[50],"version":2},)"
            R"("playerName":"Ada","vibrationEnabled":false,"cloudSync":{"enabled":true}})");
  SavedDataController& saves = MakeController();
  const game::SavedData& data = saves.SavedData();
  EXPECT_EQ(data.inventory.GetCount(SavedDataTUType::CURRENCY), 50);
  EXPECT_EQ(data.playerName, "Ada");
  EXPECT_FALSE(data.vibrationEnabled);
  EXPECT_TRUE(data.audioEnabled);
  EXPECT_TRUE(data.playerSkins.customizablesList.empty());
  EXPECT_TRUE(FilesBeside("save.json").empty()) << "a readable file is not replaced";
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
  saves.SaveData();
  // The first save after reading drops the unknown keys and writes out the defaults that were
  // missing.
  EXPECT_EQ(SaveFile(),
            R"({"inventory":{"keys":[{"type":0,"id":""}],"values":[50]},"playerName":"Ada",)"
            R"("playerSkins":{"currentId":"","customizablesList":[]},"vibrationEnabled":false,)"
            R"("audioEnabled":true})");

  // A unit type without its id is the built-in unit of its category.
  WriteFile(folder() / "save.json", R"({"inventory":{"keys":[{"type":11}],"values":[4]}})");
  EXPECT_EQ(MakeController().SavedData().inventory.GetCount(SavedDataTUType::LEVEL_IDX), 4);
}

TEST_F(SavedDataTest, SixtyFourBitCountsSurviveTheFile) {
  SavedDataController& saves = MakeController();
  // Both counts lie outside the 32-bit range, which ends at 2147483647, so a narrower type
  // anywhere between inventory and file would show.
  saves.SavedData().inventory.SetCount(SavedDataTUType::CURRENCY, 9000000000);
  saves.SavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, -9000000000);
  saves.SaveData();
  EXPECT_NE(SaveFile().find("\"values\":[9000000000,-9000000000]"), std::string::npos);
  SavedDataController& next = MakeController();
  EXPECT_EQ(next.SavedData().inventory.GetCount(SavedDataTUType::CURRENCY), 9000000000);
  EXPECT_EQ(next.SavedData().inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT), -9000000000);
}

// The name is outside input (a hand-edited or foreign file): the game takes at most 16
// characters of it, cut between characters, never inside one.
TEST_F(SavedDataTest, APlayerNameIsCutTo16CharactersOnReading) {
  // The limit counts characters, not bytes. Sixteen characters of the accented name take 20 bytes
  // and sixteen ducks take 64, while a limit of 16 bytes would stop after four ducks. A space at
  // the cut is kept.
  const struct {
    std::string stored;
    std::string read;
  } cases[] = {
      {"Ada", "Ada"},
      {"SixteenLettersOK", "SixteenLettersOK"},
      {"SeventeenLetters!", "SeventeenLetters"},
      {std::string(5000, 'x'), std::string(16, 'x')},
      {"Zoé Zoé Zoé Zoé Zoé", "Zoé Zoé Zoé Zoé "},          // 2-byte letters
      {"🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆", "🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆🦆"},  // 4-byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The name goes between the quotes as it is, so a new case must not contain a quote or
    // backslash without escaping it for JSON.
    WriteFile(folder() / "save.json", R"({"playerName":")" + c.stored + R"("})");
    EXPECT_EQ(MakeController().SavedData().playerName, c.read);
  }
}

TEST_F(SavedDataTest, TheControllerIsAnAuthoredComponent) {
  // Goes the way scene content does: the type is found by name, added to an object through its
  // type info, and its fields are then filled from JSON. Renaming the class or dataPath would
  // break that content.
  const engine::TypeInfo* type = engine::FindType("SavedDataController");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->FindField("dataPath"), nullptr);
  engine::GameObject& go = scene().CreateGameObject("Saves");
  auto& saves = static_cast<SavedDataController&>(type->addTo(go));
  // The default path holds until the authored fields are read, and the save must then go to the
  // new one.
  EXPECT_EQ(saves.dataPath, "SavedData.json");
  engine::ReadContext ctx;
  engine::ReadFields(*type, saves, engine::Json::parse(R"({"dataPath":"profile.json"})"), ctx);
  EXPECT_EQ(saves.dataPath, "profile.json");
  saves.SaveData();
  // The check below looks at the disk directly, so writes still waiting in the background are
  // finished first.
  EXPECT_TRUE(engine::platform::BackgroundWrites::Flush());
  EXPECT_TRUE(fs::exists(folder() / "profile.json"));
}

}  // namespace
