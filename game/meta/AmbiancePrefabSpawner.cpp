/*
 * Swaps a spot's decoration as the ambiance changes. Awake() subscribes and at once handles the
 * ambiance already shown, later changes take the same path through HandleAmbiance(), and
 * OnDestroy() removes the listener.
 */
#include "game/meta/AmbiancePrefabSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "game/meta/AmbianceController.h"
#include "game/meta/AmbianceDef.h"

namespace game {

void AmbiancePrefabSpawner::Reflect(engine::Fields<AmbiancePrefabSpawner>& f) {
  f.Inherit<PrefabSpawner>();
  f("prefabId", &AmbiancePrefabSpawner::prefabId);
}

void AmbiancePrefabSpawner::Awake() {
  PrefabSpawner::Awake();
  engine::Ref<AmbianceController> controller = AmbianceController::Instance();
  if (!controller) return;
  engine::Ref<AmbiancePrefabSpawner> self(this);
  listenerId_ = controller->OnAmbianceChange.AddListener([self] {
    if (self) self->HandleAmbiance();
  });
  listened_ = controller;
  listening_ = true;
  HandleAmbiance();
}

void AmbiancePrefabSpawner::OnDestroy() {
  if (listening_ && listened_) listened_->OnAmbianceChange.RemoveListener(listenerId_);
  listening_ = false;
}

void AmbiancePrefabSpawner::HandleAmbiance() {
  auto controller = AmbianceController::Instance();
  const AmbianceDef* shown = controller ? controller->CurrentAmbianceToUse() : nullptr;
  if (shown == nullptr) return;
  const SpecialPrefabDef* entry = shown->GetSpecialPrefab(prefabId);
  if (entry == nullptr) return;  // what an earlier ambiance spawned stays
  // A live decoration from the same template is kept, so applying an ambiance again neither
  // respawns nor moves it.
  if (instance && spawnedFrom_ && spawnedFrom_.Get() == entry->prefab.Get()) return;
  Clean();
  instance.Reset();
  spawnedFrom_ = entry->prefab;
  // Unlike a missing entry, an entry without a prefab leaves the spot empty.
  if (!entry->prefab) return;
  prefab = entry->prefab;
  // One r serves all three axes, so positions lie on the line between the offsets: from -0.3 to
  // 0.3 on x and z, r = 0.25 gives -0.15 on both.
  const float r = static_cast<float>(controller->LooksRandom().NextDouble());
  Spawn();
  if (instance)
    instance->SetLocalPosition(entry->offsetMin + r * (entry->offsetMax - entry->offsetMin));
}

}  // namespace game
