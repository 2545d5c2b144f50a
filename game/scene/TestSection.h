#pragma once
// The section authoring aid: the next warm-up of the scene's round plays one named section,
// whatever the level list would draw (the round controller's debugForcedLevel). The level's
// other settings (obstacle ratio, seed) still apply.
//
//   std::string error;
//   if (!game::TestSection(engine, "Section_Reef", error)) ...   // unknown section: error says so
//   game::StartHeadlessRound(engine, level, seed);

#include <string>

namespace engine {
class Engine;
}

namespace game {

// False, with `error` naming the known sections, when `engine`'s content has no section of
// that name or its scene has no round controller.
bool TestSection(engine::Engine& engine, const std::string& sectionName, std::string& error);

}  // namespace game
