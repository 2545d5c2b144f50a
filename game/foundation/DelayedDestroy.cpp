#include "game/foundation/DelayedDestroy.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "game/foundation/PoolsManager.h"

namespace game {

void DelayedDestroy::Reflect(engine::Fields<DelayedDestroy>& f) {
  f("delay", &DelayedDestroy::delay);
  f("unscaledTime", &DelayedDestroy::unscaledTime);
}

void DelayedDestroy::Start() {
  remainingDelay = delay;
  releaseAsked = false;
}

void DelayedDestroy::OnReset() {
  remainingDelay = delay;
  releaseAsked = false;
}

void DelayedDestroy::Update() {
  if (releaseAsked) return;
  remainingDelay -= unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  if (remainingDelay > 0.0f) return;
  // Asked once: a release the pools refuse (and warn about) is not retried every frame; the
  // next hand-out (OnReset) counts the delay again.
  releaseAsked = true;
  PoolsManager::ReleaseObject(gameObject());
}

}  // namespace game
