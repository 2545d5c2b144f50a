#include "game/foundation/DelayedDestroy.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "game/foundation/PoolsManager.h"

namespace game {

void DelayedDestroy::Reflect(engine::Fields<DelayedDestroy>& f) {
  f("delay", &DelayedDestroy::delay);
  f("unscaledTime", &DelayedDestroy::unscaledTime);
}

void DelayedDestroy::Start() { remainingDelay = delay; }

void DelayedDestroy::OnReset() { remainingDelay = delay; }

void DelayedDestroy::Update() {
  remainingDelay -= unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  if (remainingDelay <= 0.0f) PoolsManager::ReleaseObject(gameObject());
}

}  // namespace game
