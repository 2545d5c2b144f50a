#pragma once
// UIShop: the skin shop, opened from the main menu in its place. One panel per rarity
// (UICharacPanel) shown one at a time as tabs, and beside them the 3D stage (UIShopScene)
// with the player's runner in the worn skin. Each showing reopens the panel shown last,
// rebuilds its slots, selects the worn skin and puts a fresh runner on the stage; every
// selection and every finished draw updates the stage.
//
// Close (the close button, and the back key) hides the shop and goes back to the menu
// through AppController::Quit, which prepares the level again with the skin now worn. While
// a panel's draw plays out the tabs and Close wait for its end (the draw would otherwise be
// dropped half-way).

#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "game/ui/UIMenu.h"

namespace game {

class UICharacPanel;
class UIShopScene;
class UISkinsSubPanelBase;

class UIShop : public UIMenu {
 public:
  std::vector<engine::Ref<UICharacPanel>> characPanels;
  engine::Ref<UIShopScene> worldScene;
  std::vector<engine::Ref<UISkinsSubPanelBase>> allPanels;  // found at set-up
  engine::Ref<UISkinsSubPanelBase> lastPanel;

  void OnSetup() override;
  void Show() override;
  void Show(UISkinsSubPanelBase* forcePanel);
  void OpenPanel(UISkinsSubPanelBase& panel);
  void Hide() override;
  void Close();
  bool OnBack() override;
  void OnGachaComplete();
  void OnCharacSelectionChanged();

  // A panel's draw is playing out.
  bool IsBusy() const;

  static void Reflect(engine::Fields<UIShop>& f);
};

}  // namespace game
