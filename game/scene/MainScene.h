#pragma once
// Assembly of the main scene from content: the scene singletons (pools, A/B features,
// localisation with the shipped languages), the round controller with its ranking, score and
// camera rig, the course templates built from content/sections, and the meta game: the save
// controller, the application controller and settings, analytics, haptics and the ads layer
// with its stand-in video screens.
//
//   game::RegisterTypes();
//   game::LoadGameContent(engine, contentDir);   // code-built templates, content/defs, locales
//   game::BuildMainScene(engine, {.meta = true});  // the game: the saved level warms up
//   game::BuildMainScene(engine);                  // a round only (simulations, --level, tests)
//   game::StartHeadlessRound(engine, level, seed);  // warm-up, countdown, then Go

#include <cstdint>
#include <filesystem>
#include <optional>

namespace engine {
class Engine;
}

namespace game {

class AppController;
class CoreController;
class PauseController;

struct MainSceneOptions {
  // The meta game (save, application controller, settings, analytics, ads). Without it the
  // scene reads and writes none of the player's files and nothing warms up by itself.
  bool meta = false;
};

// Registers every reflected game type and names the physics layers; before content loads.
void RegisterTypes();
// Builds the code-made templates (course assets, zones, runners, sections of
// content/sections) and then loads content/defs and content/prefabs, whose definitions name
// them. Returns the number of load errors.
int LoadGameContent(engine::Engine& engine, const std::filesystem::path& contentDir);
// Builds the main scene into `engine`'s scene from the loaded content.
void BuildMainScene(engine::Engine& engine, const MainSceneOptions& options = {});
// The scene's round controller, or nullptr.
CoreController* FindCoreController(engine::Engine& engine);
// The scene's application controller, or nullptr (a scene built without the meta game).
AppController* FindAppController(engine::Engine& engine);
// The scene's pause controller, or nullptr.
PauseController* FindPauseController(engine::Engine& engine);
// Runs the stand-in countdown of the round controller's object: 3, 2, 1, "GO !", then Go.
void BeginCountdown(CoreController& core);
// Warms level `levelIdx` up (with `seed` when given, else the controller's own draw) and
// starts the round: StartCounter now, Go after the three-second countdown. A given seed seeds
// the cosmetic draws too, so the round repeats exactly. Logs every state the round enters.
// False when the scene has no round controller.
// With `countdown` false the stand-in countdown does not run: the HUD's counts instead.
bool StartHeadlessRound(engine::Engine& engine, int64_t levelIdx, std::optional<int32_t> seed,
                        bool countdown = true);

}  // namespace game
