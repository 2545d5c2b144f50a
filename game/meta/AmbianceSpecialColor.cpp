#include "game/meta/AmbianceSpecialColor.h"

#include <fmt/core.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"
#include "game/meta/AmbianceController.h"

namespace game {

void AmbianceSpecialColor::Reflect(engine::Fields<AmbianceSpecialColor>& f) {
  f.Inherit<AmbianceSpecialBase>();
  f("id", &AmbianceSpecialColor::id);
  f("matIdx", &AmbianceSpecialColor::matIdx);
  f("allowFlip", &AmbianceSpecialColor::allowFlip);
}

void AmbianceSpecialColor::Apply() {
  auto* renderer = GetComponent<engine::Renderer>();
  if (renderer == nullptr) return;
  auto controller = AmbianceController::Instance();
  if (!controller) return;  // an unthemed scene: the reference material stays
  engine::Material* mat = controller->GetSpecialMat(id, allowFlip);
  if (mat == nullptr) {
    engine::Log::Error(
        fmt::format("AmbianceSpecialColor failed to find special material id {}", id), this);
    return;
  }
  std::vector<engine::Ref<engine::Material>> mats = renderer->sharedMaterials;
  // A slot past the end is an index error, caught and reported at the callback boundary.
  mats.at(static_cast<std::size_t>(matIdx)) = mat;
  renderer->sharedMaterials = std::move(mats);
}

}  // namespace game
