#include "engine/input/ScriptedInput.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

void ScriptedInput::Add(float time, const InputEvent& event) {
  // Appended now and sorted once before the next play: inserting each event at its place
  // made a long script quadratic to load.
  if (!events_.empty() && time < events_.back().time) unsorted_ = true;
  events_.push_back(Timed{time, event, {}, {}});
}

void ScriptedInput::Call(float time, std::function<void()> action) {
  if (!events_.empty() && time < events_.back().time) unsorted_ = true;
  events_.push_back(Timed{time, {}, std::move(action), {}});
}

void ScriptedInput::Gate(float time, std::function<bool()> open) {
  if (!events_.empty() && time < events_.back().time) unsorted_ = true;
  events_.push_back(Timed{time, {}, {}, std::move(open)});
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

void ScriptedInput::Update() {
  if (unsorted_) {
    // Stable: events of equal time play in the order they were added.
    std::stable_sort(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                     [](const Timed& a, const Timed& b) { return a.time < b.time; });
    unsorted_ = false;
  }
  elapsed_ += realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  holding_ = false;
  while (next_ < events_.size() && events_[next_].time <= elapsed_ + 1e-6f) {
    if (events_[next_].gate) {
      if (!events_[next_].gate()) {
        // Held: the clock stays at the gate until it opens.
        elapsed_ = events_[next_].time;
        holding_ = true;
        break;
      }
      ++next_;
      continue;
    }
    // Moved out first: an action may add events (and grow the list) while it runs.
    Timed due = std::move(events_[next_]);
    ++next_;
    if (due.action) {
      due.action();
    } else {
      Input::Push(due.event);
    }
  }
}

}  // namespace engine
