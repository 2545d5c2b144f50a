#pragma once
// The state type of the round's machine: a state that also names who receives touch input
// while it is current.

#include <functional>

#include "game/foundation/FiniteStateMachine.h"
#include "game/foundation/IInputsListener.h"

namespace game {

class GameStateType : public StateBase<GameStateType> {
 public:
  // Asked whenever touch input arrives; empty means input is ignored in this state.
  std::function<IInputsListener*()> getInputsListenerFunc;
};

}  // namespace game
