#pragma once
// A minimal state machine: states are plain objects with optional enter / update / leave
// callbacks and an optional timed automatic transition. The owner keeps the states alive and
// moves the machine with SetState; Update is one step (the owner calls it once per frame).
// Durations are measured on the scaled game clock, so nothing times out while timeScale is 0.

#include <functional>
#include <typeinfo>

#include "engine/core/Time.h"

namespace game {

template <class T>
class StateBase {
 public:
  virtual ~StateBase() = default;

  // After this long in the state (seconds of game time) the machine moves to NextState.
  float MaxDuration = 0.0f;
  // Target of the automatic transition; must be a T. Not owned.
  StateBase<T>* NextState = nullptr;
  std::function<void()> startAction;
  std::function<void()> updateAction;
  std::function<void()> leaveAction;

  void SetAutoTransition(StateBase<T>* nextState, float duration) {
    MaxDuration = duration;
    NextState = nextState;
  }
  void Enter() {
    if (startAction) startAction();
  }
  void Update() {
    if (updateAction) updateAction();
  }
  void Leave() {
    if (leaveAction) leaveAction();
  }
};

template <class T>
class FiniteStateMachine {
 public:
  // The state in force, or nullptr before the first SetState.
  T* CurrentState() const { return currentState; }

  void SetState(T* state) {
    if (state == nullptr) return;
    if (currentState != nullptr) currentState->Leave();
    currentStateStartTime = engine::Time::time();
    currentState = state;
    currentState->Enter();
  }

  void Update() {
    if (currentState == nullptr) return;
    currentState->Update();
    T* state = currentState;  // the update callback may have moved the machine
    if (state->NextState == nullptr) return;
    if (GetCurrentStateDuration() >= state->MaxDuration) {
      // A NextState of another state type is a programming error: std::bad_cast here.
      SetState(&dynamic_cast<T&>(*state->NextState));
    }
  }

  // Game clock now minus the current state's start (the clock itself before any SetState).
  float GetCurrentStateDuration() const { return engine::Time::time() - currentStateStartTime; }

 private:
  T* currentState = nullptr;
  float currentStateStartTime = 0.0f;
};

}  // namespace game
