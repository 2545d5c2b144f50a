/*
 * Moves a content rectangle inside a view rectangle. Drag events place the content relative to
 * where the drag began, the wheel adds steps, and LateUpdate springs it back, lets it glide and
 * reports changes. These paths get their limits from CalculateOffset, which compares the two boxes
 * from Bounds, and write through SetContentAnchoredPosition, which holds a locked axis still.
 * While a drag lasts, LateUpdate measures the speed that the glide later uses.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiCasts.h"

namespace engine {

namespace {
// How far an elastic list follows a drag past its end: less and less, never beyond the view.
float RubberDelta(float overStretching, float viewSize) {
  // A view without size would divide by zero below.
  if (viewSize <= 0.0f) return 0.0f;
  // With a view of 100, a pull of 50 past the end gives about 21.6, a pull of 100 about 35.5 and a
  // pull of 1000 about 84.6. The sign of the pull is kept.
  return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
         Mathf::Sign(overStretching);
}
}  // namespace

void ScrollRect::Reflect(Fields<ScrollRect>& f) {
  f("content", &ScrollRect::content);
  f("viewport", &ScrollRect::viewport);
  f("horizontal", &ScrollRect::horizontal);
  f("vertical", &ScrollRect::vertical);
  f("movementType", &ScrollRect::movementType);
  f("elasticity", &ScrollRect::elasticity);
  f("inertia", &ScrollRect::inertia);
  f("decelerationRate", &ScrollRect::decelerationRate);
  f("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  // The result can still be null, so callers check it before use.
  return detail::AsRect(&transform());
}

bool ScrollRect::Bounds(Rect& view, Rect& contentBox) const {
  const RectTransform* v = viewRect();
  const RectTransform* c = content.Get();
  if (v == nullptr || c == nullptr) return false;
  view = v->rect();
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  // Starts inside out, so the first corner sets both ends. Taking all four corners gives an
  // upright box in the view's space even when the content is scaled or rotated against it.
  Vector2 lo(1e30f), hi(-1e30f);
  for (const Vector3& w : corners) {
    const Vector2 p(v->InverseTransformPoint(w));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  Vector2 size = hi - lo, center = (lo + hi) * 0.5f;
  // Content smaller than the view counts as view-sized, anchored by its pivot (a short list
  // rests at its top when its pivot is at the top).
  const Vector2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a) {
    const float excess = view.size()[a] - size[a];
    if (excess > 0.0f) {
      // Example: view height 100, content height 40, pivot y 1. The excess is 60, so the centre
      // drops by 30 while the height grows to 100, and the top edge stays where it was.
      center[a] -= excess * (pivot[a] - 0.5f);
      size[a] = view.size()[a];
    }
  }
  contentBox = {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
  return true;
}

Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
  Vector2 offset(0.0f);
  // A zero offset means "in bounds" to the callers, so unrestricted content is neither clamped nor
  // sprung back.
  if (movementType == MovementType::Unrestricted) return offset;
  Rect view, box;
  if (!Bounds(view, box)) return offset;
  // `delta` is a move not yet made, which lets callers test a position before applying it. It is
  // in anchored units and is added to view-local ones directly.
  const Vector2 min = box.position() + delta, max = box.position() + box.size() + delta;
  if (horizontal) {
    // Example: view 0 to 100, content 10 to 210. The gap on the left is 10, so the offset is -10.
    // Bounds makes the content at least view-sized, so a gap opens at one end or the other, not
    // both.
    if (min.x > view.xMin()) {
      offset.x = view.xMin() - min.x;
    } else if (max.x < view.xMax()) {
      offset.x = view.xMax() - max.x;
    }
  }
  if (vertical) {
    if (max.y < view.yMax()) {
      offset.y = view.yMax() - max.y;
    } else if (min.y > view.yMin()) {
      offset.y = view.yMin() - min.y;
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content.Get();
  if (c == nullptr) return;
  const Vector2 now = c->anchoredPosition();
  // Callers compute both axes freely; a locked axis falls back to its present value here.
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position != now) c->SetAnchoredPosition(position);
}

bool ScrollRect::LocalCursor(const Vector2& screen, Vector2& local) const {
  const RectTransform* v = viewRect();
  if (v == nullptr) return false;
  local = RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, screen);
  return true;
}

// Ends a glide, but an overstretched elastic list still springs back, because LateUpdate also acts
// on a nonzero offset.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*e*/) { velocity_ = Vector2(0.0f); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || content.Get() == nullptr) return;
  // Both start points must be recorded before `dragging_` is set, since OnDrag measures from them.
  if (!LocalCursor(e.position, pointerStartLocal_)) return;
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !isActiveAndEnabled() || content.Get() == nullptr) return;
  Vector2 local;
  if (!LocalCursor(e.position, local)) return;
  // Measured from the start of the drag rather than summed event by event, so errors don't build
  // up and the content meets the pointer again after an overstretch.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  // First pulled fully back into bounds; an elastic list then gets part of the overshoot returned.
  // A drag 50 past the end of a 100 view ends up about 21.6 past it.
  position += offset;
  if (movementType == MovementType::Elastic) {
    Rect view, box;
    if (Bounds(view, box)) {
      if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.width);
      if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.height);
    }
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& /*e*/) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || content.Get() == nullptr) return;
  Vector2 delta = e.scrollDelta;
  // A wheel turned up shows what is above: the content moves down.
  delta.y = -delta.y;
  if (vertical && !horizontal) {
    // A list with one free axis takes the stronger of the two wheel axes, so a plain vertical
    // wheel also moves a horizontal list.
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0.0f;
  } else if (horizontal && !vertical) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0.0f;
  }
  Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
  // Elastic content may overshoot here; LateUpdate pulls it back.
  if (movementType == MovementType::Clamped) {
    position += CalculateOffset(position - content->anchoredPosition());
  }
  SetContentAnchoredPosition(position);
}

