#pragma once
// RectTransform: the Transform of every interface element, a rectangle placed relative to its
// parent's rectangle. Units are canvas units (the canvas's reference resolution, 1080 x 1920
// by default, whatever the window's size).
//
//  - anchorMin / anchorMax: fractions of the parent's rectangle where the corners attach.
//    Equal anchors pin a point; different ones stretch the element with its parent.
//  - sizeDelta: what the rectangle adds to the span between its anchors (its plain size when
//    the anchors are equal).
//  - anchoredPosition: where the pivot sits relative to the anchors' reference point (the
//    anchors' span, lerped by the pivot).
//  - pivot: a fraction of its own rectangle; rotation and scale turn about it.
//
//   auto& rt = go.AddComponent<engine::RectTransform>();      // replaces the Transform
//   rt.SetAnchors({0, 1}, {0, 1});                             // top-left corner of the parent
//   rt.SetPivot({0, 1});
//   rt.SetAnchoredPosition({40, -40});
//   rt.SetSizeDelta({300, 120});
//
// The Transform's local position follows from these values. Code that moves the transform
// itself (SetLocalPosition, SetPosition) is honoured: the anchored position is derived from
// the new place the next time the rectangle is brought up to date (every frame by the
// interface, and on every call of this class). SetParent(parent, false) keeps the anchored
// position; SetParent(parent, true) keeps the place on screen.

#include "engine/core/FieldsFwd.h"
#include "engine/core/Transform.h"
#include "engine/math/Geometry.h"
#include "engine/math/Types.h"

namespace engine {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  const Vector2& anchorMin() const { return anchorMin_; }
  const Vector2& anchorMax() const { return anchorMax_; }
  Vector2 anchoredPosition() const;
  const Vector2& sizeDelta() const { return sizeDelta_; }
  const Vector2& pivot() const { return pivot_; }
  void SetAnchorMin(const Vector2& value);
  void SetAnchorMax(const Vector2& value);
  void SetAnchors(const Vector2& min, const Vector2& max);
  void SetAnchoredPosition(const Vector2& value);
  void SetSizeDelta(const Vector2& value);
  // Changes the pivot without moving the anchored position (the rectangle moves).
  void SetPivot(const Vector2& value);

  // Corner offsets from the anchors: lower-left and upper-right.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(const Vector2& value);
  void SetOffsetMax(const Vector2& value);

  // The rectangle in its own local space: (-pivot * size, size).
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  // The parent's rectangle (empty at the origin when the parent is no RectTransform).
  Rect parentRect() const;

  // Makes the size along `axis` equal to `size`, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Pins to one edge of the parent, `inset` from it, with `size` along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Stretches over the whole parent with no margins.
  void Stretch();

  // Corners in world space (screen pixels under a screen-overlay canvas), in the order
  // bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 corners[4]) const;
  void GetLocalCorners(Vector3 corners[4]) const;
  // The axis-aligned box of the world corners.
  Rect worldRect() const;

  // Brings the local position in line with the anchors, from the root of the rectangles
  // down to this one. The interface does it every frame; call it after moving parents by
  // hand when the same frame needs exact world corners.
  void ForceUpdateRectTransforms();
  // Same for this one and every RectTransform below it.
  void UpdateHierarchy();

  static void Reflect(Fields<RectTransform>& f);

 private:
  Vector2 AnchorReference(const Rect& parent) const;
  Rect RectIn(const Rect& parent) const;
  void Sync();
  void Sync(const Rect& parent);
  void UpdateHierarchy(const Rect& parent);
  void SyncChain() const;
  template <class Fn>
  void Change(Fn&& fn);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0.0f, 0.0f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  Vector2 pivot_{0.5f, 0.5f};

  // What the last Sync wrote, to tell our own local position from one set from outside.
  bool synced_ = false;
  Vector3 syncedLocal_{0.0f};
  Vector2 syncedReference_{0.0f};
  const Transform* syncedParent_ = nullptr;
};

}  // namespace engine
