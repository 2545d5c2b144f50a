#pragma once

namespace game {
// Registers the runners' components with reflection.
void RegisterRunnerTypes();
}  // namespace game
