/*
 * Passes the application controller on to the coin counter, when one is assigned.
 */
#include "game/ui/UIHud.h"

#include "engine/core/Reflection.h"
#include "game/ui/UICoins.h"

namespace game {

void UIHud::Reflect(engine::Fields<UIHud>& f) { f("uiCoins", &UIHud::uiCoins); }

void UIHud::Setup(AppController* app) {
  if (uiCoins) uiCoins->Setup(app);
}

}  // namespace game
