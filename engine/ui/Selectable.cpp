/*
 * Keeps the interaction state of a control, tints its graphic to match and finds neighbours for
 * directional navigation. Event handlers set the pressed, hovered and selected flags,
 * currentSelectionState reduces them to one state, and DoStateTransition shows it. LateUpdate
 * catches changes that come without an event. Enabled controls are listed in a shared registry,
 * which FindSelectable searches.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <limits>

#include "engine/core/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Built on first use, so it doesn't depend on the initialization order of other statics. It holds
// plain pointers, so OnDisable has to run before a control is destroyed.
std::vector<Selectable*>& Registry() {
  static std::vector<Selectable*> list;
  return list;
}
}  // namespace

void ColorBlock::Reflect(Fields<ColorBlock>& f) {
  f("normalColor", &ColorBlock::normalColor);
  f("highlightedColor", &ColorBlock::highlightedColor);
  f("pressedColor", &ColorBlock::pressedColor);
  f("selectedColor", &ColorBlock::selectedColor);
  f("disabledColor", &ColorBlock::disabledColor);
  f("colorMultiplier", &ColorBlock::colorMultiplier);
  f("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::Reflect(Fields<Selectable>& f) {
  f("interactable", &Selectable::interactable);
  f("transition", &Selectable::transition);
  f("colors", &Selectable::colors);
  f("targetGraphic", &Selectable::targetGraphic);
}

const std::vector<Selectable*>& Selectable::allSelectables() { return Registry(); }

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroupsAbove(transform()).interactable;
}

// The order of the tests is the priority: a control that is held, hovered and selected shows
// Pressed, and after release Selected rather than Highlighted.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  // Recorded before the early returns; otherwise a control without a tint or a graphic would look
  // changed to LateUpdate in each frame.
  shown_ = state;
  hasState_ = true;
  if (transition != Transition::ColorTint) return;
  Graphic* g = target();
  if (g == nullptr) return;
  Color c = colors.normalColor;
  switch (state) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  // The multiplier scales alpha as well as the colour channels.
  const float m = colors.colorMultiplier;
  g->CrossFadeColor({c.r * m, c.g * m, c.b * m, c.a * m}, instant ? 0.0f : colors.fadeDuration,
                    true, true);
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerDown(PointerEventData& /*e*/) {
  if (!IsInteractable()) return;
  // Selection is requested before `pressed_` is set, so the transition to Pressed comes last and
  // is the one that stays visible.
  Select();
  pressed_ = true;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::OnPointerUp(PointerEventData& /*e*/) {
  // Not tied to IsInteractable: a control disabled while held must still drop the flag, or it
  // would come back as pressed.
  pressed_ = false;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::OnPointerEnter(PointerEventData& /*e*/) {
  hovered_ = true;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::OnPointerExit(PointerEventData& /*e*/) {
  hovered_ = false;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::OnSelect(BaseEventData& /*e*/) {
  selected_ = true;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::OnDeselect(BaseEventData& /*e*/) {
  selected_ = false;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::Awake() {}

void Selectable::OnEnable() {
  // The search keeps a control from being listed twice when it is enabled again.
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) {
    Registry().push_back(this);
  }
  // Applied at once, so a control that appears disabled doesn't fade into that look.
  DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
  std::erase(Registry(), this);
  // A disabled control can't count on the matching release or exit event, so the flags are cleared
  // here.
  pressed_ = hovered_ = false;
  if (EventSystem* es = EventSystem::current();
      es != nullptr && es->currentSelectedGameObject() == &gameObject()) {
    es->SetSelectedGameObject(nullptr);
  }
  // Also covers the case where no event system is there to deselect it.
  selected_ = false;
  if (transition == Transition::ColorTint) {
    // Comes after the deselection, whose handler may start a fade of its own. White removes the
    // tint, so the graphic isn't left in a state colour.
    if (Graphic* g = target()) g->CrossFadeColor(Color::white, 0.0f, true, true);
  }
}

void Selectable::LateUpdate() {
  const SelectionState s = currentSelectionState();
  if (!hasState_ || s != shown_) DoStateTransition(s, false);
}

Selectable* Selectable::FindSelectable(const Vector2& direction) const {
  const RectTransform* here = dynamic_cast<const RectTransform*>(&transform());
  // A zero direction can't be normalized.
  if (here == nullptr || direction == Vector2(0.0f)) return nullptr;
  const Vector2 dir = glm::normalize(direction);
  const Rect r = here->worldRect();
  // From the edge of this rectangle in that direction, the best is the one most in line and
  // nearest: the distance along the direction over the squared distance, highest wins.
  const Vector2 from = r.center() + Vector2(dir.x * r.width * 0.5f, dir.y * r.height * 0.5f);
  Selectable* best = nullptr;
  float bestScore = -std::numeric_limits<float>::infinity();
  for (Selectable* s : Registry()) {
    if (s == this || !s->IsInteractable() || !s->isActiveAndEnabled()) continue;
    const auto* rt = dynamic_cast<const RectTransform*>(&s->transform());
    if (rt == nullptr) continue;
    const Vector2 to = rt->worldRect().center() - from;
    const float along = glm::dot(dir, to);
    // Drops candidates beside or behind the starting point. It also ensures that `to` isn't zero
    // in the division below.
    if (along <= 0.0f) continue;
    // A control 100 straight ahead scores 100 / 10000 = 0.01. One 100 ahead and 100 aside scores
    // 0.005, and one 50 ahead and 50 aside scores 0.01 again. On a tie the one listed earlier
    // wins.
    const float score = along / glm::dot(to, to);
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

}  // namespace engine
