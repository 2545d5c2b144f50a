#pragma once
// Conversions between the screen, the 3D world and interface rectangles (screen-overlay
// canvases, whose world space is the screen's pixels). World-anchored labels use
// WorldToLocalPointInRectangle to sit over a point of the 3D scene.
//
//   engine::Vector2 local;
//   if (engine::RectTransformUtility::WorldToLocalPointInRectangle(
//           labelParent, *engine::Camera::main(), runner.position(), local)) {
//     label.SetAnchoredPosition(...);   // or SetLocalPosition({local, 0})
//   }

#include "engine/math/Types.h"

namespace engine {

class Camera;
class RectTransform;

namespace RectTransformUtility {

// The point of `rect`'s local space under a screen point (pixels, bottom-left).
Vector2 ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen);
bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen);
// Screen pixels of a world point; z is the distance along the camera's view (<= 0 behind).
Vector3 WorldToScreenPoint(const Camera& camera, const Vector3& world);
// The local point of `rect` over a world point; false (and `local` untouched) when the point
// is behind the camera.
bool WorldToLocalPointInRectangle(const RectTransform& rect, const Camera& camera,
                                  const Vector3& world, Vector2& local);

}  // namespace RectTransformUtility
}  // namespace engine
