#pragma once
// Rumble on the connected game controllers through SDL. Does nothing when SDL is not running
// (headless runs, tests); when the window driver has started SDL video, the controller
// subsystem is started on first use.

#include <cstdint>

namespace engine::platform {

// strength 0..1 on both motors for `milliseconds`.
void RumbleGamepads(uint32_t milliseconds, float strength);
void StopGamepadRumble();

}  // namespace engine::platform
