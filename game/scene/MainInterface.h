#pragma once
// The interface of the main scene, built in code with the ScreenBuilder: the canvas and its
// event system, the always-present HUD layer (coins), the screens (main menu, settings, the
// in-round HUD, the victory, game-over and tournament round screens), the UIMenusController
// over them and the UIRootController that picks the
// screen after each event. Only windowed runs build it: headless runs and `stackbridge sim`
// have no interface at all. Without an application controller in the scene (a look at one
// level) there is no main menu: the HUD shows when the round's countdown starts.
//
//   game::BuildMainScene(engine);
//   game::Interface ui = game::BuildInterface(engine);   // after the scene

namespace engine {
class Engine;
}

namespace game {

class UICoreGame;
class UICoins;
class UIGameOver;
class UITournamentRoundVictory;
class UIVictory;
class UIMenusController;
class UIRootController;

struct Interface {
  UIMenusController* menus = nullptr;
  UIRootController* root = nullptr;
  UICoreGame* coreGame = nullptr;
  UICoins* coins = nullptr;
  UIVictory* victory = nullptr;
  UIGameOver* gameOver = nullptr;
  UITournamentRoundVictory* tournamentRoundVictory = nullptr;
};

Interface BuildInterface(engine::Engine& engine);

}  // namespace game
