#pragma once

namespace game {
// Registers the meta-game components with the engine's reflection (for content and clones).
void RegisterMetaTypes();
}  // namespace game
