#pragma once
// The interface of the main scene, built in code with the ScreenBuilder: the canvas and its
// event system, the always-present HUD layer (coins), the screens (main menu, settings, the
// in-round HUD) and the UIMenusController over them. Only windowed runs build it: headless
// runs and `stackbridge sim` have no interface at all.
//
//   game::BuildMainScene(engine);
//   game::Interface ui = game::BuildInterface(engine);   // after the scene

namespace engine {
class Engine;
}

namespace game {

class UICoreGame;
class UICoins;
class UIMenusController;

struct Interface {
  UIMenusController* menus = nullptr;
  UICoreGame* coreGame = nullptr;
  UICoins* coins = nullptr;
};

Interface BuildInterface(engine::Engine& engine);

}  // namespace game
