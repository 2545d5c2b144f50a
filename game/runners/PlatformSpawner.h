#pragma once
// PlatformSpawner: keeps one plank pickup at its spot. The section set-up spawns the first
// one; after a runner took it, a new one comes CoreDef::respawnPickupDelay seconds later.
// While its pickup lies there the spawner has nothing to do and sleeps (no Update calls); the
// pickup wakes it when taken or destroyed.

#include "engine/core/Ref.h"
#include "game/foundation/PrefabSpawner.h"
#include "game/round/CoreBehaviour.h"

namespace game {

class FX;
class PlatformPickup;

class PlatformSpawner : public CoreBehaviour {
 public:
  engine::Ref<PrefabSpawner> spawner;  // creates the pickup under its own transform
  engine::Ref<PlatformPickup> pickupPrefab;
  engine::Ref<FX> spawnFxPrefab;  // played at each spawn that asks for effects; may be empty
  engine::Ref<PlatformPickup> currentPickup;
  float lastPickTime = 0.0f;  // game clock

  void Spawn(bool playFx);
  void OnPicked();

  void Update() override;

  static void Reflect(engine::Fields<PlatformSpawner>& f);

 private:
  void SleepWhileHeld();
};

}  // namespace game
