/*
 * Turns touches, scrolling and keys into handler calls on interface objects. Update works only on
 * the current system, the one enabled last, and passes each touch to ProcessTouch before calling
 * ProcessKeys. A touch is raycast, and its first hit drives enter and exit, press, drag and click
 * through a per-finger record in pointers_, which outlives the release so that a later press can
 * count as a double tap. The selection in selected_ links the two paths: a press elsewhere clears
 * it, keys are sent to it, and arrows or the stick move it.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {
// Enabled systems in the order they were enabled; the last is the current one. The static is built
// on first use, so it does not depend on initialisation order between source files.
std::vector<EventSystem*>& Enabled() {
  static std::vector<EventSystem*> list;
  return list;
}
constexpr float kDoubleClickTime = 0.3f;  // seconds between presses that count as one series
}  // namespace

void EventSystem::Reflect(Fields<EventSystem>& f) {
  f("pixelDragThreshold", &EventSystem::pixelDragThreshold);
  f("sendNavigationEvents", &EventSystem::sendNavigationEvents);
  f("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
}

EventSystem* EventSystem::current() { return Enabled().empty() ? nullptr : Enabled().back(); }

void EventSystem::Awake() {
  // Touches come from the input module, which must run at the start of every frame.
  gameObject().scene().GetOrAddSystem<InputSystem>();
  gameObject().scene().GetOrAddSystem<UiSystem>();
}

void EventSystem::OnEnable() {
  // Erasing first keeps one entry per system and puts a re-enabled one at the back.
  std::erase(Enabled(), this);
  Enabled().push_back(this);
}

void EventSystem::OnDisable() {
  std::erase(Enabled(), this);
  // Pointers in flight are dropped; their presses and drags end without a click.
  for (auto& [id, d] : pointers_) {
    ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.Get(),
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (d.dragging) {
      ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.Get(),
                                              [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
  }
  pointers_.clear();
}

float EventSystem::dragThreshold() const {
  if (pixelDragThreshold > 0.0f) return pixelDragThreshold;
  // 1.5% of the shorter screen side: 1080 x 1920 pixels gives 16.2. The max keeps the threshold
  // above zero for a zero-sized screen.
  return 0.015f * static_cast<float>(std::max(1, std::min(Screen::width(), Screen::height())));
}

void EventSystem::RaycastAll(const PointerEventData& data,
                             std::vector<RaycastResult>& results) const {
  results.clear();
  if (const auto* ui = gameObject().scene().GetSystem<UiSystem>())
    ui->Raycast(data.position, results);
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPosition) const {
  PointerEventData d;
  d.position = screenPosition;
  std::vector<RaycastResult> results;
  RaycastAll(d, results);
  return results;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  for (const auto& [id, d] : pointers_) {
    // A negative id matches any pointer. A release clears pointerEnter, so the record kept for a
    // lifted finger does not count.
    if ((pointerId < 0 || id == pointerId) && d.pointerEnter) return true;
  }
  return false;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selecting_) return;  // a select handler selecting again: keep the first choice
  if (go == selected_.Get()) return;
  selecting_ = true;
  BaseEventData e;
  e.eventSystem = this;
  ExecuteEvents::Execute<IDeselectHandler>(selected_.Get(),
                                           [&](IDeselectHandler& h) { h.OnDeselect(e); });
  // Changed between the two calls: selected_ still holds the old object during OnDeselect and
  // already holds the new one during OnSelect.
  selected_ = go;
  ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(e); });
  selecting_ = false;
}

// Both loops climb from the object towards the root. Moving between two children of one panel
// exits the first and enters the second, while the panel gets neither call. A null `entered` exits
// the whole old branch.
void EventSystem::HandleEnterExit(PointerEventData& d, GameObject* entered) {
  GameObject* old = d.pointerEnter.Get();
  if (old == entered) return;
  auto parentOf = [](GameObject* g) -> GameObject* {
    Transform* p = g->transform().parent();
    return p != nullptr ? &p->gameObject() : nullptr;
  };
  auto isAncestorOrSelf = [&](GameObject* a, GameObject* of) {
    for (GameObject* g = of; g != nullptr; g = parentOf(g)) {
      if (g == a) return true;
    }
    return false;
  };
  // Exit the old branch up to the first object the new one shares; enter the new one.
  for (GameObject* g = old; g != nullptr && !isAncestorOrSelf(g, entered); g = parentOf(g)) {
    ExecuteEvents::Execute<IPointerExitHandler>(
        g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  }
  d.pointerEnter = entered;
  for (GameObject* g = entered; g != nullptr && !isAncestorOrSelf(g, old); g = parentOf(g)) {
    ExecuteEvents::Execute<IPointerEnterHandler>(
        g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
  }
}

void EventSystem::ProcessDrag(PointerEventData& d) {
  GameObject* drag = d.pointerDrag.Get();
  if (drag == nullptr) return;
  // Measured from the press position, not from the last event, so slow movement still adds up to a
  // drag.
  if (!d.dragging && glm::length(d.position - d.pressPosition) >= dragThreshold()) {
    ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                              [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    d.dragging = true;
  }
  if (!d.dragging) return;
  // The drag takes the pointer from whatever was pressed under it: no click follows.
  if (d.pointerPress.Get() != drag) {
    ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.Get(),
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    d.eligibleForClick = false;
    // Cleared so that the release does not send a second OnPointerUp.
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
  }
  ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::ProcessTouch(const Touch& touch) {
  const bool began = touch.phase == TouchPhase::Began;
  auto found = pointers_.find(touch.fingerId);
  if (found == pointers_.end()) {
    if (!began) return;  // began while the event system was off: not ours
    found = pointers_.emplace(touch.fingerId, PointerEventData{}).first;
  }
  PointerEventData& d = found->second;
  d.eventSystem = this;
  d.pointerId = touch.fingerId;
  // A kept record still holds the position of the previous touch, so a new press starts at zero
  // instead of reporting a jump.
  d.delta = began ? Vector2(0.0f) : touch.position - d.position;
  d.position = touch.position;
  d.used = false;
  std::vector<RaycastResult> hits;
  RaycastAll(d, hits);
  d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  GameObject* over = d.pointerCurrentRaycast.gameObject.Get();

  if (began) {
    d.eligibleForClick = true;
    d.dragging = false;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    HandleEnterExit(d, over);
    // A press elsewhere ends the current selection (a text field stops editing).
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != selected_.Get()) {
      SetSelectedGameObject(nullptr);
    }
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // Without a down handler, the nearest click handler is recorded as pressed, so that the
    // release can still click it.
    if (pressed == nullptr) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const float now = Time::realtimeSinceStartup();
    // Compares with the previous press, so it must run before clickTime and pointerPress are
    // overwritten. Presses on one object at 1.0 s and 1.2 s give a count of 2; another at 1.6 s
    // starts again at 1.
    if (pressed != nullptr && pressed == d.pointerPress.Get() &&
        now - d.clickTime < kDoubleClickTime) {
      ++d.clickCount;
    } else {
      d.clickCount = 1;
    }
    d.clickTime = now;
    d.pointerPress = pressed;
    d.rawPointerPress = over;
    // Looked up separately from the press, so a button inside a scrolling list can take the press
    // while the list takes the drag.
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        d.pointerDrag.Get(),
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
  } else if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
    HandleEnterExit(d, over);
    ProcessDrag(d);
  }

  // A cancelled touch still gets its up and end-drag calls, so handlers can reset, but no last
  // drag step and no click.
  if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
    if (touch.phase == TouchPhase::Ended) ProcessDrag(d);  // the last move of the drag
    GameObject* pressed = d.pointerPress.Get();
    ExecuteEvents::Execute<IPointerUpHandler>(pressed,
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Looked up from where the finger lifted: sliding off the pressed object before letting go
    // gives no click.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (touch.phase == TouchPhase::Ended && pressed != nullptr && pressed == clickHandler &&
        d.eligibleForClick) {
      ExecuteEvents::Execute<IPointerClickHandler>(
          pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging) {
      ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.Get(),
                                              [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    HandleEnterExit(d, nullptr);
    // The record stays (for double taps); only the press is over.
    d.dragging = false;
    // pointerPress stays set, because the next press is compared with it for the click count.
    d.eligibleForClick = false;
    d.pointerDrag.Reset();
    d.rawPointerPress.Reset();
  }
}

// Works on a temporary record, so scrolling leaves the presses and click counts in pointers_
// untouched.
void EventSystem::ProcessScroll(const Vector2& screenPosition, const Vector2& delta) {
  PointerEventData d;
  d.eventSystem = this;
  d.position = screenPosition;
  d.scrollDelta = delta;
  std::vector<RaycastResult> hits;
  RaycastAll(d, hits);
  if (hits.empty()) return;
  d.pointerCurrentRaycast = hits.front();
  ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hits.front().gameObject.Get(),
                                                  [&](IScrollHandler& h) { h.OnScroll(d); });
}

void EventSystem::ProcessKeys() {
  BaseEventData e;
  e.eventSystem = this;
  GameObject* selected = selected_.Get();
  if (selected != nullptr) {
    ExecuteEvents::Execute<IUpdateSelectedHandler>(
        selected, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(e); });
  }
  // A handler that called Use on the event above keeps submit, cancel and navigation from running
  // this frame.
  if (!sendNavigationEvents || e.used) return;
  // Read again, since the handler may have changed the selection or destroyed the object.
  selected = selected_.Get();
  if (selected != nullptr &&
      (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::JoystickButtonA))) {
    ExecuteEvents::Execute<ISubmitHandler>(selected, [&](ISubmitHandler& h) { h.OnSubmit(e); });
  }
  if (selected != nullptr && Input::GetKeyDown(KeyCode::Escape)) {
    ExecuteEvents::Execute<ICancelHandler>(selected, [&](ICancelHandler& h) { h.OnCancel(e); });
  }
  // Moves between selectables: arrow keys, or the stick / d-pad crossing half way.
  Vector2 move(0.0f);
  if (Input::GetKeyDown(KeyCode::LeftArrow)) move.x = -1.0f;
  if (Input::GetKeyDown(KeyCode::RightArrow)) move.x = 1.0f;
  if (Input::GetKeyDown(KeyCode::UpArrow)) move.y = 1.0f;
  if (Input::GetKeyDown(KeyCode::DownArrow)) move.y = -1.0f;
  for (int axis = 0; axis < 2; ++axis) {
    const float v = Input::GetAxisRaw(axis);
    // Fires on the crossing only: readings of 0.2 then 0.7 move once, and holding 0.7 does nothing
    // more until the value drops below 0.5. An arrow key pressed this frame on the same axis wins.
    if (std::abs(v) >= 0.5f && std::abs(lastNavigationAxis_[axis]) < 0.5f && move[axis] == 0.0f) {
      move[axis] = v > 0.0f ? 1.0f : -1.0f;
    }
    lastNavigationAxis_[axis] = v;
  }
  if (move == Vector2(0.0f)) return;
  // A text field being edited keeps the arrow keys for its caret.
  if (selected != nullptr) {
    if (auto* s = selected->GetComponent<Selectable>(); s != nullptr && s->capturesArrowKeys()) {
      return;
    }
  }
  // With nothing selected, the first move only picks a starting point: the configured object, or
  // else the first interactable selectable. The direction is not used.
  if (selected == nullptr) {
    GameObject* first = firstSelectedGameObject.Get();
    if (first == nullptr) {
      for (Selectable* s : Selectable::allSelectables()) {
        if (s->IsInteractable()) {
          first = &s->gameObject();
          break;
        }
      }
    }
    SetSelectedGameObject(first);
    return;
  }
  if (auto* s = selected->GetComponent<Selectable>()) {
    // With no neighbour in that direction the selection stays where it is.
    if (Selectable* next = s->FindSelectable(move)) SetSelectedGameObject(&next->gameObject());
  }
}

void EventSystem::Update() {
  if (current() != this) return;
  // A copy: handlers may change what is on screen, never the frame's touches.
  const std::vector<Touch> touches = Input::touches();
  for (const Touch& t : touches) ProcessTouch(t);
  // Runs after the touches, so keys go to the selection that this frame's presses left.
  ProcessKeys();
}

}  // namespace engine