Vector2 ScrollRect::normalizedPosition() const {
  Rect view, box;
  if (!Bounds(view, box)) return Vector2(0.0f);
  Vector2 n(0.0f);
  for (int a = 0; a < 2; ++a) {
    const float range = box.size()[a] - view.size()[a];
    // Example: view 100, content 300, content's min 50 below the view's. The range is 200 and the
    // result 0.25. Content that fits has no range and reports 0.
    n[a] = range > 0.0f ? (view.position()[a] - box.position()[a]) / range : 0.0f;
  }
  return n;
}

void ScrollRect::SetNormalizedPosition(const Vector2& value) {
  Rect view, box;
  RectTransform* c = content.Get();
  if (!Bounds(view, box) || c == nullptr) return;
  Vector2 position = c->anchoredPosition();
  for (int a = 0; a < 2; ++a) {
    const float range = box.size()[a] - view.size()[a];
    if (range <= 0.0f) continue;
    // The inverse of normalizedPosition: with a range of 200, a value of 1 puts the content's min
    // 200 below the view's, so the top ends meet.
    const float wanted = view.position()[a] - value[a] * range;  // the content's new min
    position[a] += wanted - box.position()[a];
  }
  SetContentAnchoredPosition(position);
  velocity_ = Vector2(0.0f);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (c == nullptr) return;
  const float dt = Time::unscaledDeltaTime();
  // The speed measurement below divides by `dt`.
  if (dt <= 0.0f) return;
  const Vector2 offset = CalculateOffset(Vector2(0.0f));
  if (!dragging_ && (offset != Vector2(0.0f) || velocity_ != Vector2(0.0f))) {
    Vector2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
        float speed = velocity_[a];
        // `velocity_` doubles as the spring's speed, so a flick that runs past the end passes
        // smoothly into the pull back. The floor on `elasticity` keeps the smoothing time above
        // zero.
        position[a] = Mathf::SmoothDamp(position[a], position[a] + offset[a], speed,
                                        std::max(elasticity, 1e-3f), Mathf::Infinity, dt);
        if (std::abs(speed) < 1.0f) speed = 0.0f;
        velocity_[a] = speed;
      } else if (inertia) {
        // Raising to the power `dt` makes the slowdown independent of frame rate: at 0.135, a
        // speed of 1000 is 135 after one second however many frames that took. Speeds under 1 are
        // cut to zero, or the glide would creep on.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0.0f;
      }
    }
    if (movementType == MovementType::Clamped) {
      position += CalculateOffset(position - c->anchoredPosition());
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia) {
    const Vector2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
    // The blend evens out jerky pointer steps: a 0.02 s frame takes 20% of the fresh speed, a
    // frame of 0.1 s or longer takes all of it.
    velocity_ = glm::mix(velocity_, fresh, std::min(1.0f, dt * 10.0f));
  }
  // Stored after this frame's moves and also outside drags, so the next difference covers just
  // what happened since, and a new drag doesn't start with a false jump.
  prevPosition_ = c->anchoredPosition();
  const Vector2 n = normalizedPosition();
  // Compared once per frame after all moves, so several drag events in a frame lead to one call.
  // The starting value of -1 lies outside the usual range, which makes the first pass report too.
  if (n != lastNormalized_) {
    lastNormalized_ = n;
    onValueChanged.Invoke(n);
  }
}

}  // namespace engine
