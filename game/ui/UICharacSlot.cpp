/*
 * Shows a draw on a skin slot through two animator flags and an effect object, leaving the rest to
 * the base slot.
 */
#include "game/ui/UICharacSlot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace game {

void UICharacSlot::Reflect(engine::Fields<UICharacSlot>& f) {
  f.Inherit<UISkinSlot<PlayerSkinDef, PlayerSkinData>>();
  f("gachaResultFx", &UICharacSlot::gachaResultFx);
}

// The base refresh still decides the returned value.
bool UICharacSlot::Refresh() {
  SetBool("Gacha", true);
  return UISkinSlot::Refresh();
}

void UICharacSlot::SetGachaHighlight(bool highlight) { SetBool("GachaOn", highlight); }

void UICharacSlot::SetAsGachaResult() {
  SetBool("GachaOn", true);
  if (gachaResultFx) gachaResultFx->SetActive(true);
}

}  // namespace game
