#pragma once
// EventSystem: turns touches (and the desktop mouse, which is touch 0) into interface
// events: press, release, click, enter / exit, drag with a small threshold, and scroll; and
// keeps the selected element, which gets the keyboard (text fields), Return / the gamepad's
// A (submit), the back key (cancel) and arrow-key / d-pad moves between selectables. One per
// scene, on the interface root; EventSystem::current() is the one enabled last.
//
//   std::vector<engine::RaycastResult> hits = engine::EventSystem::current()->RaycastAll(pos);
//   for (const auto& hit : hits) { ... }    // front-most first
//
// Touches are read in its Update; a drag that starts on a button moves the scroll list
// under it and the button gets no click.

#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"

namespace engine {

struct Touch;

class EventSystem : public Behaviour {
 public:
  // Distance in pixels a pointer moves before a drag begins; 0: 1.5 % of the shorter side of
  // the screen (a few millimetres on any phone).
  float pixelDragThreshold = 0.0f;
  bool sendNavigationEvents = true;
  // Selected when a navigation key is pressed and nothing is selected yet.
  Ref<GameObject> firstSelectedGameObject;

  static EventSystem* current();

  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* go);

  // Interface elements under the event's position, front-most first (canvas groups and
  // raycast targets honoured).
  void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
  std::vector<RaycastResult> RaycastAll(const Vector2& screenPosition) const;
  // Whether a pointer (any when -1) is currently over an interface element.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  // A scroll (mouse wheel; y up is positive) at a screen position.
  void ProcessScroll(const Vector2& screenPosition, const Vector2& delta);

  float dragThreshold() const;
  const std::map<int, PointerEventData>& pointers() const { return pointers_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(Fields<EventSystem>& f);

 private:
  void ProcessTouch(const Touch& touch);
  void ProcessDrag(PointerEventData& d);
  void HandleEnterExit(PointerEventData& d, GameObject* entered);
  void ProcessKeys();

  std::map<int, PointerEventData> pointers_;
  Ref<GameObject> selected_;
  bool selecting_ = false;
  float lastNavigationAxis_[2] = {0.0f, 0.0f};
};

}  // namespace engine
