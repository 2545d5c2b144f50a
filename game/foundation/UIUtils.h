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
//
// AlignToWorldPosition puts an element over a point of the 3D world as the main camera sees
// it: the element's local position becomes the point's place on the canvas, measured from
// the canvas centre, less its parent's offset from that centre (so the parent may sit
// anywhere, unrotated and unscaled). Nothing moves when the point is behind the camera or
// there is no camera or canvas.

#include "engine/math/Types.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

class UIUtils {
 public:
  // inputPos: pixels from the bottom-left of the screen. False when the scene has no enabled
  // EventSystem (nothing on screen can take the touch).
  static bool IsInputBlocked(const engine::Vector2& inputPos);

  static void AlignToWorldPosition(const engine::Vector3& targetWorldPosition,
                                   engine::RectTransform& uiObjectToAlign);
  static void AlignToWorldObject(const engine::Transform& worldObject,
                                 engine::RectTransform& uiObjectToAlign);
};

}  // namespace game
