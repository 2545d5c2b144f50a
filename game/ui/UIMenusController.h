#pragma once
// UIMenusController: the interface root's list of menus and the stack of those shown. At
// creation it registers every UIMenuBase below it (inactive ones too) and shows defaultMenu,
// hiding all the others (or hides them all). The back key (Escape, the phone's back button,
// the gamepad's B) hides the most recently shown menu that has hideOnBack; menus without it
// are passed over, not a barrier. One press hides one menu at most.
//
//   // the screens first, then the controller on their root:
//   auto& menus = root.AddComponent<game::UIMenusController>();
//
// The popup stack is a list, not a set: a menu shown twice stands in it twice, and one
// Hide() takes out every entry of it.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace game {

class UIMenuBase;

class UIMenusController : public engine::Behaviour {
 public:
  engine::Ref<UIMenuBase> defaultMenu;
  // The menus shown and not hidden since, oldest first.
  std::vector<engine::Ref<UIMenuBase>> popupStack;

  const std::vector<engine::Ref<UIMenuBase>>& AllSubMenus() const { return allSubMenus_; }

  void InitSubMenus();
  void HideAll();
  // Hides every registered menu but `except` (which it does not show).
  void HideAllExcept(const UIMenuBase* except);
  void PushPopup(UIMenuBase& popup);
  void PopPopup(const UIMenuBase& popup);
  void ShowDebug(bool) {}

  // The back key: walks a copy of the stack from the top, stops at the first menu that hid.
  void OnBackPressed();

  void Awake() override;
  void Update() override;

  static void Reflect(engine::Fields<UIMenusController>& f);

 protected:
  virtual void InitSubMenu(UIMenuBase& menu);

 private:
  std::vector<engine::Ref<UIMenuBase>> allSubMenus_;
};

}  // namespace game
