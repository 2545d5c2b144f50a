#include "game/runners/InputController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/foundation/IInputsListener.h"
#include "game/foundation/UIUtils.h"

namespace game {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;

void InputController::Reflect(engine::Fields<InputController>&) {}

void InputController::Awake() {
  // Touches and keys are only turned into per-frame state by the input system.
  gameObject().scene().GetOrAddSystem<engine::InputSystem>();
}

IInputsListener* InputController::Receiver() const { return listener ? listener() : nullptr; }

void InputController::Update() {
  // Keys first: a touch going down this frame ends the key drag before its own InputDown.
  UpdateKeys();
  UpdateTouch();
}

void InputController::UpdateTouch() {
  const bool touching = Input::touchCount() > 0;
  const engine::Touch* touch = touching ? &Input::GetTouch(0) : nullptr;
  const engine::Vector2 pos = touch != nullptr ? touch->position : engine::Vector2(0.0f);
  const engine::Vector3 screenPos(pos.x, pos.y, 0.0f);

  // The interface is asked on every frame, touch or not.
  if (!UIUtils::IsInputBlocked(pos) && touch != nullptr && touch->phase == TouchPhase::Began) {
    if (IInputsListener* receiver = Receiver()) receiver->InputDown(screenPos);
    downValid_ = true;
  } else if (downValid_ && touch != nullptr) {
    if (touch->phase == TouchPhase::Moved || touch->phase == TouchPhase::Stationary) {
      if (IInputsListener* receiver = Receiver()) receiver->InputMove(screenPos);
    } else if (touch->phase == TouchPhase::Ended) {
      downValid_ = false;
      if (IInputsListener* receiver = Receiver()) receiver->InputUp();
    }
  }
}

void InputController::UpdateKeys() {
  // Arrows, A / D and the gamepad's stick or d-pad, whichever is pushed furthest.
  const float axis = Input::horizontal();
  const bool touching = Input::touchCount() > 0;
  if (touching || axis == 0.0f) {
    // Let go (or a finger took over): one last 0 eases the runner back to straight ahead.
    if (keySteer_ && !touching) {
      if (IInputsListener* receiver = Receiver()) receiver->InputSteer(0.0f);
    }
    keySteer_ = false;
    return;
  }
  keySteer_ = true;
  if (IInputsListener* receiver = Receiver()) receiver->InputSteer(axis);
}

}  // namespace game
