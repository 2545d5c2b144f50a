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
// Desktop keys: while the left / right arrow or A / D is held and no touch is down, the
// receiver gets the drag a finger moving sideways at kKeyDragSpeed would give, through the
// same InputDown / InputMove / InputUp, so keys steer with the drag's sensitivity. Releasing
// the keys ends that drag (the heading freezes); a touch going down ends it too and takes over.
//
//   auto& input = scene.CreateGameObject("Input").AddComponent<game::InputController>();
//   input.listener = [core = engine::Ref<game::CoreController>(&coreController)] {
//     return core ? core->GetCurrentInputsListener() : nullptr;
//   };

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/math/Types.h"

namespace game {

class IInputsListener;

class InputController : public engine::Behaviour {
 public:
  // Sideways speed of the drag a held steering key stands for, in screen heights per second
  // of real time: with rotationSensibility 1 a quarter of the screen's height per second asks
  // for 90 degrees per second, a lane change in a short press and a U-turn in two seconds.
  static constexpr float kKeyDragSpeed = 0.25f;

  // Who gets the input now; null (or no function) while nobody takes it.
  std::function<IInputsListener*()> listener;

  // A touch began outside blocking interface elements and has not ended.
  bool downValid() const { return downValid_; }
  // A held steering key is driving the receiver.
  bool keyDragActive() const { return keyDrag_; }

  void Awake() override;
  void Update() override;

  static void Reflect(engine::Fields<InputController>& f);

 private:
  IInputsListener* Receiver() const;
  void UpdateTouch();
  void UpdateKeys();

  bool downValid_ = false;
  bool keyDrag_ = false;
  engine::Vector2 keyDragPos_{0.0f};  // the imaginary finger of the key drag, pixels
};

}  // namespace game
