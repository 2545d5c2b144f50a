/*
 * Turns queued raw events into one frame's input state, held in a single static State that the
 * getters read. Push only appends to the queue; BeginFrame ages last frame's touches, clears the
 * one-frame key and text state, then applies the events in order. Pointer events that would give a
 * touch a second phase change go back into the queue for the next frame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

// The reference points into the touch list, so it must not be kept past the next BeginFrame or
// Reset.
const Touch& Input::GetTouch(int index) {
  const auto& touches = state().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) {
    throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) + " with " +
                            std::to_string(touches.size()) + " touches");
  }
  return touches[static_cast<std::size_t>(index)];
}

float Input::GetAxisRaw(int axis) {
  const State& s = state();
  float keys = 0.0f;
  if (axis == 0) {
    keys = (s.held[Index(KeyCode::RightArrow)] || s.held[Index(KeyCode::D)] ? 1.0f : 0.0f) -
           (s.held[Index(KeyCode::LeftArrow)] || s.held[Index(KeyCode::A)] ? 1.0f : 0.0f);
  } else {
    keys = (s.held[Index(KeyCode::UpArrow)] || s.held[Index(KeyCode::W)] ? 1.0f : 0.0f) -
           (s.held[Index(KeyCode::DownArrow)] || s.held[Index(KeyCode::S)] ? 1.0f : 0.0f);
  }
  // The check keeps other axis numbers from indexing past the two stored axes.
  const float pad = axis == 0 || axis == 1 ? s.axes[axis] : 0.0f;
  // Opposite keys cancel to 0, which lets the pad through. A single held direction gives 1 or -1,
  // which the pad, clamped to that range, cannot exceed.
  return std::abs(pad) > std::abs(keys) ? pad : keys;
}

// Held keys are dropped without being reported as released, and a KeyUp that arrives later is
// ignored because held is already false. The pointer position is kept.
void Input::Reset() {
  State& s = state();
  s.touches.clear();
  s.queue.clear();
  s.held.reset();
  s.pressed.reset();
  s.released.reset();
  s.typed.clear();
  s.axes[0] = s.axes[1] = 0.0f;
  s.closeRequested = false;
}

void Input::BeginFrame() {
  State& s = state();
  // Touches that ended or were cancelled last frame are gone; the others start stationary.
  std::erase_if(s.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2(0.0f);
  }
  // These last one frame, while held and axes carry over until an event changes them.
  s.pressed.reset();
  s.released.reset();
  s.typed.clear();

  auto find = [&](int id) -> Touch* {
    for (Touch& t : s.touches) {
      if (t.fingerId == id) return &t;
    }
    return nullptr;
  };

  // One phase change per touch per frame: a down, up or cancel for a touch that already
  // began or ended this frame waits for the next frame, and so does everything after it for
  // that pointer, so the order of events is kept.
  std::deque<InputEvent>& later = s.later;
  std::vector<int>& changed = s.changed;    // pointers whose phase changed this frame
  std::vector<int>& deferred = s.deferred;  // pointers with events waiting
  later.clear();
  changed.clear();
  deferred.clear();
  auto has = [](const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  while (!s.queue.empty()) {
    InputEvent e = std::move(s.queue.front());
    s.queue.pop_front();
    const bool pointer =
        e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::PointerMove ||
        e.type == InputEvent::Type::PointerUp || e.type == InputEvent::Type::PointerCancel;
    if (pointer) {
      const Touch* t = find(e.pointerId);
      const bool ended =
          t != nullptr && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
      const bool phaseChange = e.type != InputEvent::Type::PointerMove;
      // Down, Up, Down for one pointer takes three frames: Began, then Ended, then Began again
      // once the ended touch has been erased. A move may share the frame with a down, but one that
      // follows an up waits too, so it cannot alter the finished touch.
      if (has(deferred, e.pointerId) || ended || (phaseChange && has(changed, e.pointerId))) {
        if (!has(deferred, e.pointerId)) deferred.push_back(e.pointerId);
        later.push_back(std::move(e));
        continue;
      }
    }
    switch (e.type) {
      case InputEvent::Type::PointerDown: {
        Touch* t = find(e.pointerId);
        if (t == nullptr) {
          s.touches.push_back(Touch{e.pointerId, e.position, Vector2(0.0f), TouchPhase::Began});
        } else {
          // Deltas add up over the frame: moves from 10 to 13 to 17 give 3 + 4 = 7.
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          t->phase = TouchPhase::Began;
        }
        changed.push_back(e.pointerId);
        s.pointer = e.position;
        break;
      }
      case InputEvent::Type::PointerMove: {
        // A move with no touch down, such as a hovering mouse, only updates the pointer position.
        if (Touch* t = find(e.pointerId)) {
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          // Began is left alone, so a down followed by a move in the same frame is still seen as a
          // new touch.
          if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
        }
        s.pointer = e.position;
        break;
      }
      case InputEvent::Type::PointerUp:
      case InputEvent::Type::PointerCancel: {
        if (Touch* t = find(e.pointerId)) {
          if (e.type == InputEvent::Type::PointerUp) {
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::Ended;
          } else {
            // A cancel's position is not used; the touch keeps its last one.
            t->phase = TouchPhase::Canceled;
          }
          changed.push_back(e.pointerId);
        }
        break;
      }
      case InputEvent::Type::KeyDown:
        // A repeated KeyDown for a held key does not count as a new press. Down and up within one
        // frame set both pressed and released and leave held false, so GetKeyDown still sees the
        // tap.
        if (!s.held[Index(e.key)]) s.pressed[Index(e.key)] = true;
        s.held[Index(e.key)] = true;
        break;
      case InputEvent::Type::KeyUp:
        if (s.held[Index(e.key)]) s.released[Index(e.key)] = true;
        s.held[Index(e.key)] = false;
        break;
      case InputEvent::Type::Text: s.typed += e.text; break;
      case InputEvent::Type::Axis:
        if (e.axis == 0 || e.axis == 1) s.axes[e.axis] = std::clamp(e.value, -1.0f, 1.0f);
        break;
      case InputEvent::Type::Close: s.closeRequested = true; break;
    }
  }
  s.queue.swap(later);  // the queue is empty here: `later` keeps its storage for next frame
}

}  // namespace engine
