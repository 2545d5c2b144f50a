/*
 * Links screen space and the interface in both directions: it decides whether a finger position
 * belongs to a control, and it places an element where a 3D point appears on its canvas. Each
 * query starts from what the engine currently offers, the EventSystem or the main camera, and ends
 * without effect when that is missing. AlignToWorldObject only supplies a position to
 * AlignToWorldPosition, which does the geometry.
 */
#include "game/foundation/UIUtils.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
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

void UIUtils::AlignToWorldPosition(const engine::Vector3& targetWorldPosition,
                                   engine::RectTransform& uiObjectToAlign) {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  const engine::Vector3 v = camera->WorldToViewportPoint(targetWorldPosition);
  // A point behind the camera can still yield x and y values, so without this test the element
  // would be put at a place where the point is not visible.
  if (v.z <= 0.0f) return;
  const engine::Canvas* canvas = engine::Canvas::RootCanvasOf(uiObjectToAlign);
  const engine::RectTransform* canvasRect = canvas != nullptr ? canvas->rectTransform() : nullptr;
  if (canvasRect == nullptr) return;
  const engine::Vector2 size = canvasRect->size();
  // Viewport coordinates run from 0 to 1 across the view, local ones from the canvas centre. On an
  // 800 by 600 canvas, (0.75, 0.5) becomes (600, 300) - (400, 300) = (200, 0).
  const engine::Vector2 p = engine::Vector2(v.x * size.x, v.y * size.y) - size * 0.5f;
  const engine::Transform* parent = uiObjectToAlign.parent();
  engine::Vector2 o(0.0f);
  const float scale = canvasRect->lossyScale().x;
  if (parent != nullptr && scale != 0.0f) {
    // World distance divided by the canvas scale gives canvas units: a parent 50 to the right at
    // scale 0.5 is offset by 100. Only the x scale is used, so the canvas has to be scaled
    // uniformly.
    const engine::Vector3 offset = (parent->position() - canvasRect->position()) / scale;
    o = {offset.x, offset.y};
  }
  uiObjectToAlign.SetLocalPosition({p.x - o.x, p.y - o.y, 0.0f});
}

void UIUtils::AlignToWorldObject(const engine::Transform& worldObject,
                                 engine::RectTransform& uiObjectToAlign) {
  AlignToWorldPosition(worldObject.position(), uiObjectToAlign);
}

}  // namespace game
