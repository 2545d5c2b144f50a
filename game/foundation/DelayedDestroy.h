#pragma once
// Returns its object to its pool (or destroys it) after a delay, counted again each time the
// object is handed out.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "game/foundation/PooledObjectListener.h"

namespace game {

class DelayedDestroy : public engine::Behaviour, public PooledObjectListener {
 public:
  float delay = 0.0f;         // seconds
  bool unscaledTime = false;  // count real time instead of game time
  float remainingDelay = 0.0f;
  bool releaseAsked = false;  // the delay ran out and the pools have not taken the object back

  void Start() override;
  void Update() override;
  void OnRelease() override { releaseAsked = false; }  // taken back: the ask was answered
  void OnReset() override;

  static void Reflect(engine::Fields<DelayedDestroy>& f);
};

}  // namespace game
