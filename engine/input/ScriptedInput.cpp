#include "engine/input/ScriptedInput.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

void ScriptedInput::Push(Timed timed) {
  // Appended now and sorted once before the next play: inserting each event at its place
  // made a long script quadratic to load.
  Stretch& s = stretches_.back();
  if (!s.events.empty() && timed.time < s.events.back().time) s.unsorted = true;
  s.events.push_back(std::move(timed));
}

void ScriptedInput::Add(float time, const InputEvent& event) { Push(Timed{time, event, {}}); }

void ScriptedInput::Call(float time, std::function<void()> action) {
  Push(Timed{time, {}, std::move(action)});
}

void ScriptedInput::Wait(std::function<bool()> ready) {
  Stretch next;
  next.ready = std::move(ready);
  stretches_.push_back(std::move(next));
}

void ScriptedInput::Tap(int pointer, Vector2 at, float time) {
  Add(time, InputEvent::Down(pointer, at));
  Add(time, InputEvent::Up(pointer, at));
}

void ScriptedInput::Drag(int pointer, Vector2 from, Vector2 to, float time, float duration,
                         int steps) {
  Add(time, InputEvent::Down(pointer, from));
  const int n = std::max(1, steps);
  for (int i = 1; i <= n; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(n);
    Add(time + duration * f, InputEvent::Move(pointer, from + (to - from) * f));
  }
  Add(time + duration, InputEvent::Up(pointer, to));
}

void ScriptedInput::Key(KeyCode key, float time, float holdFor) {
  Add(time, InputEvent::Key(key, true));
  Add(time + holdFor, InputEvent::Key(key, false));
}

bool ScriptedInput::finished() const {
  return std::all_of(stretches_.begin(), stretches_.end(), [](const Stretch& s) {
    return s.started && s.next >= s.events.size();
  });
}

bool ScriptedInput::waiting() const {
  return std::any_of(stretches_.begin(), stretches_.end(),
                     [](const Stretch& s) { return !s.started; });
}

void ScriptedInput::Update() {
  elapsed_ += realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  // At most one stretch starts a frame: each waits for something after the one before began.
  for (std::size_t i = 1; i < stretches_.size(); ++i) {
    Stretch& s = stretches_[i];
    if (s.started) continue;
    if (stretches_[i - 1].started && s.ready()) {
      s.started = true;
      s.start = elapsed_;
    }
    break;
  }
  // Each started stretch plays what is due; earlier stretches first at equal times.
  for (std::size_t i = 0; i < stretches_.size() && stretches_[i].started; ++i) {
    if (stretches_[i].unsorted) {
      Stretch& s = stretches_[i];
      // Stable: events of equal time play in the order they were added.
      std::stable_sort(s.events.begin() + static_cast<std::ptrdiff_t>(s.next), s.events.end(),
                       [](const Timed& a, const Timed& b) { return a.time < b.time; });
      s.unsorted = false;
    }
    // By index: an action may add events (and grow the lists) while it runs.
    while (stretches_[i].next < stretches_[i].events.size() &&
           stretches_[i].start + stretches_[i].events[stretches_[i].next].time <=
               elapsed_ + 1e-6f) {
      Stretch& s = stretches_[i];
      Timed due = std::move(s.events[s.next]);
      ++s.next;
      if (due.action) {
        due.action();
      } else {
        Input::Push(due.event);
      }
    }
  }
}

}  // namespace engine
