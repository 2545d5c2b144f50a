#pragma once
// Translates SDL events into engine input events: the left mouse button is touch 0, fingers
// take the lowest free touch ids, Escape / the Android back key / a gamepad's B are the back
// key, the gamepad's left stick and d-pad steer, A confirms. Gamepads are opened as they are
// plugged in. Only the window module and tests include this header.

#include <SDL.h>

#include <map>
#include <set>

namespace engine {

class SdlInput {
 public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Feeds one event to engine::Input; returns true when it was an input event.
  bool Handle(const SDL_Event& event);

 private:
  int FingerId(SDL_FingerID finger, bool allocate);
  void DpadAxis();

  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  bool dpad_[4] = {false, false, false, false};  // left, right, up, down
};

}  // namespace engine
