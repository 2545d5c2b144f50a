#pragma once
// Registers the physics components with reflection (content, clones, inspector). Call once at
// start-up, before content is loaded.

namespace engine {
void RegisterPhysicsTypes();
}  // namespace engine
