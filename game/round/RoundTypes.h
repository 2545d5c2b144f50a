#pragma once

namespace game {
// Registers the round's definitions and components with reflection.
void RegisterRoundTypes();
}  // namespace game
