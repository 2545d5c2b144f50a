/*
 * Converts points between the screen, the 3D world and a rectangle's local space. World points go
 * through the camera to screen pixels first, and from there into the rectangle.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine::RectTransformUtility {

Vector2 ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen) {
  // The refresh is non-const, hence the cast; the inverse transform below relies on it having run.
  const_cast<RectTransform&>(rect).ForceUpdateRectTransforms();
  return Vector2(rect.InverseTransformPoint(Vector3(screen, 0.0f)));
}

bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen) {
  return rect.rect().Contains(ScreenPointToLocalPointInRectangle(rect, screen));
}

Vector3 WorldToScreenPoint(const Camera& camera, const Vector3& world) {
  return camera.WorldToScreenPoint(world);
}

bool WorldToLocalPointInRectangle(const RectTransform& rect, const Camera& camera,
                                  const Vector3& world, Vector2& local) {
  const Vector3 screen = camera.WorldToScreenPoint(world);
  // Tested before `local` is written, so a failed call leaves the caller's value alone.
  if (screen.z <= 0.0f) return false;
  local = ScreenPointToLocalPointInRectangle(rect, Vector2(screen));
  return true;
}

}  // namespace engine::RectTransformUtility
