// One file of content/defs read with the game's definition types registered.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/core/AssetDb.h"
#include "fuzz/FuzzSupport.h"
#include "game/scene/MainScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  sbfuzz::Quiet();
  // The initialiser runs on the first input only: types are registered once, and the folder exists
  // before WriteFile, which creates none.
  static const bool registered = [] {
    game::RegisterTypes();
    std::filesystem::create_directories(sbfuzz::Scratch() / "defs");
    return true;
  }();
  (void)registered;
  sbfuzz::WriteFile(sbfuzz::Scratch() / "defs" / "Fuzz.json", data, size);
  // A new AssetDb for each input, so definitions don't carry over.
  engine::AssetDb assets;
  assets.LoadContent(sbfuzz::Scratch());
  return 0;
}
