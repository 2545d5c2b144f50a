#pragma once
// ScriptedInput: a list of timed input events played into Input, for tests and demos.
//
//   auto& script = scene.CreateGameObject("Script").AddComponent<ScriptedInput>();
//   script.Drag(0, {540, 300}, {700, 300}, 1.0f, 0.5f);  // at 1 s, for half a second
//   script.Tap(0, {540, 960}, 3.0f);
//   script.Call(5.0f, [&engine] { engine.SetFocused(false); });  // what else a run fakes
//   script.Gate(6.0f, [&] { return roundWon; });  // holds the script's clock at 6 s until true

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/InputEvent.h"

namespace engine {

class ScriptedInput : public Behaviour {
 public:
  struct Timed {
    float time;  // seconds of game time since the script started (unscaled if `realTime`)
    InputEvent event;
    std::function<void()> action;  // when set, run instead of pushing `event`
    std::function<bool()> gate;    // when set, the clock holds here until it answers true
  };
  bool realTime = false;

  void Add(float time, const InputEvent& event);
  void Tap(int pointer, Vector2 at, float time);
  // Down at `from`, moves every frame-sized step, up at `to` after `duration`.
  void Drag(int pointer, Vector2 from, Vector2 to, float time, float duration, int steps = 10);
  void Key(KeyCode key, float time, float holdFor);
  // Runs `action` at `time`, in order with the input events (application focus and pause,
  // which the window driver reports in a real run).
  void Call(float time, std::function<void()> action);
  // At `time` the script's clock stops until `open` answers true (asked once a frame), so
  // the events after it play that much later: a script can follow the game instead of
  // guessing how long a step takes. Events of the same time added before it play first.
  void Gate(float time, std::function<bool()> open);
  // True while the clock is held by a gate.
  bool holding() const { return holding_; }
  bool finished() const { return next_ >= events_.size(); }

  // Pushes due events before the frame's input is read (scripted input feeds the next frame).
  void Update() override;

 private:
  // Played from next_ on in time order, equal times in the order added; events added since
  // the last play may be out of order until Update sorts them (unsorted_).
  std::vector<Timed> events_;
  std::size_t next_ = 0;
  bool unsorted_ = false;
  float elapsed_ = 0.0f;
  bool holding_ = false;
};

}  // namespace engine
