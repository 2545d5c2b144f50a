#pragma once
// MenuStandIn: plays the part of the menus while the game has none. It presses play as soon
// as a round is warmed up, runs the countdown (3, 2, 1, "GO !" in the log), and after a round
// does what the end-of-round screens do without their offers: a won round hands its coins over
// and goes back to the menu, a lost one goes back to the menu, a won tournament round starts
// the next one; each after `endScreenSeconds` of game time.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace game {

class AppController;
class CoreController;

class MenuStandIn : public engine::Behaviour {
 public:
  engine::Ref<AppController> app;
  engine::Ref<CoreController> core;
  float endScreenSeconds = 3.0f;
  // The interface's menus are up: they press play and count down; the stand-in only plays
  // the end-of-round screens that do not exist yet.
  bool menusShown = false;

  void Awake() override;  // subscribes: the references are set before
  void Update() override;

 private:
  engine::Routine AfterRound(bool won, bool tournamentRound);

  bool playPending = false;
};

}  // namespace game
