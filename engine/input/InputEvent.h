#pragma once
// Raw input as a source delivers it (the SDL window, a script of timed touches). The input
// system turns these into per-frame touch phases and key states at the start of each frame.

#include <string>

#include "engine/input/KeyCode.h"
#include "engine/math/Types.h"

namespace engine {

struct InputEvent {
  enum class Type {
    PointerDown,
    PointerMove,
    PointerUp,
    PointerCancel,
    KeyDown,
    KeyUp,
    Text,
    Axis,
    Close  // the window was asked to close (a script's `close`)
  };
  Type type = Type::PointerDown;
  int pointerId = 0;       // pointer events
  Vector2 position{0.0f};  // pixels, bottom-left origin
  KeyCode key = KeyCode::None;
  std::string text;    // Text: UTF-8 typed characters
  int axis = 0;        // Axis: 0 horizontal, 1 vertical
  float value = 0.0f;  // Axis: -1..1

  static InputEvent Down(int id, Vector2 p) {
    return {Type::PointerDown, id, p, KeyCode::None, {}, 0, 0};
  }
  static InputEvent Move(int id, Vector2 p) {
    return {Type::PointerMove, id, p, KeyCode::None, {}, 0, 0};
  }
  static InputEvent Up(int id, Vector2 p) {
    return {Type::PointerUp, id, p, KeyCode::None, {}, 0, 0};
  }
  static InputEvent Cancel(int id) {
    return {Type::PointerCancel, id, {}, KeyCode::None, {}, 0, 0};
  }
  static InputEvent Key(KeyCode k, bool down) {
    return {down ? Type::KeyDown : Type::KeyUp, 0, {}, k, {}, 0, 0};
  }
  static InputEvent Typed(std::string utf8) {
    return {Type::Text, 0, {}, KeyCode::None, std::move(utf8), 0, 0};
  }
  static InputEvent AxisValue(int a, float v) {
    return {Type::Axis, 0, {}, KeyCode::None, {}, a, v};
  }
  static InputEvent CloseRequest() { return {Type::Close, 0, {}, KeyCode::None, {}, 0, 0}; }
};

}  // namespace engine
