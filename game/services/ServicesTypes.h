#pragma once

namespace game {
// Registers the service components and assets with the engine's reflection (for content and
// clones), and the platform's enumerations the locale tables name ("language": "French").
void RegisterServicesTypes();
}  // namespace game
