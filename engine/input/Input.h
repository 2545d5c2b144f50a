#pragma once
// Input: the state of touches, keys and axes for the current frame, read anywhere.
//
//   for (int i = 0; i < Input::touchCount(); ++i) {
//     const Touch& t = Input::GetTouch(i);      // std::out_of_range past touchCount()
//     if (t.phase == TouchPhase::Began) ...
//   }
//   if (Input::GetKeyDown(KeyCode::Escape)) ...  // the back key
//
// Sources push raw events with Input::Push (the window's SDL events, a ScriptedInput); the
// frame loop's first phase (InputSystem::BeginFrame) turns what arrived since the last frame
// into this frame's state. A touch that begins and ends between two frames is still seen:
// Began in one frame, Ended in the next.

#include <bitset>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Input {
 public:
  static int touchCount() { return static_cast<int>(state().touches.size()); }
  static const Touch& GetTouch(int index);
  static const std::vector<Touch>& touches() { return state().touches; }

  static bool GetKey(KeyCode key) { return state().held[Index(key)]; }
  static bool GetKeyDown(KeyCode key) { return state().pressed[Index(key)]; }
  static bool GetKeyUp(KeyCode key) { return state().released[Index(key)]; }
  // Characters typed this frame (UTF-8), for text fields.
  static const std::string& inputString() { return state().typed; }

  // -1..1: the larger of the keys (arrows, A/D, W/S) and the gamepad stick / d-pad.
  static float GetAxisRaw(int axis);
  static float horizontal() { return GetAxisRaw(0); }

  // Where the pointer (mouse or first finger) last was, pixels from the bottom-left.
  static Vector2 mousePosition() { return state().pointer; }

  static void Push(const InputEvent& event) { state().queue.push_back(event); }
  // A Close event was read: the frame loop quits as if the window's close button was pressed.
  static bool closeRequested() { return state().closeRequested; }
  // Drops every touch, key and queued event (focus loss, tests).
  static void Reset();

  // Turns the queued events into this frame's state. Called once per frame.
  static void BeginFrame();

 private:
  static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
  static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
  struct State {
    std::vector<Touch> touches;
    std::deque<InputEvent> queue;
    std::bitset<kKeys> held, pressed, released;
    std::string typed;
    float axes[2] = {0.0f, 0.0f};  // from the gamepad
    Vector2 pointer{0.0f};
    bool closeRequested = false;
    // BeginFrame's, kept for their storage: a frame's input allocates nothing once warm.
    std::deque<InputEvent> later;
    std::vector<int> changed, deferred;
  };
  static State& state() {
    static State s;
    return s;
  }
};

// Runs Input::BeginFrame in the frame loop's first phase; add it to the scene that is stepped.
class InputSystem : public SceneSystem {
 public:
  explicit InputSystem(Scene&) {}
  void BeginFrame() override { Input::BeginFrame(); }
};

}  // namespace engine
