/*
 * Turns mouse, finger, keyboard, text and gamepad events from SDL into InputEvents and pushes them
 * to Input. Handle switches on the event type, using the helpers above it to map key codes and to
 * convert positions to pixels from the bottom-left. Mouse and fingers share one set of touch ids,
 * so the mouse button state, the finger map and FingerId have to agree on who holds id 0. D-pad
 * buttons and the left stick both end up as axis values, and open gamepads are kept by instance id
 * until they are unplugged or the object is destroyed.
 */
#include "engine/input/sdl/SdlInput.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

// Letters, digits and function keys are mapped by their offset in the range, so KeyCode must list
// each of these runs consecutively and in the same order as SDL. For example SDLK_c is 2 past
// SDLK_a and becomes KeyCode::A + 2. A key with no counterpart gives None, which Handle does not
// push.
KeyCode FromSdl(SDL_Keycode key, SDL_Scancode scancode) {
  // Tested before the keycode, so the back key is recognised by its position whatever symbol it
  // carries.
  if (scancode == SDL_SCANCODE_AC_BACK) return KeyCode::Escape;
  if (key >= SDLK_a && key <= SDLK_z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  }
  if (key >= SDLK_0 && key <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  }
  switch (key) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

// Window coordinates (top-left origin, points) to pixels from the bottom-left.
Vector2 ToPixels(Uint32 windowId, int x, int y) {
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  if (window == nullptr) return Vector2(static_cast<float>(x), static_cast<float>(y));
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &pw, &ph);
  // A high-density window has more pixels than points. With 400x300 points and 800x600 pixels both
  // scales are 2, so the point (100, 50) becomes (200, 600 - 100) = (200, 500). An unknown size
  // falls back to a scale of 1, which also avoids dividing by zero.
  const float sx = w > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
  const float sy = h > 0 && ph > 0 ? static_cast<float>(ph) / static_cast<float>(h) : 1.0f;
  const float height = static_cast<float>(ph > 0 ? ph : h);
  return Vector2(static_cast<float>(x) * sx, height - static_cast<float>(y) * sy);
}

// SDL gives finger positions as fractions of the window, from the top-left. On a 1080x1920
// drawable (0.25, 0.25) becomes (270, 1440). Without a drawable size the result stays a fraction,
// with only y flipped.
Vector2 FingerToPixels(const SDL_TouchFingerEvent& f) {
  SDL_Window* window = SDL_GetWindowFromID(f.windowID);
  int pw = 0, ph = 0;
  if (window != nullptr) SDL_GL_GetDrawableSize(window, &pw, &ph);
  if (pw <= 0 || ph <= 0) return Vector2(f.x, 1.0f - f.y);
  return Vector2(f.x * static_cast<float>(pw), (1.0f - f.y) * static_cast<float>(ph));
}

// Share of full deflection below which the stick counts as centred. Values from here up pass
// through unscaled, so the output steps from 0 straight to about 0.2.
constexpr float kStickDeadZone = 0.2f;

}  // namespace

SdlInput::SdlInput() {
  // The subsystem is started only if nobody has done so yet. A failure is just logged, as mouse,
  // touch and keyboard work without it.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 &&
      SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Info(std::string("Gamepads unavailable: ") + SDL_GetError());
  }
}

SdlInput::~SdlInput() {
  // Unplugged pads were closed and erased in Handle, so none is closed twice here.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// Returns the touch id of a finger, giving a new one the lowest free id when `allocate` is set. If
// fingers hold 0 and 1 and the first lifts, the next finger gets 0 again.
int SdlInput::FingerId(SDL_FingerID finger, bool allocate) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  // Motion or release of a finger whose press was not recorded gives -1, and the caller drops it.
  if (!allocate) return -1;
  std::set<int> used;
  for (const auto& [f, id] : fingers_) used.insert(id);
  // The held mouse button owns touch 0, so a finger landing meanwhile starts at 1.
  if (mouseDown_) used.insert(0);
  int id = 0;
  while (used.count(id) != 0) ++id;
  fingers_[finger] = id;
  return id;
}

