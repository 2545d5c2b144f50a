#pragma once
// ScrollRect: a list or panel larger than its viewport, moved by dragging (and the mouse
// wheel through EventSystem::ProcessScroll). Elastic lists stretch past their ends and
// spring back; with inertia a flick keeps gliding and slows down. `content` is a child of
// the viewport (usually with a VerticalLayoutGroup and a ContentSizeFitter); put a Mask on
// the viewport to clip it. Moves use real time, so lists scroll in a paused game.
//
//   auto& scroll = panel.AddComponent<engine::ScrollRect>();
//   scroll.content = &list;             // RectTransform under the viewport
//   scroll.horizontal = false;

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/ui/EventData.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: this object's rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed kept after one second
  float scrollSensitivity = 40.0f;  // canvas units per wheel step
  Event<Vector2> onValueChanged;    // normalized position

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(const Vector2& v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2(0.0f); }
  bool isDragging() const { return dragging_; }
  // 0..1 per axis: (0, 0) shows the bottom-left end of the content, (0, 1) its top.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(const Vector2& value);

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  void LateUpdate() override;

  static void Reflect(Fields<ScrollRect>& f);

 private:
  RectTransform* viewRect() const;
  // View and content boxes in the view's local space.
  bool Bounds(Rect& view, Rect& content) const;
  // How far the content must move (with `delta` applied) to stay in bounds.
  Vector2 CalculateOffset(const Vector2& delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  bool LocalCursor(const Vector2& screen, Vector2& local) const;

  Vector2 velocity_{0.0f};
  bool dragging_ = false;
  Vector2 pointerStartLocal_{0.0f};
  Vector2 contentStartPosition_{0.0f};
  Vector2 prevPosition_{0.0f};
  Vector2 lastNormalized_{-1.0f};
};

}  // namespace engine
