/*
 * Copies one special colour of the base ambiance into a particle system's start colour, at start
 * and on each ambiance change.
 */
#include "game/meta/AmbiantParticleColor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/ParticleSystem.h"
#include "game/meta/AmbianceController.h"
#include "game/meta/AmbianceDef.h"

namespace game {

void AmbiantParticleColor::Reflect(engine::Fields<AmbiantParticleColor>& f) {
  f.Inherit<AmbianceSpecialBase>();
  f("id", &AmbiantParticleColor::id);
}

void AmbiantParticleColor::OnStart() {
  part = GetComponent<engine::ParticleSystem>();
  Listen([this] { Apply(); });
  // Runs whatever autoApply says, because the base OnStart() that tests it is not called.
  Apply();
}

void AmbiantParticleColor::Apply() {
  if (!part) return;
  auto controller = AmbianceController::Instance();
  const AmbianceDef* base = controller ? controller->CurrentAmbiance() : nullptr;
  if (base == nullptr) return;
  // An id the ambiance lacks keeps the previous colour.
  if (const SpecialColorDef* sc = base->GetSpecialColor(id)) part->startColor = sc->color;
}

}  // namespace game
