#include "game/runners/PlatformSpawner.h"

#include <cstddef>

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/runners/PlatformPickup.h"
#include "game/services/FX.h"

namespace game {

void PlatformSpawner::Reflect(engine::Fields<PlatformSpawner>& f) {
  f.Inherit<CoreBehaviour>();
  f("spawner", &PlatformSpawner::spawner);
  f("pickupPrefab", &PlatformSpawner::pickupPrefab);
  f("spawnFxPrefab", &PlatformSpawner::spawnFxPrefab);
}

void PlatformSpawner::Spawn(bool playFx) {
  if (!spawner || !pickupPrefab) return;
  // The spawn effects play under this spawner beside its pickup: room for them is made at the
  // section's set-up (the first spawn), not when a pickup comes back in the race.
  constexpr std::size_t kChildrenRoom = 4;
  transform().ReserveChildren(kChildrenRoom);
  spawner->Spawn(engine::Ref<engine::Transform>(&pickupPrefab->transform()));
  currentPickup =
      spawner->instance ? spawner->instance->gameObject().GetComponent<PlatformPickup>() : nullptr;
  if (currentPickup) {
    engine::Ref<PlatformSpawner> self(this);
    currentPickup->onPicked.AddListener([self] {
      if (self) self->OnPicked();
    });
    currentPickup->onDestroyed.AddListener([self] {
      if (self) self->SetTickEnabled(true);
    });
    SleepWhileHeld();
  }
  if (playFx) FX::TryPlayInstance(spawnFxPrefab.Get(), &transform(), nullptr);
}

void PlatformSpawner::SleepWhileHeld() {
  // Only a pickup that woke runs OnDestroy, which is what wakes the spawner again.
  if (currentPickup->isActiveAndEnabled()) SetTickEnabled(false);
}

void PlatformSpawner::OnPicked() {
  currentPickup.Reset();
  lastPickTime = engine::Time::time();
  SetTickEnabled(true);
}

void PlatformSpawner::Update() {
  if (currentPickup && !currentPickup->gameObject().isDestroying()) {
    SleepWhileHeld();  // woken by another pickup than the one it holds
    return;
  }
  const CoreDef* def = GetCoreDef();
  const float delay = def != nullptr ? def->respawnPickupDelay : 0.0f;
  if (engine::Time::time() - lastPickTime > delay) Spawn(true);
}

}  // namespace game
