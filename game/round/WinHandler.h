#pragma once
// WinHandler: one per runner. Notices the finish zone and the multiplier tiles through the
// runner's trigger volume, and performs the win once the round controller confirmed it.
// States: running -> WinZone recorded, PendingWin -> Won.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/round/CoreBehaviour.h"

namespace game {

class FX;
class WinMultiplier;
class WinZone;

class WinHandler : public CoreBehaviour {
 public:
  engine::Ref<FX> winFx;    // played at the runner when it wins; may be empty
  bool PendingWin = false;  // reached the finish, waiting for the round controller
  bool Won = false;
  engine::Ref<game::WinZone> WinZone;  // the finish reached; set once
  engine::Ref<WinMultiplier> LastMultiplier;
  engine::Event<> onReachEnd;  // once, at the finish
  engine::Event<> onWin;       // once, at the win

  // Only while enabled (a dead runner's handler is disabled) and the first time.
  void DidReachEnd(game::WinZone& winZone);
  void DidWin();
  void ReachMultiplier(WinMultiplier& multiplier);

  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::Fields<WinHandler>& f);
};

}  // namespace game
