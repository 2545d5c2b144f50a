/*
 * Sends one rumble level to both motors of the connected game controllers. Both entry points walk
 * the devices through ForEachController, which leaves them alone unless ControllersReady finds or
 * starts the controller subsystem.
 */
#include "engine/platform/sdl/GamepadRumble.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace engine::platform {

namespace {

bool ControllersReady() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) return true;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

template <class Fn>
void ForEachController(Fn&& fn) {
  if (!ControllersReady()) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // The loop index is a device index, which can shift as pads come and go, so an open controller
    // is looked up by its instance id.
    SDL_GameController* controller =
        SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    // Opened once and kept: SDL counts the references and closes them at SDL_Quit.
    if (controller == nullptr) controller = SDL_GameControllerOpen(i);
    if (controller != nullptr) fn(controller);
  }
}

}  // namespace

void RumbleGamepads(uint32_t milliseconds, float strength) {
  // A strength of 0.5 gives 32767 of 65535.
  const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
  ForEachController(
      [&](SDL_GameController* c) { SDL_GameControllerRumble(c, level, level, milliseconds); });
}

void StopGamepadRumble() {
  // Checked here as well, since ControllersReady could otherwise start the subsystem merely to
  // stop nothing.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  ForEachController([](SDL_GameController* c) { SDL_GameControllerRumble(c, 0, 0, 0); });
}

}  // namespace engine::platform
