#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <random>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/core/Reflection.h"
#include "game/foundation/PersitantDataUtils.h"
#include "game/meta/SavedData.h"
#include "tests/game/foundation/DataFolderFixture.h"

namespace {
using game::PersitantDataUtils;
using game::SavedData;
using game::SavedDataTUType;

constexpr const char* kFile = "save.json";

// A played-in record whose coin count tells the saves apart.
SavedData RecordWithCoins(int64_t coins) {
  SavedData data;
  data.playerName = "Crash Tester";
  data.inventory.SetCount(SavedDataTUType::CURRENCY, coins);
  data.inventory.SetCount(SavedDataTUType::LEVEL_IDX, 42);
  data.inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 9001);
  for (int i = 0; i < 60; ++i) {
    game::PlayerSkinData skin;
    skin.id = "Skin_" + std::to_string(i);
    skin.unlocked = i % 3 == 0;
    data.playerSkins.customizablesList.push_back(skin);
  }
  data.playerSkins.currentId = "Skin_0";
  return data;
}

std::string TextOf(const SavedData& data) { return engine::ToJson(data).dump(); }

class SaveCrashTest : public sbtest::DataFolderTest {};

// A child saves records with rising coin counts as fast as it can and is killed at a random
// moment, 200 times over. After every kill the file must read as one whole record: the last
// one the child completed or the one it was writing.
TEST_F(SaveCrashTest, AKilledSaverLeavesEitherTheOldRecordOrANewOne) {
  ASSERT_TRUE(PersitantDataUtils::SaveData(kFile, RecordWithCoins(0)));
  // The coin count is the first inventory value: every record's text is prefix, count, suffix.
  const std::string text = TextOf(RecordWithCoins(0));
  const std::size_t values = text.find("\"values\":[0,");
  ASSERT_NE(values, std::string::npos);
  const std::size_t at = values + std::string("\"values\":[").size();
  const std::string prefix = text.substr(0, at);
  const std::string suffix = text.substr(at + 1);
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayUs(0, 1000);
  int64_t last = 0;
  for (int kill = 0; kill < 200; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test run that stopped early
      ::close(ready[0]);
      SavedData data = RecordWithCoins(last);
      for (int64_t coins = last + 1;; ++coins) {
        data.inventory.SetCount(SavedDataTUType::CURRENCY, coins);
        PersitantDataUtils::SaveData(kFile, data);
        // Kills come after one save went through, so every round moves the record on.
        if (coins == last + 1) {
          [[maybe_unused]] auto n = ::write(ready[1], "x", 1);
        }
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::optional<SavedData> loaded;
    ASSERT_TRUE(PersitantDataUtils::LoadData(kFile, loaded)) << "after kill " << kill;
    const int64_t coins = loaded->inventory.GetCount(SavedDataTUType::CURRENCY);
    ASSERT_GT(coins, last) << "after kill " << kill;
    ASSERT_EQ(ReadFile(folder() / kFile), prefix + std::to_string(coins) + suffix)
        << "after kill " << kill;
    last = coins;
  }
  // The killed writers' temporary files go with the next save that completes.
  ASSERT_TRUE(PersitantDataUtils::SaveData(kFile, RecordWithCoins(last)));
  EXPECT_TRUE(FilesBeside(kFile).empty());
}

}  // namespace
