#pragma once
// Registers the navigation components with reflection. Call once at start-up.

namespace engine {
void RegisterNavTypes();
}  // namespace engine
