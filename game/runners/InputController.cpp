#include "game/runners/InputController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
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
  const bool right = Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D);
  const bool left = Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A);
  const bool touching = Input::touchCount() > 0;

  if (keyDrag_ && (touching || (!left && !right))) {
    keyDrag_ = false;
    if (IInputsListener* receiver = Receiver()) receiver->InputUp();
    return;
  }
  if (touching || (!left && !right)) return;

  const float height = static_cast<float>(engine::Screen::height());
  if (!keyDrag_) {
    // The imaginary finger goes down mid-screen; only its sideways travel matters.
    keyDrag_ = true;
    keyDragPos_ =
        engine::Vector2(static_cast<float>(engine::Screen::width()) * 0.5f, height * 0.5f);
    if (IInputsListener* receiver = Receiver()) {
      receiver->InputDown(engine::Vector3(keyDragPos_.x, keyDragPos_.y, 0.0f));
    }
    return;
  }
  // Both directions held: the finger holds still, as a stationary touch does.
  const float direction = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  keyDragPos_.x += direction * kKeyDragSpeed * height * engine::Time::unscaledDeltaTime();
  if (IInputsListener* receiver = Receiver()) {
    receiver->InputMove(engine::Vector3(keyDragPos_.x, keyDragPos_.y, 0.0f));
  }
}

}  // namespace game
