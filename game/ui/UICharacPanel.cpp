/*
 * Plays and settles a skin draw for one rarity's page. DrawGacha asks the app for a result and
 * hands it to the Gacha routine, which moves the highlight over the slots, then confirms the draw
 * with the app. The drawing_ flag ties them together: while set it refuses a second draw and keeps
 * Refresh from showing the buttons, and it is cleared when the routine settles or the panel is
 * disabled.
 */
#include "game/ui/UICharacPanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/foundation/RandomExtensions.h"
#include "game/foundation/SeededRandom.h"
#include "game/meta/AppController.h"
#include "game/meta/MetaDef.h"
#include "game/meta/PlayerSkinController.h"
#include "game/ui/FreeCoinsRVButton.h"

namespace game {

void UICharacPanel::Reflect(engine::Fields<UICharacPanel>& f) {
  f.Inherit<UISkinsSubPanel<PlayerSkinDef, PlayerSkinData, UICharacSlot>>();
  f("rarity", &UICharacPanel::rarity);
  f("gachaButton", &UICharacPanel::gachaButton);
  f("gachaButtonAnim", &UICharacPanel::gachaButtonAnim);
  f("gachaCost", &UICharacPanel::gachaCost);
  f("freeCoinsRVButton", &UICharacPanel::freeCoinsRVButton);
  f("gachaTickSFX", &UICharacPanel::gachaTickSFX);
}

UICharacPanel::Controller& UICharacPanel::GetController() { return app->PlayerSkinController(); }

// The filter runs on a local list and keeps the order of what remains, so the page follows the
// controller's order.
std::vector<PlayerSkinDef*> UICharacPanel::GetSkinList() {
  std::vector<PlayerSkinDef*> list = GetController().GetDefList();
  std::erase_if(list, [this](const PlayerSkinDef* s) { return s->rarity != rarity; });
  return list;
}

void UICharacPanel::Setup(AppController& application) {
  UISkinsSubPanel::Setup(application);
  if (freeCoinsRVButton) freeCoinsRVButton->Setup(&application);
}

void UICharacPanel::Refresh(bool full) {
  UISkinsSubPanel::Refresh(full);
  // Not while a draw plays: its end brings the button back.
  if (!drawing_) RefreshGachaButton();
}

// An empty pool hides both buttons and leaves the cost as it was.
void UICharacPanel::RefreshGachaButton() {
  if (!app) return;
  const bool anyLeft = !app->GetGachaPool(rarity).empty();
  if (gachaButton) gachaButton->SetActive(anyLeft);
  if (freeCoinsRVButton)
    freeCoinsRVButton->gameObject().SetActive(anyLeft && freeCoinsRVButton->CanShow());
  if (anyLeft && gachaCost) gachaCost->Init(app->GetGachaCost(rarity));
}

void UICharacPanel::DrawGacha() {
  if (drawing_ || !app) return;
  if (PlayerSkinDef* result = app->DrawGacha(rarity)) {
    drawing_ = true;
    StartRoutine(Gacha(result));
    return;
  }
  TooExpensive();
}

void UICharacPanel::TooExpensive() {
  if (gachaButtonAnim) gachaButtonAnim->SetTrigger("TooExpensive");
}

void UICharacPanel::OnDisable() {
  // The routine stops with the panel: nothing was paid, and the panel is free again.
  if (drawing_) {
    drawing_ = false;
    // The routine keeps its lit slot in a local variable, so the highlight is cleared on every
    // slot instead.
    for (auto& slot : slots) {
      if (slot) slot->SetGachaHighlight(false);
    }
  }
  UISkinsSubPanel::OnDisable();
}

engine::Routine UICharacPanel::Gacha(engine::Ref<PlayerSkinDef> result) {
  if (gachaButton) gachaButton->SetActive(false);
  if (freeCoinsRVButton) freeCoinsRVButton->gameObject().SetActive(false);
  const GachaDef gacha = app->metaDef ? app->metaDef->gachaDef : GachaDef{};
  // Decoration only: the result is already drawn, so the hops use a generator of their own.
  SeededRandom random;
  std::vector<UICharacSlot*> locked;
  for (auto& slot : slots) {
    if (slot && slot->skinDef && !slot->IsUnlocked()) locked.push_back(slot.Get());
  }
  UICharacSlot* last = nullptr;
  float delay = gacha.stepStartDuration;
  // With a single locked slot there is nothing to hop between. With two or more, removing the last
  // pick still leaves a candidate.
  for (int32_t i = 0; i < gacha.stepCount && locked.size() > 1; ++i) {
    std::vector<UICharacSlot*> candidates = locked;
    std::erase(candidates, last);
    UICharacSlot* pick = RandomExtensions::ListElem(random, candidates);
    pick->SetGachaHighlight(true);
    gachaTickSFX.Play(&transform());
    if (last != nullptr) last->SetGachaHighlight(false);
    last = pick;
    co_await engine::Seconds(delay);
    // For example, a start of 0.1 and an increment of 0.05 over 3 hops wait 0.1, 0.15 and 0.2,
    // then 0.25 on the result.
    delay += gacha.stepIncDuration;
  }
  UICharacSlot* resultSlot = nullptr;
  for (auto& slot : slots) {
    if (slot && result && slot->skinDef.Get() == result.Get()) resultSlot = slot.Get();
  }
  // When the last hop already sits on the result, its highlight simply stays on.
  if (last != nullptr && last != resultSlot) last->SetGachaHighlight(false);
  if (resultSlot != nullptr) resultSlot->SetGachaHighlight(true);
  gachaTickSFX.Play(&transform());
  co_await engine::Seconds(delay);

  // Cleared before the refreshes below, because Refresh leaves the button alone while a draw
  // plays.
  drawing_ = false;
  // Paid only now, and only if the skin is still locked and the coins still cover the draw.
  if (!result || !app->ConfirmGacha(*result)) {
    if (resultSlot != nullptr) resultSlot->SetGachaHighlight(false);
    RefreshGachaButton();
    Refresh(false);
    TooExpensive();
    co_return;
  }
  if (resultSlot != nullptr) resultSlot->SetAsGachaResult();
  RefreshGachaButton();
  SelectSkin(result.Get());
  onGachaComplete.Invoke();
}

}  // namespace game
