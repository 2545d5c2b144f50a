// One locale file beside a list naming it, read as the game reads content/locales.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/core/AssetDb.h"
#include "fuzz/FuzzSupport.h"
#include "game/scene/MainScene.h"
#include "game/services/LocaleFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  sbfuzz::Quiet();
  static const std::filesystem::path folder = [] {
    game::RegisterTypes();
    const auto dir = sbfuzz::Scratch() / "locales";
    std::filesystem::create_directories(dir);
    // Written once, since only xx.json changes between inputs. The temporary stream closes at the
    // end of this statement, so the list is on disk before LoadLocales runs.
    std::ofstream(dir / "LocalesList.json")
        << R"({"asset":"LocalesList","name":"LocalesList","locales":["Locale_en","Locale_xx"]})";
    return dir;
  }();
  sbfuzz::WriteFile(folder / "xx.json", data, size);
  // Starts empty for each input, so a result doesn't depend on earlier ones.
  engine::AssetDb assets;
  game::LoadLocales(folder, assets);
  return 0;
}
