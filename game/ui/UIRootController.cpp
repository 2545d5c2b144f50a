/*
 * Turns game events into screen changes: Awake registers listeners on the application and round
 * controllers, and each handler ends in ShowOnly, directly or through ShowMainMenu. ShowOnly opens
 * one screen and leaves the hiding of the others to the UIMenusController on the same object.
 * Returning to the menu takes one step more, because screens that are still fading are then cut
 * off at once.
 */
#include "game/ui/UIRootController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIHud.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIMenusController.h"
#include "game/ui/UITournamentRoundVictory.h"
#include "game/ui/UIVictory.h"

namespace game {

void UIRootController::Reflect(engine::Fields<UIRootController>& f) {
  f("appController", &UIRootController::appController);
  f("coreController", &UIRootController::coreController);
  f("mainMenu", &UIRootController::mainMenu);
  f("mainMenu1stLevel", &UIRootController::mainMenu1stLevel);
  f("coreGame", &UIRootController::coreGame);
  f("gameOver", &UIRootController::gameOver);
  f("victory", &UIRootController::victory);
  f("tournamentRoundVictory", &UIRootController::tournamentRoundVictory);
  f("hud", &UIRootController::hud);
}

void UIRootController::Awake() {
  for (UIMenu* menu : gameObject().GetComponentsInChildren<UIMenu>(true)) {
    // appController must be set before OnSetup runs, because menus such as UIShop and its panels
    // are wired from it there.
    menu->appController = appController;
    menu->OnSetup();
  }
  if (hud) hud->Setup(appController.Get());
  engine::Ref<UIRootController> self(this);
  // Wraps a handler of this class as a callback without arguments. The captured Ref is tested when
  // the event fires, so an empty one skips the call.
  auto call = [self](void (UIRootController::*handler)()) {
    return [self, handler] {
      if (self) (self.Get()->*handler)();
    };
  };
  if (appController) {
    appController->onGameExited.AddListener(call(&UIRootController::OnGameExited));
    appController->onLevelCleared.AddListener(call(&UIRootController::OnGameWon));
  }
  if (coreController) {
    coreController->onGameStarted.AddListener(call(&UIRootController::OnCoreGameStarted));
    coreController->onGameOver.AddListener(call(&UIRootController::OnGameOver));
    coreController->onRevive.AddListener(call(&UIRootController::OnRevive));
    coreController->onTournamentRoundWon.AddListener(call(&UIRootController::OnTournamentRoundWon));
  }
}

UIMenusController* UIRootController::Menus() const {
  return gameObject().GetComponent<UIMenusController>();
}

// A null screen opens nothing but still reaches HideAllExcept.
void UIRootController::ShowOnly(UIMenuBase* screen) {
  if (screen != nullptr) screen->Show();
  if (UIMenusController* menus = Menus()) menus->HideAllExcept(screen);
}

// A missing application controller counts as level 0 and so picks mainMenu1stLevel; level 1 or
// above picks mainMenu.
void UIRootController::ShowMainMenu() {
  const int64_t level = appController ? appController->GetPlayerLevel() : 0;
  UIMenuBase* screen =
      level != 0 ? static_cast<UIMenuBase*>(mainMenu.Get()) : mainMenu1stLevel.Get();
  ShowOnly(screen);
  // The level is built again behind the menu in this same frame: the screens that leave go at
  // once rather than fade over the new course (the menu fades in over it by itself).
  if (UIMenusController* menus = Menus()) {
    // Has to follow ShowOnly, which starts the hiding this loop looks for. The chosen screen is
    // skipped even if it reports that it is hiding.
    for (const auto& menu : menus->AllSubMenus()) {
      if (menu && menu.Get() != screen && menu->isHiding()) menu->DisableNow();
    }
  }
}

void UIRootController::OnCoreGameStarted() { ShowOnly(coreGame.Get()); }
void UIRootController::OnGameOver() { ShowOnly(gameOver.Get()); }
void UIRootController::OnGameWon() { ShowOnly(victory.Get()); }
void UIRootController::OnTournamentRoundWon() { ShowOnly(tournamentRoundVictory.Get()); }
void UIRootController::OnRevive() { ShowOnly(coreGame.Get()); }

}  // namespace game
