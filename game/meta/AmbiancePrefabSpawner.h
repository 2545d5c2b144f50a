#pragma once
// AmbiancePrefabSpawner: a decor spot. It shows the decoration that the ambiance shown gives
// for prefabId, placed at a random point between the entry's two offsets; an ambiance that
// gives nothing for the spot keeps what an earlier one spawned. Follows every change.

#include <cstdint>
#include <string>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/foundation/PrefabSpawner.h"

namespace game {

class AmbianceController;

class AmbiancePrefabSpawner : public PrefabSpawner {
 public:
  std::string prefabId;

  void Awake() override;
  void OnDestroy() override;
  void HandleAmbiance();
  // The template the current decoration was spawned from.
  engine::Transform* SpawnedFrom() const { return spawnedFrom_.Get(); }

  static void Reflect(engine::Fields<AmbiancePrefabSpawner>& f);

 private:
  engine::Ref<engine::Transform> spawnedFrom_;
  engine::Ref<AmbianceController> listened_;
  uint64_t listenerId_ = 0;
  bool listening_ = false;
};

}  // namespace game
