#pragma once
// The shop screen and its 3D stage, built with the ScreenBuilder: the stage's picture at the
// top (a camera drawing into a texture that a RawImage shows), the selected skin's name, one
// tab per rarity, the slot grid of the open tab, and the buy, wear and gacha buttons. The
// stage sits far from the course on the preview layer with its own light and its turning
// stand; it is switched on only while the shop is shown.
//
//   UIShop& shop = game::BuildShop(ui, canvas, engine, app, coreDef);
//   mainMenu.shop = &shop;

namespace engine {
class Engine;
class RectTransform;
}  // namespace engine

namespace game {

class AppController;
class CoreDef;
class ScreenBuilder;
class UIShop;

UIShop& BuildShop(ScreenBuilder& ui, engine::RectTransform& canvas, engine::Engine& engine,
                  AppController& app, CoreDef* coreDef);

}  // namespace game
