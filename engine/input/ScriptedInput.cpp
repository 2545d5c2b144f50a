#include "engine/input/ScriptedInput.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

void ScriptedInput::Add(float time, const InputEvent& event) {
  auto at = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                             time, [](float t, const Timed& e) { return t < e.time; });
  events_.insert(at, Timed{time, event});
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
  elapsed_ += realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  while (next_ < events_.size() && events_[next_].time <= elapsed_ + 1e-6f) {
    Input::Push(events_[next_].event);
    ++next_;
  }
}

}  // namespace engine
