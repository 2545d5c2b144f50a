#pragma once
// Assembly of the main scene from content: the scene singletons, controllers and the level.

namespace engine {
class Engine;
}

namespace game {

// Registers every reflected game type; before content is loaded.
void RegisterTypes();
// Builds the main scene into `engine`'s scene from the loaded content.
void BuildMainScene(engine::Engine& engine);

}  // namespace game
