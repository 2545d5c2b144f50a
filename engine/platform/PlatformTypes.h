#pragma once
// Registers the platform module's enumerations by name, so content can write
// "platform": "Android" or "language": "French". Call once at start-up.

namespace engine {
void RegisterPlatformTypes();
}
