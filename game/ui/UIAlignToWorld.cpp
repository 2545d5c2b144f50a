// UIAlignToWorldPosition and UIAlignToWorldTarget: both place their rectangle with
// UIUtils::AlignToWorldPosition.
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/UIUtils.h"
#include "game/ui/UIAlignToWorldPosition.h"
#include "game/ui/UIAlignToWorldTarget.h"

namespace game {

void UIAlignToWorldPosition::Reflect(engine::Fields<UIAlignToWorldPosition>& f) {
  f("targetPosition", &UIAlignToWorldPosition::targetPosition);
  f("keepAligned", &UIAlignToWorldPosition::keepAligned);
}

void UIAlignToWorldPosition::Start() {
  // The cast gives null when this object carries a plain Transform, and AlignNow() then does
  // nothing. It has to come before the first alignment, which needs the rectangle.
  rectTransform = dynamic_cast<engine::RectTransform*>(&transform());
  AlignNow();
}

void UIAlignToWorldPosition::AlignNow() {
  if (rectTransform) UIUtils::AlignToWorldPosition(targetPosition, *rectTransform);
}

void UIAlignToWorldPosition::LateUpdate() {
  // Late in the frame, so that the camera's move in this frame is already counted. With
  // keepAligned off, only Start() and outside calls of AlignNow() place the element.
  if (keepAligned) AlignNow();
}

void UIAlignToWorldTarget::Reflect(engine::Fields<UIAlignToWorldTarget>& f) {
  f("target", &UIAlignToWorldTarget::target);
  f("keepAligned", &UIAlignToWorldTarget::keepAligned);
}

void UIAlignToWorldTarget::Start() {
  rectTransform = dynamic_cast<engine::RectTransform*>(&transform());
  AlignNow();
}

void UIAlignToWorldTarget::AlignNow() {
  // The target is tested on each call because it can be unset or destroyed while this element
  // lives on; the element then keeps its last place.
  if (rectTransform && target) UIUtils::AlignToWorldObject(*target, *rectTransform);
}

void UIAlignToWorldTarget::LateUpdate() {
  if (keepAligned) AlignNow();
}

}  // namespace game
