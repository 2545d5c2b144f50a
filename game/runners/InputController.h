#pragma once
// InputController: the game world's touch input. Every frame it reads the first touch (touch
// index 0; on the desktop the left mouse button is that touch) and forwards it to the receiver
// `listener` answers (in a round: CoreController::GetCurrentInputsListener), asked anew for
// every event so that a state change during a drag redirects or drops the rest of it:
//
//   touch 0 began, not over a button / UIInputBlocker  -> InputDown(pos), downValid = true
//   touch 0 moved or stationary, downValid             -> InputMove(pos)
//   touch 0 ended, downValid                           -> InputUp(), downValid = false
//
// downValid follows the touch even while no state has a receiver. A touch that begins over
// a blocking interface element is ignored to its end; one that began elsewhere keeps steering
// over one. Later fingers are ignored; a cancelled touch sends nothing (downValid stays set
// until a later touch ends). InputCancel is never sent.
//
// Desktop keys and the gamepad: while the left / right arrow, A / D, the stick or the d-pad is
// pushed and no touch is down, the receiver gets InputSteer(-1..1) every frame, and one
// InputSteer(0) when it is let go (the player's runner then eases back to straight ahead). A
// touch going down takes over at once.
//
//   auto& input = scene.CreateGameObject("Input").AddComponent<game::InputController>();
//   input.listener = [core = engine::Ref<game::CoreController>(&coreController)] {
//     return core ? core->GetCurrentInputsListener() : nullptr;
//   };

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/math/Types.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class IInputsListener;

class InputController : public engine::Behaviour {
 public:
  // Who gets the input now; null (or no function) while nobody takes it.
  std::function<IInputsListener*()> listener;

  // A touch began outside blocking interface elements and has not ended.
  bool downValid() const { return downValid_; }
  // A steering key or the stick is held and steering the receiver.
  bool keySteerActive() const { return keySteer_; }

  void Awake() override;
  void Update() override;

  static void Reflect(engine::Fields<InputController>& f);

 private:
  IInputsListener* Receiver() const;
  void UpdateTouch();
  void UpdateKeys();

  bool downValid_ = false;
  bool keySteer_ = false;
};

}  // namespace game
