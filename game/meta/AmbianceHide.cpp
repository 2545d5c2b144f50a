/*
 * Switches a renderer on or off by the hidden list of the ambiance shown, at start when autoApply
 * is set and again on each change.
 */
#include "game/meta/AmbianceHide.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"
#include "game/meta/AmbianceController.h"
#include "game/meta/AmbianceDef.h"

namespace game {

void AmbianceHide::Reflect(engine::Fields<AmbianceHide>& f) {
  f.Inherit<AmbianceSpecialBase>();
  f("id", &AmbianceHide::id);
}

void AmbianceHide::OnStart() {
  AmbianceSpecialBase::OnStart();
  Listen([this] { Apply(); });
}

void AmbianceHide::Apply() {
  auto* renderer = GetComponent<engine::Renderer>();
  auto controller = AmbianceController::Instance();
  const AmbianceDef* shown = controller ? controller->CurrentAmbianceToUse() : nullptr;
  // Before any ambiance is applied the renderer keeps its state.
  if (renderer == nullptr || shown == nullptr) return;
  const auto& hidden = shown->hiddenElementsIds;
  // Set both ways, so an element hidden by one ambiance returns with the next that omits it.
  renderer->SetEnabled(std::find(hidden.begin(), hidden.end(), id) == hidden.end());
}

}  // namespace game
