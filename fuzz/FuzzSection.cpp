// One section template of content/sections, built into a course as the game builds it.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/app/Engine.h"
#include "fuzz/FuzzSupport.h"
#include "game/scene/CourseLayout.h"
#include "game/scene/MainScene.h"

#ifndef SB_CONTENT_DIR
#error "SB_CONTENT_DIR names the shipped content"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  sbfuzz::Quiet();
  engine::Engine& engine = sbfuzz::HeadlessEngine();
  static const bool loaded = [&engine] {
    game::RegisterTypes();
    game::LoadGameContent(engine, SB_CONTENT_DIR);  // the meshes and materials sections use
    std::filesystem::create_directories(sbfuzz::Scratch() / "sections");
    return true;
  }();
  (void)loaded;
  sbfuzz::WriteFile(sbfuzz::Scratch() / "sections" / "fuzz.json", data, size);
  game::LoadSectionLayouts(engine.assets(), sbfuzz::Scratch());
  return 0;
}
