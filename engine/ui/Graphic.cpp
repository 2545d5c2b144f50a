/*
 * Holds what a drawable interface element shares: a colour, a tint that fades over time, and a
 * cached mesh. A fade stores only its end points, start time and duration; tintColor works out the
 * present value whenever asked, so nothing has to advance it each frame. UpdateMesh rebuilds the
 * mesh only when its inputs differ from those of the last build.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCasts.h"

namespace engine {

void Graphic::Reflect(Fields<Graphic>& f) {
  f("color", &Graphic::color);
  f("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return detail::AsRect(&transform()); }

Canvas* Graphic::canvas() const { return Canvas::RootCanvasOf(transform()); }

namespace {
double Clock(bool unscaled) { return unscaled ? Time::realtimeAsDouble() : Time::timeAsDouble(); }
}  // namespace

Color Graphic::tintColor() const {
  if (tintDuration_ <= 0.0f) return tintTo_;
  // A fade of 0.5 s started at 10.0 and read at 10.2 gives t = 0.4. The clock must be the one
  // tintStart_ was taken from.
  const float t = static_cast<float>((Clock(tintUnscaled_) - tintStart_) / tintDuration_);
  return Color::Lerp(tintFrom_, tintTo_, t);
}

Color Graphic::drawColor() const {
  const Color t = tintColor();
  return {color.r * t.r, color.g * t.g, color.b * t.b, color.a * t.a};
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale,
                             bool useAlpha) {
  const Color now = tintColor();
  Color to = target;
  if (!useAlpha) to.a = now.a;
  // Asking again for a tint already reached changes nothing; asking while still on the way
  // restarts from the present tint with the full new duration.
  if (to == tintTo_ && (tintDuration_ <= 0.0f || now == tintTo_)) return;
  tintFrom_ = now;
  tintTo_ = to;
  tintUnscaled_ = ignoreTimeScale;
  tintStart_ = Clock(ignoreTimeScale);
  tintDuration_ = std::max(0.0f, duration);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  const Color now = tintColor();
  tintFrom_ = now;
  // Red, green and blue keep heading for their earlier target, now over the new duration.
  tintTo_ = {tintTo_.r, tintTo_.g, tintTo_.b, alpha};
  tintUnscaled_ = ignoreTimeScale;
  tintStart_ = Clock(ignoreTimeScale);
  tintDuration_ = std::max(0.0f, duration);
}

bool Graphic::Raycast(const Vector2& /*screenPoint*/) const { return true; }

void Graphic::OnEnable() { SetAllDirty(); }
void Graphic::OnDisable() {}

void Graphic::OnPopulateMesh(UiMesh& mesh, const Rect& rect, float /*pixelScale*/) {
  mesh.AddQuad(nullptr, rect, {0.0f, 0.0f, 1.0f, 1.0f}, Color::white);
}

const UiMesh& Graphic::UpdateMesh(float pixelScale) {
  const RectTransform* rt = rectTransform();
  const Rect r = rt != nullptr ? rt->rect() : Rect{};
  const bool sameRect = r.x == builtRect_.x && r.y == builtRect_.y && r.width == builtRect_.width &&
                        r.height == builtRect_.height;
  // GeometryChanged() runs first: it also records the inputs of the build about to happen.
  const bool changed = GeometryChanged();
  // Sizes and scale are compared exactly, so even a tiny change rebuilds.
  if (changed || verticesDirty_ || !sameRect || pixelScale != builtScale_) {
    mesh_.Clear();
    OnPopulateMesh(mesh_, r, pixelScale);
    verticesDirty_ = false;
    builtRect_ = r;
    builtScale_ = pixelScale;
    ++rebuilds_;
  }
  return mesh_;
}

}  // namespace engine
