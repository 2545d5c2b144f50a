#include "game/round/WinHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "game/round/WinMultiplier.h"
#include "game/round/WinZone.h"
#include "game/services/FX.h"
#include "game/services/VibrationManager.h"

namespace game {

void WinHandler::Reflect(engine::Fields<WinHandler>& f) {
  f.Inherit<CoreBehaviour>();
  f("winFx", &WinHandler::winFx);
}

void WinHandler::DidReachEnd(game::WinZone& winZone) {
  if (!enabled() || WinZone.IsSet()) return;
  WinZone = &winZone;
  onReachEnd.Invoke();
  // For every runner, AI runners included (the rate limit keeps a crowd at the line to one).
  VibrationManager::Vibrate(VibrationManager::VibrationType::SMALL);
}

void WinHandler::DidWin() {
  if (Won) return;
  PendingWin = false;
  Won = true;
  onWin.Invoke();
  FX::TryPlayInstance(winFx.Get(), &transform(), transform().parent());
  VibrationManager::Vibrate(VibrationManager::VibrationType::BIG);
  if (LastMultiplier) LastMultiplier->MarkFinal();
}

void WinHandler::ReachMultiplier(WinMultiplier& multiplier) {
  multiplier.Enter();
  LastMultiplier = &multiplier;
}

// Two independent checks: one object could be both a finish and a tile.
void WinHandler::OnTriggerEnter(engine::Collider& other) {
  if (auto* zone = other.gameObject().GetComponentInParent<game::WinZone>()) DidReachEnd(*zone);
  if (auto* tile = other.gameObject().GetComponentInParent<WinMultiplier>()) ReachMultiplier(*tile);
}

}  // namespace game
