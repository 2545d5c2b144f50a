// One section template of content/sections, built into a course as the game builds it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "fuzz/FuzzSupport.h"
#include "game/scene/CourseLayout.h"
#include "game/scene/MainScene.h"

#ifndef SB_CONTENT_DIR
#error "SB_CONTENT_DIR names the shipped content"
#endif

namespace {

// What the shipped content holds, so that each input's prefab and meshes can be dropped after
// it: kept, millions of them would make every name look-up slower and fill the memory.
struct Baseline {
  std::unordered_set<const engine::GameObject*> prefabs;
  std::unordered_set<std::string> assets;
};

void DropAllBut(engine::AssetDb& assets, const Baseline& base) {
  for (engine::GameObject* prefab : assets.prefabs()) {
    if (!base.prefabs.contains(prefab)) assets.prefabScene().DestroyImmediate(*prefab);
  }
  std::vector<std::string> added;
  for (const engine::Object* asset : assets.FindAll<engine::Object>()) {
    if (!base.assets.contains(asset->name())) added.push_back(asset->name());
  }
  for (const std::string& name : added) assets.Remove(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  sbfuzz::Quiet();
  engine::Engine& engine = sbfuzz::HeadlessEngine();
  static const Baseline base = [&engine] {
    game::RegisterTypes();
    game::LoadGameContent(engine, SB_CONTENT_DIR);  // the meshes and materials sections use
    std::filesystem::create_directories(sbfuzz::Scratch() / "sections");
    Baseline b;
    for (const engine::GameObject* prefab : engine.assets().prefabs()) b.prefabs.insert(prefab);
    for (const engine::Object* asset : engine.assets().FindAll<engine::Object>())
      b.assets.insert(asset->name());
    return b;
  }();
  sbfuzz::WriteFile(sbfuzz::Scratch() / "sections" / "fuzz.json", data, size);
  game::LoadSectionLayouts(engine.assets(), sbfuzz::Scratch());
  DropAllBut(engine.assets(), base);
  return 0;
}
