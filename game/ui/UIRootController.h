#pragma once
// UIRootController: decides which screen shows after each event of the game, on the
// interface root beside the UIMenusController. It shows one screen and hides all the others:
// the main menu when the player is back at the menu (mainMenu1stLevel while no level is
// cleared yet), the in-round HUD when a round's countdown starts or the player is revived,
// the end-of-round screens when a round ends. A screen that is not set leaves every screen
// hidden.
//
// At its creation it hands the application controller to every UIMenu below it (each
// wires itself in OnSetup), sets up the HUD layer and subscribes to the events; before its
// first frame it shows the main menu.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace game {

class AppController;
class CoreController;
class UICoreGame;
class UIGameOver;
class UIHud;
class UIMainMenu;
class UIMenuBase;
class UIMenusController;
class UITournamentRoundVictory;
class UIVictory;

class UIRootController : public engine::Behaviour {
 public:
  engine::Ref<AppController> appController;
  engine::Ref<CoreController> coreController;  // the round whose events it follows
  engine::Ref<UIMainMenu> mainMenu;
  engine::Ref<UIMainMenu> mainMenu1stLevel;
  engine::Ref<UICoreGame> coreGame;
  engine::Ref<UIGameOver> gameOver;
  engine::Ref<UIVictory> victory;
  engine::Ref<UITournamentRoundVictory> tournamentRoundVictory;
  engine::Ref<UIHud> hud;

  void ShowMainMenu();
  void OnGameExited() { ShowMainMenu(); }
  void OnCoreGameStarted();
  void OnGameOver();
  void OnGameWon();
  void OnTournamentRoundWon();
  void OnRevive();

  void Awake() override;
  // Without an application controller (a look at one level) there is no menu to go to.
  void Start() override {
    if (appController) ShowMainMenu();
  }

  static void Reflect(engine::Fields<UIRootController>& f);

 private:
  void ShowOnly(UIMenuBase* screen);
  UIMenusController* Menus() const;
};

}  // namespace game
