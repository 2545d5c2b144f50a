/*
 * Runs the shop as a set of tabs around one stage. OnSetup collects the panels and links their
 * events to the stage, and each showing goes through OpenPanel, which switches tabs and has the
 * stage build its runner anew. IsBusy guards OpenPanel and Close, so a draw in progress holds the
 * current tab in place.
 */
#include "game/ui/UIShop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/meta/AppController.h"
#include "game/meta/PlayerSkinController.h"
#include "game/ui/UICharacPanel.h"
#include "game/ui/UIShopScene.h"

namespace game {

void UIShop::Reflect(engine::Fields<UIShop>& f) {
  f.Inherit<UIMenu>();
  f("characPanels", &UIShop::characPanels);
  f("worldScene", &UIShop::worldScene);
}

void UIShop::OnSetup() {
  allPanels.clear();
  for (UISkinsSubPanelBase* panel : gameObject().GetComponentsInChildren<UISkinsSubPanelBase>(true)) {
    allPanels.emplace_back(panel);
    if (appController) panel->Setup(*appController);
  }
  // The first panel found is the one the first showing opens, unless Show is given another.
  lastPanel = allPanels.empty() ? nullptr : allPanels.front();
  engine::Ref<UIShop> self(this);
  for (auto& panel : characPanels) {
    if (!panel) continue;
    panel->onSelectionChanged.AddListener([self] {
      if (self) self->OnCharacSelectionChanged();
    });
    panel->onGachaComplete.AddListener([self] {
      if (self) self->OnGachaComplete();
    });
  }
  if (worldScene) {
    worldScene->gameObject().SetActive(false);
    if (appController) worldScene->Setup(*appController);
  }
}

void UIShop::Show() {
  UIMenu::Show();
  if (worldScene) worldScene->gameObject().SetActive(true);
  if (lastPanel) OpenPanel(*lastPanel);
}

// The forced panel becomes lastPanel, which is how it reaches OpenPanel through the plain Show.
void UIShop::Show(UISkinsSubPanelBase* forcePanel) {
  if (forcePanel != nullptr) lastPanel = forcePanel;
  Show();
}

// Each panel is switched off, the requested one included, so reopening the current tab turns it
// off and on again. OnHide goes only to the others. The panel is active again before its slots are
// refreshed and the worn skin is selected.
void UIShop::OpenPanel(UISkinsSubPanelBase& panel) {
  if (IsBusy()) return;
  for (auto& p : allPanels) {
    if (!p) continue;
    p->gameObject().SetActive(false);
    if (p.Get() != &panel) p->OnHide();
  }
  panel.gameObject().SetActive(true);
  panel.Refresh(true);
  panel.SelectCurrent();
  panel.OnShow();
  lastPanel = &panel;
  if (worldScene) worldScene->PreviewCurrent();
}

// Doesn't test IsBusy itself; Close does that before calling it. The stage is switched off right
// here, without waiting for the menu's own hiding to finish.
void UIShop::Hide() {
  UIMenu::Hide();
  if (lastPanel) lastPanel->OnHide();
  if (worldScene) worldScene->gameObject().SetActive(false);
}

void UIShop::Close() {
  if (IsBusy()) return;
  Hide();
  if (appController) appController->Quit();
}

// Returns false when the shop isn't showing or is already hiding, which leaves the key unhandled
// here.
bool UIShop::OnBack() {
  // The back key closes the shop like its button; during a draw it is swallowed.
  if (!gameObject().activeInHierarchy() || isHiding()) return false;
  Close();
  return true;
}

void UIShop::OnGachaComplete() {
  if (worldScene) worldScene->PlayGachaCompleteFx();
}

void UIShop::OnCharacSelectionChanged() {
  if (worldScene && appController)
    worldScene->CreateCurrentPlayer(appController->PlayerSkinController().GetCurrent());
}

bool UIShop::IsBusy() const {
  for (const auto& p : allPanels) {
    if (p && p->IsBusy()) return true;
  }
  return false;
}

}  // namespace game
