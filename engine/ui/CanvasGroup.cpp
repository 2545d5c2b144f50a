/*
 * Combines the enabled canvas groups from an object up to its root, or to the first object whose
 * group ignores its parents.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiCasts.h"

namespace engine {

void CanvasGroup::Reflect(Fields<CanvasGroup>& f) {
  f("alpha", &CanvasGroup::alpha);
  f("interactable", &CanvasGroup::interactable);
  f("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  f("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

CanvasGroupState CanvasGroupsAbove(const Transform& t) {
  CanvasGroupState s;
  for (const Transform* p = &t; p != nullptr; p = p->parent()) {
    bool stop = false;
    for (const auto& c : p->gameObject().components()) {
      if (!detail::Is(*c, detail::kUiCanvasGroup)) continue;
      const auto* g = static_cast<const CanvasGroup*>(c.get());
      if (!g->isActiveAndEnabled()) continue;
      s.alpha *= g->alpha;
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      stop = stop || g->ignoreParentGroups;
    }
    // Tested after the object's whole component list, so its other groups still count. Alphas of
    // 0.5 here and 0.5 above give 0.25, or 0.5 when this one ignores its parents.
    if (stop) break;
  }
  return s;
}

}  // namespace engine
