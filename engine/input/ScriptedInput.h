#pragma once
// ScriptedInput: a list of timed input events played into Input, for tests and demos.
//
//   auto& script = scene.CreateGameObject("Script").AddComponent<ScriptedInput>();
//   script.Drag(0, {540, 300}, {700, 300}, 1.0f, 0.5f);  // at 1 s, for half a second
//   script.Tap(0, {540, 960}, 3.0f);
//   script.Call(5.0f, [&engine] { engine.SetFocused(false); });  // what else a run fakes
//   script.Wait([&] { return roundWon; });  // what follows counts from the moment it is true
//   script.Tap(0, {540, 190}, 2.0f);          // 2 s after the round was won
//
// A script is a run of stretches: the first starts with the script; each Wait begins the next
// one, which starts on the first frame its condition answers true (asked once a frame once the
// stretch before has started). Times are seconds from the start of their stretch; a stretch's
// events keep playing on their own times while later stretches run (a key held over a wait
// is still released on time).

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/InputEvent.h"

namespace engine {

class ScriptedInput : public Behaviour {
 public:
  struct Timed {
    float time;  // seconds of game time since its stretch started (unscaled if `realTime`)
    InputEvent event;
    std::function<void()> action;  // when set, run instead of pushing `event`
  };
  bool realTime = false;

  // Events of the last stretch begun (the first, until a Wait).
  void Add(float time, const InputEvent& event);
  void Tap(int pointer, Vector2 at, float time);
  // Down at `from`, moves every frame-sized step, up at `to` after `duration`.
  void Drag(int pointer, Vector2 from, Vector2 to, float time, float duration, int steps = 10);
  void Key(KeyCode key, float time, float holdFor);
  // Runs `action` at `time`, in order with the input events (application focus and pause,
  // which the window driver reports in a real run).
  void Call(float time, std::function<void()> action);
  // Begins a stretch that starts once `ready` answers true.
  void Wait(std::function<bool()> ready);

  bool finished() const;
  // True while a stretch waits for its condition.
  bool waiting() const;

  // Pushes due events before the frame's input is read (scripted input feeds the next frame).
  void Update() override;

 private:
  struct Stretch {
    std::function<bool()> ready;  // empty for the first
    bool started = false;
    float start = 0.0f;  // the script's clock when it started
    // Played from next on in time order, equal times in the order added; events added since
    // the last play may be out of order until Update sorts them (unsorted).
    std::vector<Timed> events;
    std::size_t next = 0;
    bool unsorted = false;
  };
  void Push(Timed timed);
  static std::vector<Stretch> First() {
    std::vector<Stretch> first(1);
    first.front().started = true;  // with the script: its clock starts at 0
    return first;
  }

  std::vector<Stretch> stretches_ = First();
  float elapsed_ = 0.0f;
};

}  // namespace engine
