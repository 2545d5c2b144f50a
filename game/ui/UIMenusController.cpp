/*
 * Collects the menus below its object and keeps the order in which they were shown. Awake() gives
 * each menu its pointer back to this controller before showing or hiding any, since their Show()
 * and Hide() report through it to PushPopup() and PopPopup().
 */
#include "game/ui/UIMenusController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "game/ui/UIMenuBase.h"

namespace game {

void UIMenusController::Reflect(engine::Fields<UIMenusController>& f) {
  f("defaultMenu", &UIMenusController::defaultMenu);
}

void UIMenusController::Awake() {
  InitSubMenus();
  if (defaultMenu) {
    defaultMenu->Show();
    HideAllExcept(defaultMenu.Get());
  } else {
    HideAll();
  }
}

void UIMenusController::InitSubMenus() {
  // Emptied first, so a repeated call rebuilds the list instead of doubling it.
  allSubMenus_.clear();
  for (UIMenuBase* menu : gameObject().GetComponentsInChildren<UIMenuBase>(true)) {
    allSubMenus_.emplace_back(menu);
    InitSubMenu(*menu);
  }
}

void UIMenusController::InitSubMenu(UIMenuBase& menu) { menu.menuController = this; }

void UIMenusController::HideAll() { HideAllExcept(nullptr); }

void UIMenusController::HideAllExcept(const UIMenuBase* except) {
  // A copy: a Hide() may show or register other menus.
  const std::vector<engine::Ref<UIMenuBase>> menus = allSubMenus_;
  for (const auto& menu : menus) {
    if (menu && menu.Get() != except) menu->Hide();
  }
}

void UIMenusController::PushPopup(UIMenuBase& popup) { popupStack.emplace_back(&popup); }

void UIMenusController::PopPopup(const UIMenuBase& popup) {
  std::erase_if(popupStack, [&](const engine::Ref<UIMenuBase>& m) { return m.Get() == &popup; });
}

void UIMenusController::OnBackPressed() {
  // OnBack() can erase entries from popupStack through Hide(), which would invalidate iterators
  // into the live list. With A, B, C shown in that order and hideOnBack set on A and B, C
  // declines, B hides and A stays.
  const std::vector<engine::Ref<UIMenuBase>> stack = popupStack;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (*it && (*it)->OnBack()) return;
  }
}

void UIMenusController::Update() {
  if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) OnBackPressed();
}

}  // namespace game
