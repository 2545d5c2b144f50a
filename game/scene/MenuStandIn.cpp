/*
 * Awake turns the controllers' events into either a pending play or a delayed AfterRound routine,
 * and Update spends the pending play on a later pass as Go followed by the countdown.
 */
#include "game/scene/MenuStandIn.h"

#include "engine/core/GameObject.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/runners/Player.h"
#include "game/scene/MainScene.h"

namespace game {

void MenuStandIn::Awake() {
  if (!app || !core) return;
  // Each listener tests this reference first, so an event raised after the component is gone does
  // nothing.
  engine::Ref<MenuStandIn> self(this);
  app->onGameExited.AddListener([self] {
    if (self) self->playPending = true;
  });
  core->onGameWon.AddListener([self] {
    if (self) self->StartRoutine(self->AfterRound(true, false));
  });
  core->onGameOver.AddListener([self] {
    if (self) self->StartRoutine(self->AfterRound(false, false));
  });
  core->onTournamentRoundWon.AddListener([self] {
    if (self) self->StartRoutine(self->AfterRound(true, true));
  });
}

void MenuStandIn::Update() {
  // A frame after the warm-up, as a tap on play would come.
  if (!playPending || !app || !core) return;
  // Cleared before the menusShown test, so a request made while the menus are up is dropped, not
  // kept for later.
  playPending = false;
  if (menusShown) return;
  app->Go();
  BeginCountdown(*core);
}

engine::Routine MenuStandIn::AfterRound(bool won, bool tournamentRound) {
  co_await engine::Seconds(endScreenSeconds);
  // The wait spans many frames, so both references are tested again before use.
  if (!app || !core) co_return;
  if (tournamentRound) {
    app->StartNextRound();
    if (!menusShown) BeginCountdown(*core);
    co_return;
  }
  if (won) {
    Player* player = core->CurrentPlayer();
    core->currencies().Collect(player != nullptr ? &player->transform() : nullptr);
  }
  app->Quit();
}

}  // namespace game
