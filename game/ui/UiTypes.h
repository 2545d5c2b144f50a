#pragma once

namespace game {

// Registers the reflected types of the game's interface (game/ui). Once, at start-up.
void RegisterUiTypes();

}  // namespace game
