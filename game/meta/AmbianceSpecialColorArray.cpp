/*
 * Replaces chosen material slots of a renderer with the controller's shared special materials,
 * working on a copy of the slot list that is assigned back after the last override.
 */
#include "game/meta/AmbianceSpecialColorArray.h"

#include <fmt/core.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"
#include "game/meta/AmbianceController.h"

namespace game {

void MaterialOverride::Reflect(engine::Fields<MaterialOverride>& f) {
  f("rendererIdx", &MaterialOverride::rendererIdx);
  f("specialMatId", &MaterialOverride::specialMatId);
}

void AmbianceSpecialColorArray::Reflect(engine::Fields<AmbianceSpecialColorArray>& f) {
  f.Inherit<AmbianceSpecialBase>();
  f("ids", &AmbianceSpecialColorArray::ids);
}

void AmbianceSpecialColorArray::Apply() {
  auto* renderer = GetComponent<engine::Renderer>();
  if (renderer == nullptr) return;
  auto controller = AmbianceController::Instance();
  if (!controller) return;  // an unthemed scene: the reference materials stay
  std::vector<engine::Ref<engine::Material>> mats = renderer->sharedMaterials;
  // Overrides run in list order, so when two name the same slot the later one wins.
  for (const MaterialOverride& o : ids) {
    engine::Material* mat = controller->GetSpecialMat(o.specialMatId, false);
    if (mat == nullptr) {
      engine::Log::Error(
          fmt::format("AmbianceSpecialColorArray failed to find special material id {}",
                      o.specialMatId),
          this);
      // Returning here drops the copy, including replacements already made in it, so the renderer
      // is never left half changed.
      return;
    }
    if (o.rendererIdx >= 0 && static_cast<std::size_t>(o.rendererIdx) < mats.size()) {
      mats[static_cast<std::size_t>(o.rendererIdx)] = mat;
    } else {
      // With three slots, index 3 is logged against a maximum of 2 and the other overrides still
      // take effect. The size becomes signed before the subtraction, so a renderer without slots
      // reports -1 and not a huge number.
      engine::Log::Error(fmt::format("AmbianceSpecialColorArray failed to set material at index "
                                     "{}, renderer max index is {}",
                                     o.rendererIdx, static_cast<int>(mats.size()) - 1),
                         this);
    }
  }
  renderer->sharedMaterials = std::move(mats);
}

}  // namespace game
