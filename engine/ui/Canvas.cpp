/*
 * Keeps a canvas's rectangle matched to the screen and registers the canvas with the scene's
 * UiSystem while it is enabled. FitToScreen picks a pixel scale, sizes the rectangle in canvas
 * units, then corrects pivot, scale, rotation and position so that the canvas's world space is
 * screen pixels. Each setter runs only when its value differs, and the return value tells whether
 * one did.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCasts.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::Reflect(Fields<Canvas>& f) {
  f("sortingOrder", &Canvas::sortingOrder);
  f("scaleFactor", &Canvas::scaleFactor);
}

RectTransform* Canvas::rectTransform() const { return detail::AsRect(&transform()); }

bool Canvas::isRootCanvas() const {
  for (const Transform* p = transform().parent(); p != nullptr; p = p->parent()) {
    if (p->gameObject().GetComponent<Canvas>() != nullptr) return false;
  }
  return true;
}

Canvas* Canvas::RootCanvasOf(const Transform& t) {
  Canvas* found = nullptr;
  for (const Transform* p = &t; p != nullptr; p = p->parent()) {
    // Overwritten at each canvas on the way up, so the last one found is the top-most.
    if (Canvas* c = p->gameObject().GetComponent<Canvas>()) found = c;
  }
  return found;
}

void Canvas::Awake() {
  // A canvas is a rectangle: give the object one if it was made with a plain Transform.
  if (rectTransform() == nullptr) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() { gameObject().scene().GetOrAddSystem<UiSystem>().AddCanvas(*this); }

void Canvas::OnDisable() {
  // Looked up without creating it, unlike in OnEnable.
  if (auto* ui = gameObject().scene().GetSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

bool Canvas::FitToScreen(int width, int height) {
  RectTransform* rt = rectTransform();
  if (rt == nullptr || width <= 0 || height <= 0) return false;
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  const float scale = scaler != nullptr ? scaler->ComputeScale(width, height)
                                        : (scaleFactor > 0.0f ? scaleFactor : 1.0f);
  bool changed = scale != appliedScale_;
  appliedScale_ = scale;
  // A 540 x 960 window at scale 0.5 gives 1080 x 1920 canvas units.
  const Vector2 size(static_cast<float>(width) / scale, static_cast<float>(height) / scale);
  if (rt->sizeDelta() != size) {
    rt->SetSizeDelta(size);
    changed = true;
  }
  if (rt->pivot() != Vector2(0.5f)) {
    rt->SetPivot(Vector2(0.5f));
    changed = true;
  }
  // The canvas's world space is the screen's pixels: centred, scaled, unrotated.
  const Transform* parent = rt->parent();
  const Vector3 parentScale = parent != nullptr ? parent->lossyScale() : Vector3(1.0f);
  // Divides out the parent's world scale: under a parent scaled by 2, a scale of 0.5 becomes 0.25
  // locally.
  const Vector3 local(scale / parentScale.x, scale / parentScale.y, scale / parentScale.z);
  if (rt->localScale() != local) {
    rt->SetLocalScale(local);
    changed = true;
  }
  const Vector3 center(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f, 0.0f);
  // w is the cosine of half the angle, so values near 1 and -1 both mean unrotated.
  if (std::abs(rt->rotation().w) < 0.999999f) {
    rt->SetRotation(QuaternionIdentity());
    changed = true;
  }
  if (glm::length(rt->position() - center) > 1e-3f) {
    rt->SetPosition(center);
    changed = true;
  }
  return changed;
}

}  // namespace engine
