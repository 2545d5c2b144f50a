/*
 * Holds the wait in a shared State that the SDK's callback reaches only through a weak pointer, so
 * an answer arriving after the AdWait is gone finds nothing to touch. Begin and Cancel raise the
 * id, and the callback acts only while its own id is current.
 */
#include "game/ui/AdWait.h"

#include <utility>

#include "engine/core/Time.h"

namespace game {

AdWait::AdWait() : state_(std::make_shared<State>()) {}

void AdWait::Close(State& state, bool answered, bool value) {
  state.waiting = false;
  // Moved out first: the listener may begin the next wait.
  OnClose onClose = std::move(state.onClose);
  state.onClose = nullptr;
  if (onClose) onClose(answered, value);
}

std::function<void(bool)> AdWait::Begin(float timeoutSeconds, OnClose onClose) {
  State& s = *state_;
  ++s.id;
  s.waiting = true;
  s.deadline = static_cast<double>(engine::Time::unscaledTime()) + timeoutSeconds;
  s.onClose = std::move(onClose);
  std::weak_ptr<State> weak = state_;
  return [weak, id = s.id](bool value) {
    std::shared_ptr<State> state = weak.lock();
    // After Begin (id 1), Cancel (2) and Begin (3), the first callback still carries 1 and is
    // dropped, though a wait is open.
    if (!state || !state->waiting || state->id != id) return;
    Close(*state, true, value);
  };
}

std::function<void()> AdWait::BeginInterstitial(float timeoutSeconds, OnClose onClose) {
  std::function<void(bool)> answer = Begin(timeoutSeconds, std::move(onClose));
  return [answer] { answer(true); };
}

void AdWait::Tick() {
  State& s = *state_;
  if (s.waiting && static_cast<double>(engine::Time::unscaledTime()) >= s.deadline) {
    Close(s, false, false);
  }
}

void AdWait::Cancel() {
  ++state_->id;
  state_->waiting = false;
  state_->onClose = nullptr;
}

bool AdWait::waiting() const { return state_->waiting; }

}  // namespace game
