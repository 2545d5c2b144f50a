#include "game/foundation/UIUtils.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/UIInputBlocker.h"

namespace game {

bool UIUtils::IsInputBlocked(const engine::Vector2& inputPos) {
  engine::EventSystem* events = engine::EventSystem::current();
  if (events == nullptr) return false;
  engine::PointerEventData pointer;
  pointer.eventSystem = events;
  pointer.position = inputPos;
  // Asked every frame: one list reused, emptied again before returning so that no reference
  // to an interface element outlives the call.
  static std::vector<engine::RaycastResult> hits;
  events->RaycastAll(pointer, hits);
  bool blocked = false;
  for (const engine::RaycastResult& hit : hits) {
    const engine::GameObject* go = hit.gameObject.Get();
    if (go != nullptr && (go->GetComponent<engine::Button>() != nullptr ||
                          go->GetComponent<UIInputBlocker>() != nullptr)) {
      blocked = true;
      break;
    }
  }
  hits.clear();
  return blocked;
}

}  // namespace game