// Sends both axes from the current button states. Opposite directions held together cancel to 0,
// and releasing one of them brings back the other.
void SdlInput::DpadAxis() {
  Input::Push(InputEvent::AxisValue(0, (dpad_[1] ? 1.0f : 0.0f) - (dpad_[0] ? 1.0f : 0.0f)));
  Input::Push(InputEvent::AxisValue(1, (dpad_[2] ? 1.0f : 0.0f) - (dpad_[3] ? 1.0f : 0.0f)));
}

bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL can also report touches as mouse events under SDL_TOUCH_MOUSEID. They are skipped
      // because the finger events already deliver the same touch.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
      Input::Push(mouseDown_
                      ? InputEvent::Down(0, ToPixels(e.button.windowID, e.button.x, e.button.y))
                      : InputEvent::Up(0, ToPixels(e.button.windowID, e.button.x, e.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      // Motion counts only while the button is down; there is no hover event.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
      Input::Push(InputEvent::Move(0, ToPixels(e.motion.windowID, e.motion.x, e.motion.y)));
      return true;
    case SDL_FINGERDOWN:
      Input::Push(InputEvent::Down(FingerId(e.tfinger.fingerId, true), FingerToPixels(e.tfinger)));
      return true;
    case SDL_FINGERMOTION: {
      const int id = FingerId(e.tfinger.fingerId, false);
      if (id >= 0) Input::Push(InputEvent::Move(id, FingerToPixels(e.tfinger)));
      return true;
    }
    case SDL_FINGERUP: {
      // The id must be read before the erase, which frees it for the next finger.
      const int id = FingerId(e.tfinger.fingerId, false);
      if (id >= 0) Input::Push(InputEvent::Up(id, FingerToPixels(e.tfinger)));
      fingers_.erase(e.tfinger.fingerId);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is consumed without a push, so a held key yields a single KeyDown.
      if (e.key.repeat != 0) return true;
      const KeyCode key = FromSdl(e.key.keysym.sym, e.key.keysym.scancode);
      if (key != KeyCode::None) Input::Push(InputEvent::Key(key, e.type == SDL_KEYDOWN));
      return true;
    }
    case SDL_TEXTINPUT: Input::Push(InputEvent::Typed(e.text.text)); return true;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        // The added event carries a device index but the removed event an instance id, so the map
        // is keyed by the instance id for the lookup on removal.
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        Log::Info(std::string("Gamepad connected: ") + SDL_GameControllerName(pad));
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        Input::Push(InputEvent::AxisValue(0, 0.0f));
        Log::Info("Gamepad disconnected");
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // Triggers and the right stick are consumed but have no effect.
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
        return true;
      // Scales the 16-bit reading to about -1..1: 16384 gives 0.5, while 5000 gives 0.15 and falls
      // in the dead zone.
      float v = static_cast<float>(e.caxis.value) / 32767.0f;
      if (std::abs(v) < kStickDeadZone) v = 0.0f;
      // SDL's stick y grows downwards; ours grows up.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) v = -v;
      Input::Push(InputEvent::AxisValue(e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1, v));
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          Input::Push(InputEvent::Key(KeyCode::JoystickButtonA, down));
          break;
        case SDL_CONTROLLER_BUTTON_B: Input::Push(InputEvent::Key(KeyCode::Escape, down)); break;
        case SDL_CONTROLLER_BUTTON_X:
          Input::Push(InputEvent::Key(KeyCode::JoystickButtonX, down));
          break;
        case SDL_CONTROLLER_BUTTON_Y:
          Input::Push(InputEvent::Key(KeyCode::JoystickButtonY, down));
          break;
        case SDL_CONTROLLER_BUTTON_START:
          Input::Push(InputEvent::Key(KeyCode::JoystickStart, down));
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          dpad_[0] = down;
          DpadAxis();
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          dpad_[1] = down;
          DpadAxis();
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          dpad_[2] = down;
          DpadAxis();
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          dpad_[3] = down;
          DpadAxis();
          break;
        // Unmapped buttons still count as handled input.
        default: break;
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace engine
