#pragma once
// Player: the player's runner. Receives the touch input of the round's states (IInputsListener)
// and turns horizontal drags into heading changes: a drag as long as the screen's height turns
// 360 degrees x PlayerDef::rotationSensibility, rightward drags to the right. Each move turns
// from the body's present heading by that move's travel alone (SwerveRotate::Rotate): turns
// the body could not make in time are dropped, not saved up, and lifting the finger freezes
// the heading. Vertical travel is ignored.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Types.h"
#include "game/foundation/IInputsListener.h"
#include "game/round/CoreBehaviour.h"

namespace game {

class Character;

class Player : public CoreBehaviour, public IInputsListener {
 public:
  engine::Ref<game::Character> character;
  engine::Ref<engine::GameObject> youArrow;  // the "you" marker above the runner
  float hideYouDelay = 3.0f;                 // seconds the marker stays after the start

  void InputDown(const engine::Vector3& screenPosition) override;
  void InputMove(const engine::Vector3& screenPosition) override;
  void InputUp() override;
  void InputCancel() override;

  // At the race start and after a revive: runs, lays planks, and hides the "you" marker
  // hideYouDelay seconds of game time later (each call starts its own countdown).
  void StartRunning();
  // The shop's preview runner: no section, no marker.
  void Preview();

  void Awake() override;

  static void Reflect(engine::Fields<Player>& f);

 private:
  engine::Routine HideYou();
  // The runner starts walking to its finishing spot: the marker shows again.
  void OnMoveToEnd();

  engine::Vector3 lastPos{0.0f};  // screen pixels of the previous touch event
};

}  // namespace game
