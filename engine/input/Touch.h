#pragma once

#include "engine/math/Types.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger (or the desktop's left mouse button, touch 0). Positions are in pixels with the
// origin at the bottom-left of the window, like Camera::ScreenPointToRay expects.
struct Touch {
  int fingerId = 0;
  Vector2 position{0.0f};
  Vector2 deltaPosition{0.0f};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
