#pragma once
// The events the EventSystem sends to interface elements, and the handler interfaces a
// component implements to receive them (next to engine::Behaviour):
//
//   class HoldButton : public engine::Behaviour, public engine::IPointerDownHandler,
//                      public engine::IPointerUpHandler {
//    public:
//     void OnPointerDown(engine::PointerEventData& e) override { ... }
//     void OnPointerUp(engine::PointerEventData& e) override { ... }
//   };
//
// An event goes to the element that was hit or to the nearest ancestor with a handler for
// it; only enabled behaviours on active objects receive events. ExecuteEvents does the
// dispatching (also usable by game code to send an event by hand).

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class EventSystem;

struct BaseEventData {
  EventSystem* eventSystem = nullptr;
  bool used = false;
  void Use() { used = true; }
};

// One pointer (touch id; touch 0 is the desktop's mouse). Positions in screen pixels from
// the bottom-left.
struct PointerEventData : BaseEventData {
  int pointerId = 0;
  Vector2 position{0.0f};
  Vector2 delta{0.0f};  // since the previous event of this pointer
  Vector2 pressPosition{0.0f};
  Vector2 scrollDelta{0.0f};
  float clickTime = 0.0f;  // real time of the last press
  int clickCount = 0;      // presses in quick succession on the same element
  bool eligibleForClick = false;
  bool dragging = false;
  Ref<GameObject> pointerEnter;     // the element under the pointer (its hit object)
  Ref<GameObject> pointerPress;     // the object that took the press (down or click handler)
  Ref<GameObject> rawPointerPress;  // the object hit by the press
  Ref<GameObject> pointerDrag;      // the object that takes the drag
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
// A press and release on the same element, with no drag in between.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
// At the press, for the element that would take a drag (a scroll list stops gliding).
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& e) = 0;
};
// Every frame, for the selected object (text fields read the keyboard here).
class IUpdateSelectedHandler {
 public:
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
// Return or the gamepad's A on the selected object.
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(BaseEventData& e) = 0;
};
// The back key on the selected object.
class ICancelHandler {
 public:
  virtual ~ICancelHandler() = default;
  virtual void OnCancel(BaseEventData& e) = 0;
};

namespace ExecuteEvents {

// True when an enabled behaviour of `go` implements H.
template <class H>
bool CanHandle(const GameObject& go) {
  if (!go.activeInHierarchy()) return false;
  for (const auto& c : go.components()) {
    auto* b = dynamic_cast<const Behaviour*>(c.get());
    if (b != nullptr && b->isActiveAndEnabled() && dynamic_cast<const H*>(c.get()) != nullptr) {
      return true;
    }
  }
  return false;
}

// Calls fn(H&) on every enabled H of `go` (guarded: a throwing handler is logged). Returns
// whether any handled it.
template <class H, class Fn>
bool Execute(GameObject* go, Fn&& fn) {
  if (go == nullptr || !go->activeInHierarchy()) return false;
  bool handled = false;
  Ref<GameObject> alive(go);
  // Index loop: a handler may add components to its object.
  for (std::size_t i = 0; alive && i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    auto* b = dynamic_cast<Behaviour*>(c);
    H* h = dynamic_cast<H*>(c);
    if (b == nullptr || h == nullptr || !b->isActiveAndEnabled()) continue;
    handled = true;
    detail::Guarded("an interface event", b, [&] { fn(*h); });
  }
  return handled;
}

// `go` or the nearest ancestor that handles H, or nullptr.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
  for (GameObject* g = go; g != nullptr;
       g = g->transform().parent() != nullptr ? &g->transform().parent()->gameObject() : nullptr) {
    if (CanHandle<H>(*g)) return g;
  }
  return nullptr;
}

// Sends the event to the handler found from `go` upwards; returns that object or nullptr.
template <class H, class Fn>
GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn) {
  GameObject* target = GetEventHandler<H>(go);
  if (target != nullptr) Execute<H>(target, std::forward<Fn>(fn));
  return target;
}

}  // namespace ExecuteEvents
}  // namespace engine
