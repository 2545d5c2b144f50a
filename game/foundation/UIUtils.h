#pragma once
// UIUtils: interface helpers for game code.
//
//   if (!game::UIUtils::IsInputBlocked(touch.position)) steer(...);
//
// IsInputBlocked ray-tests every canvas of the current EventSystem at a screen position and
// answers whether one of the elements hit is a control the finger is meant for: an element
// whose own object (not a parent) carries an engine::Button or a UIInputBlocker. Any such hit
// blocks, whatever lies in front of it; decorative images never do, however large. Runs a full
// interface ray test per call, on the main thread.

#include "engine/math/Types.h"

namespace game {

class UIUtils {
 public:
  // inputPos: pixels from the bottom-left of the screen. False when the scene has no enabled
  // EventSystem (nothing on screen can take the touch).
  static bool IsInputBlocked(const engine::Vector2& inputPos);
};

}  // namespace game
