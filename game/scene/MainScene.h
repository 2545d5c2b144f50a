#pragma once
// Assembly of the main scene from content: the scene singletons, the round controller with
// its ranking, score and camera rig, and the course templates built from content/sections.
//
//   game::RegisterTypes();
//   game::LoadGameContent(engine, contentDir);   // code-built templates, then content/defs
//   game::BuildMainScene(engine);
//   game::StartHeadlessRound(engine, level, seed);  // warm-up, countdown, then Go

#include <cstdint>
#include <filesystem>
#include <optional>

namespace engine {
class Engine;
}

namespace game {

class CoreController;

// Registers every reflected game type and names the physics layers; before content loads.
void RegisterTypes();
// Builds the code-made templates (course assets, zones, runners, sections of
// content/sections) and then loads content/defs and content/prefabs, whose definitions name
// them. Returns the number of load errors.
int LoadGameContent(engine::Engine& engine, const std::filesystem::path& contentDir);
// Builds the main scene into `engine`'s scene from the loaded content.
void BuildMainScene(engine::Engine& engine);
// The scene's round controller, or nullptr.
CoreController* FindCoreController(engine::Engine& engine);
// Warms level `levelIdx` up (with `seed` when given, else the controller's own draw) and
// starts the round: StartCounter now, Go after the three-second countdown. Logs every state
// the round enters. False when the scene has no round controller.
bool StartHeadlessRound(engine::Engine& engine, int64_t levelIdx, std::optional<int32_t> seed);

}  // namespace game
