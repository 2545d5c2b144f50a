/*
 * Reports to the renderer after each frame's updates whether this screen hides the world.
 */
#include "game/ui/UICoversWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/UIMenuBase.h"

namespace game {

void UICoversWorld::Reflect(engine::Fields<UICoversWorld>& f) { f("menu", &UICoversWorld::menu); }

bool UICoversWorld::Covers() const {
  if (!isActiveAndEnabled()) return false;
  // A menu on its way out uncovers before it is switched off.
  if (menu && menu->isHiding()) return false;
  const auto* group = gameObject().GetComponent<engine::CanvasGroup>();
  return group == nullptr || group->alpha >= 1.0f;
}

void UICoversWorld::LateUpdate() { Tell(Covers()); }

// LateUpdate no longer runs once disabled, so the last report must be withdrawn here.
void UICoversWorld::OnDisable() { Tell(false); }

void UICoversWorld::Tell(bool covered) {
  if (auto* world = gameObject().scene().GetSystem<engine::RenderWorld>()) {
    world->SetScreenCovered(*this, covered);
  }
}

}  // namespace game
