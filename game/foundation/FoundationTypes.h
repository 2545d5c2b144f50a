#pragma once

namespace game {
// Registers the foundation components with the engine's reflection (for content and clones).
void RegisterFoundationTypes();
}  // namespace game
