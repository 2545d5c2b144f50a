/*
 * Computes rectangles from anchors, pivot and sizeDelta, and keeps the Transform's local position
 * in step with them. Sizes come from walking up the parents' rectangles and need no positions.
 * Sync links the two sides: it adopts a local position set from outside as the new anchored
 * position, then writes the position the anchors ask for. Setters go through Change, which syncs
 * before and after the edit, while world-space queries first sync the whole chain of parents.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/ui/UiCasts.h"

namespace engine {

using detail::AsRect;

// Binds the fields directly, so a value written this way bypasses Change and reaches the local
// position at the next Sync.
void RectTransform::Reflect(Fields<RectTransform>& f) {
  f("anchorMin", &RectTransform::anchorMin_);
  f("anchorMax", &RectTransform::anchorMax_);
  f("anchoredPosition", &RectTransform::anchoredPosition_);
  f("sizeDelta", &RectTransform::sizeDelta_);
  f("pivot", &RectTransform::pivot_);
}

Rect RectTransform::parentRect() const {
  const RectTransform* p = AsRect(parent());
  return p != nullptr ? p->rect() : Rect{};
}

Rect RectTransform::rect() const { return RectIn(parentRect()); }

Rect RectTransform::RectIn(const Rect& parent) const {
  const Vector2 size = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  const Vector2 min = -pivot_ * size;
  return {min.x, min.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
  const Vector2 min = parent.position() + anchorMin_ * parent.size();
  const Vector2 max = parent.position() + anchorMax_ * parent.size();
  return min + (max - min) * pivot_;
}

void RectTransform::Sync() { Sync(parentRect()); }

void RectTransform::Sync(const Rect& parentRectNow) {
  const Transform* parentNow = parent();
  const Vector2 reference = AnchorReference(parentRectNow);
  const Vector3 local = localPosition();
  if (synced_ && local != syncedLocal_) {
    // Moved from outside since the last sync: the new place defines the anchored position,
    // against the reference it was placed by (the new parent's when it was just re-parented
    // keeping its world place).
    const Vector2 base = parentNow == syncedParent_ ? syncedReference_ : reference;
    anchoredPosition_ = Vector2(local) - base;
  }
  const Vector3 wanted(reference + anchoredPosition_, local.z);
  // Skips the write when nothing moved. The z set by others is kept, as anchors only govern x and
  // y.
  if (wanted != local) Transform::SetLocalPosition(wanted);
  synced_ = true;
  syncedLocal_ = wanted;
  syncedReference_ = reference;
  syncedParent_ = parentNow;
}

void RectTransform::SyncChain() const {
  // Top-down, so each sync sees its parent's final values.
  const RectTransform* chain[64];
  int n = 0;
  // Stops at the first parent that is no RectTransform, or after 64 levels; rectangles further up
  // are not synced by this call.
  for (const RectTransform* t = this; t != nullptr && n < 64; t = AsRect(t->parent())) {
    chain[n++] = t;
  }
  for (int i = n - 1; i >= 0; --i) const_cast<RectTransform*>(chain[i])->Sync();
}

void RectTransform::ForceUpdateRectTransforms() { SyncChain(); }

void RectTransform::UpdateHierarchy() { UpdateHierarchy(parentRect()); }

void RectTransform::UpdateHierarchy(const Rect& parent) {
  Sync(parent);
  // Each rectangle once, handed down: no walk back up for every child.
  const Rect own = RectIn(parent);
  // A child that is no RectTransform is skipped together with everything below it.
  for (Transform* child : children()) {
    if (RectTransform* rt = AsRect(child)) rt->UpdateHierarchy(own);
  }
}

// Moves this element only; children whose place depends on its rectangle follow at their own next
// sync.
template <class Fn>
void RectTransform::Change(Fn&& fn) {
  Sync();  // takes in any outside move first, against the old values
  fn();
  Sync();
}

// Works out what Sync would store after an outside move, without storing it.
Vector2 RectTransform::anchoredPosition() const {
  const Vector3 local = localPosition();
  if (synced_ && local != syncedLocal_) {
    const Vector2 base =
        parent() == syncedParent_ ? syncedReference_ : AnchorReference(parentRect());
    return Vector2(local) - base;
  }
  return anchoredPosition_;
}

void RectTransform::SetAnchorMin(const Vector2& value) {
  Change([&] { anchorMin_ = value; });
}
void RectTransform::SetAnchorMax(const Vector2& value) {
  Change([&] { anchorMax_ = value; });
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
  Change([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetAnchoredPosition(const Vector2& value) {
  Change([&] { anchoredPosition_ = value; });
}
void RectTransform::SetSizeDelta(const Vector2& value) {
  Change([&] { sizeDelta_ = value; });
}
void RectTransform::SetPivot(const Vector2& value) {
  Change([&] { pivot_ = value; });
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (Vector2(1.0f) - pivot_);
}

// Moves the lower-left corner and leaves the upper-right in place. With size 100, pivot 0.5 and
// position 0, changing the offset from -50 to -30 gives size 80 and position 10, so the other
// corner stays at 50.
void RectTransform::SetOffsetMin(const Vector2& value) {
  Change([&] {
    const Vector2 offset = value - (anchoredPosition_ - sizeDelta_ * pivot_);
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (Vector2(1.0f) - pivot_);
  });
}

void RectTransform::SetOffsetMax(const Vector2& value) {
  Change([&] {
    const Vector2 offset = value - (anchoredPosition_ + sizeDelta_ * (Vector2(1.0f) - pivot_));
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
  });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const float parentSize = parentRect().size()[i];
  // Under a parent of 1080 with anchors 0 to 1, a size of 500 needs a sizeDelta of -580.
  Change([&] { sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]); });
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int i = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  Change([&] {
    anchorMin_[i] = anchorMax_[i] = end ? 1.0f : 0.0f;
    sizeDelta_[i] = size;
    // A positive inset points inwards from either edge. With inset 20, size 100 and pivot 0.5, the
    // position is 70 from the left edge and -70 from the top.
    anchoredPosition_[i] = end ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
  });
}

void RectTransform::Stretch() {
  Change([&] {
    anchorMin_ = Vector2(0.0f);
    anchorMax_ = Vector2(1.0f);
    sizeDelta_ = Vector2(0.0f);
    anchoredPosition_ = Vector2(0.0f);
  });
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  const Rect r = rect();
  corners[0] = {r.xMin(), r.yMin(), 0.0f};
  corners[1] = {r.xMin(), r.yMax(), 0.0f};
  corners[2] = {r.xMax(), r.yMax(), 0.0f};
  corners[3] = {r.xMax(), r.yMin(), 0.0f};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  // The matrix depends on every parent's local position, so those are brought up to date first,
  // even though this method is const.
  SyncChain();
  GetLocalCorners(corners);
  const Matrix4x4& m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i) corners[i] = Vector3(m * Vector4(corners[i], 1.0f));
}

Rect RectTransform::worldRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  // Starts from a real corner, as starting from zero would stretch the box to the origin.
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    y0 = std::min(y0, c[i].y);
    x1 = std::max(x1, c[i].x);
    y1 = std::max(y1, c[i].y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace engine
