// Costs of the game's foundation: the save file and the round's random draws.
//   save of a record with 200 skins and the full inventory, flushed to disk   target < 1 ms
//   a won round credited by the application controller (level and a new best score, one
//   save) of a record with the 24 shipped skins, as the frame pays it: the text is made on
//   the frame, the file written on the background writer (waited for outside the timing)
//                                                                         target < 0.1 ms
//   the same record to JSON text only (the part of a save that is ours)
//   load of that record
//   1,000,000 weighted draws from a pool of 6 entries
// The save writes into a fresh folder under the system's temporary folder: run it where that
// folder is on the same kind of disk as the player's data (it is on ext4 on our machines).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/BackgroundWrites.h"
#include "game/meta/AppController.h"
#include "game/meta/ICoreGame.h"
#include "game/meta/SavedDataController.h"
#include "game/foundation/PersitantDataUtils.h"
#include "game/foundation/RandomPoolElement.h"
#include "game/foundation/RandomPoolUtils.h"
#include "game/foundation/SeededRandom.h"
#include "game/meta/SavedData.h"

namespace {
namespace fs = std::filesystem;
using game::SavedDataTUType;

game::SavedData PlayedRecord() {
  game::SavedData data;
  data.playerName = "Ada Lovelace";
  data.inventory.SetCount(SavedDataTUType::CURRENCY, 1234567);
  data.inventory.SetCount(SavedDataTUType::LEVEL_IDX, 187);
  data.inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 98765);
  for (int i = 0; i < 200; ++i) {
    game::PlayerSkinData skin;
    skin.id = "Skin_" + std::to_string(i);
    skin.unlocked = i % 4 != 3;
    data.playerSkins.customizablesList.push_back(skin);
  }
  data.playerSkins.currentId = "Skin_17";
  return data;
}

// Points the data folder at a fresh temporary folder for the life of a benchmark.
class ScratchDataFolder {
 public:
  ScratchDataFolder()
      : path_(fs::temp_directory_path() / ("sb_bench_foundation_" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
    engine::Application::SetPersistentDataPath(path_);
  }
  ~ScratchDataFolder() {
    engine::Application::SetPersistentDataPath({});
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

 private:
  fs::path path_;
};

void BM_SaveRecordToDisk(benchmark::State& state) {
  engine::LogCapture quiet;
  ScratchDataFolder folder;
  game::SavedData data = PlayedRecord();
  int64_t coins = 0;
  for (auto _ : state) {
    data.inventory.SetCount(SavedDataTUType::CURRENCY, ++coins);
    if (!game::PersitantDataUtils::SaveData("save.json", data)) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(
      fs::file_size(game::PersitantDataUtils::GetFullPersitantPath("save.json")));
}
BENCHMARK(BM_SaveRecordToDisk)->Unit(benchmark::kMicrosecond);

// The round as the application controller sees it: its events and a score.
class BenchRound : public engine::Behaviour, public game::ICoreGame {
 public:
  engine::Event<> onGameStarted, onGameWon, onGameOver, onRevive, onTournamentRoundWon;
  engine::Event<int32_t, engine::Transform*> onWinCurrencies;
  int64_t score = 0;

  void Warmup(int64_t, const std::string&, int32_t) override {}
  void StartCounter() override {}
  void SetPlayerName(const std::string&) override {}
  void SetPlayerSkin(game::PlayerSkinDef*) override {}
  void SetAllAvailableSkins(std::vector<engine::Ref<game::PlayerSkinDef>>) override {}
  game::RoundEvents roundEvents() override {
    return {onGameStarted, onGameWon, onGameOver, onRevive, onTournamentRoundWon, onWinCurrencies};
  }
  int64_t CurrentLevelIdx() const override { return 0; }
  int32_t CurrentTournamentRound() const override { return 0; }
  int32_t GetPlayerRank() const override { return 1; }
  int64_t RoundScore() const override { return score; }
  std::optional<int32_t> PlayerLastMultiplier() const override { return std::nullopt; }
};

void BM_WonRoundSave(benchmark::State& state) {
  engine::LogCapture quiet;
  ScratchDataFolder folder;
  engine::EngineConfig config;
  config.render = false;
  engine::Engine engine(config);
  auto& round = engine.scene().CreateGameObject("Round").AddComponent<BenchRound>();
  engine::GameObject& meta = engine.scene().CreateGameObject("Meta");
  meta.SetActive(false);
  auto& saves = meta.AddComponent<game::SavedDataController>();
  auto& app = meta.AddComponent<game::AppController>();
  app.coreGame = &round;
  app.savedDataController = &saves;
  meta.SetActive(true);
  saves.SavedData() = PlayedRecord();
  saves.SavedData().playerSkins.customizablesList.resize(24);
  for (auto _ : state) {
    ++round.score;  // a new best every round
    round.onGameWon.Invoke();
    state.PauseTiming();
    if (!engine::platform::BackgroundWrites::Flush()) state.SkipWithError("the save failed");
    state.ResumeTiming();
  }
  state.counters["level"] = static_cast<double>(app.GetPlayerLevel());
}
BENCHMARK(BM_WonRoundSave)->Unit(benchmark::kMicrosecond);

void BM_RecordToJsonText(benchmark::State& state) {
  game::SavedData data = PlayedRecord();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = engine::ToJson(data).dump();
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_RecordToJsonText)->Unit(benchmark::kMicrosecond);

void BM_LoadRecord(benchmark::State& state) {
  engine::LogCapture quiet;
  ScratchDataFolder folder;
  game::PersitantDataUtils::SaveData("save.json", PlayedRecord());
  for (auto _ : state) {
    std::optional<game::SavedData> loaded;
    if (!game::PersitantDataUtils::LoadData("save.json", loaded)) {
      state.SkipWithError("the load failed");
      break;
    }
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);

void BM_MillionWeightedDraws(benchmark::State& state) {
  const std::vector<game::RandomPoolElement<int>> pool = {{1, 30}, {2, 25}, {3, 20},
                                                          {4, 0},  {5, 15}, {6, 10}};
  game::SeededRandom random(2024);
  int64_t sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000000; ++i)
      sum += game::RandomPoolUtils::DrawElementFromPool(random, pool);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MillionWeightedDraws)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
