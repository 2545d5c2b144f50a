/*
 * Funnels pointer clicks and submits into one Press, so both pass the same active and interactable
 * checks before onClick.
 */
#include "engine/ui/Button.h"

#include "engine/core/Reflection.h"

namespace engine {

void Button::Reflect(Fields<Button>& f) { f.Inherit<Selectable>(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& /*e*/) { Press(); }

void Button::OnSubmit(BaseEventData& /*e*/) { Press(); }

}  // namespace engine
