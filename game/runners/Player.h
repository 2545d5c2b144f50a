#pragma once
// Player: the player's runner. Receives the touch input of the round's states (IInputsListener)
// and turns horizontal drags into heading changes: a drag as long as the screen's height turns
// 360 degrees x PlayerDef::rotationSensibility, rightward drags to the right. Each move turns
// from the body's present heading by that move's travel alone (SwerveRotate::Rotate): turns
// the body could not make in time are dropped, not saved up, and lifting the finger freezes
// the heading. Vertical travel is ignored.
//
// Keys and the gamepad stick (InputSteer) steer by heading instead: while held, the runner
// turns towards a heading up to keyHeadingMax degrees off the course's forward direction (the
// stick's tilt scales it); let go, it eases back to straight ahead, and then the heading is
// left alone again, so a drag after that steers as before. A drag going down hands control to
// the finger at once.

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
  // Keys and stick: the heading off the course's forward direction at full tilt (degrees),
  // and how fast the steered heading moves towards it and back (degrees per second).
  float keyHeadingMax = 45.0f;
  float keyTurnSpeed = 150.0f;
  float keyReturnSpeed = 110.0f;
  // The course's forward direction on the ground, set by the round controller.
  engine::Vector3 courseForward{0.0f, 0.0f, 1.0f};

  void InputDown(const engine::Vector3& screenPosition) override;
  void InputMove(const engine::Vector3& screenPosition) override;
  void InputUp() override;
  void InputCancel() override;
  void InputSteer(float axis) override;

  // Keys or the stick are steering (held, or easing back to straight ahead).
  bool keySteering() const { return keySteering_; }
  // Degrees off courseForward that the keys ask for now, positive to the right.
  float keySteerAngle() const { return keyAngle_; }

  // At the race start and after a revive: runs, lays planks, and hides the "you" marker
  // hideYouDelay seconds of game time later (each call starts its own countdown).
  void StartRunning();
  // The shop's preview runner: no section, no marker.
  void Preview();

  void Awake() override;
  void FixedUpdate() override;

  static void Reflect(engine::Fields<Player>& f);

 private:
  engine::Routine HideYou();
  // The runner starts walking to its finishing spot: the marker shows again.
  void OnMoveToEnd();

  engine::Vector3 lastPos{0.0f};  // screen pixels of the previous touch event
  bool keySteering_ = false;
  float keyAxis_ = 0.0f;   // -1..1, the last InputSteer
  float keyAngle_ = 0.0f;  // degrees off courseForward, moving towards keyAxis_ x keyHeadingMax
};

}  // namespace game
