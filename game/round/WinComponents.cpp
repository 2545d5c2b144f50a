#include <fmt/core.h>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "game/round/EndZone.h"
#include "game/round/StartZone.h"
#include "game/round/WinHandler.h"
#include "game/round/WinMultiplier.h"
#include "game/round/WinZone.h"

namespace game {

void StartZone::Reflect(engine::Fields<StartZone>& f) { f("startPos", &StartZone::startPos); }

void EndZone::Reflect(engine::Fields<EndZone>& f) {
  f("endPos", &EndZone::endPos)("endCamPos", &EndZone::endCamPos)("endTarget", &EndZone::endTarget);
}

void WinZone::Reflect(engine::Fields<WinZone>& f) { f.Inherit<CoreBehaviour>(); }

void WinHandler::Reflect(engine::Fields<WinHandler>& f) { f.Inherit<CoreBehaviour>(); }

void WinHandler::DidReachEnd(game::WinZone& winZone) {
  if (!enabled() || WinZone.IsSet()) return;
  WinZone = &winZone;
  onReachEnd.Invoke();
}

void WinHandler::DidWin() {
  if (Won) return;
  PendingWin = false;
  Won = true;
  onWin.Invoke();
  if (LastMultiplier) LastMultiplier->MarkFinal();
}

void WinHandler::ReachMultiplier(WinMultiplier& multiplier) {
  multiplier.Enter();
  LastMultiplier = &multiplier;
}

void WinHandler::OnTriggerEnter(engine::Collider& other) {
  if (auto* zone = other.gameObject().GetComponentInParent<game::WinZone>()) DidReachEnd(*zone);
  if (auto* tile = other.gameObject().GetComponentInParent<WinMultiplier>()) ReachMultiplier(*tile);
}

void WinMultiplier::Reflect(engine::Fields<WinMultiplier>& f) {
  f.Inherit<CoreBehaviour>()("multiplier", &WinMultiplier::multiplier)(
      "camPos", &WinMultiplier::camPos)("playerFinalPos", &WinMultiplier::playerFinalPos)(
      "scaleTransform", &WinMultiplier::scaleTransform);
}

void WinMultiplier::Setup(int32_t idx, int32_t mult) {
  index = idx;
  Def.reset();
  if (const CoreDef* def = GetCoreDef()) {
    for (const FinalMultDef& m : def->finalMoment.multDef) {
      if (m.mult == mult) {
        Def = m;
        break;
      }
    }
  }
  if (Def) {
    if (scaleTransform)
      scaleTransform->SetLocalScale(engine::Vector3(Def->scale, 1.0f, Def->scale));
  } else {
    engine::Log::Error(fmt::format("No FinalMultDef for multiplier {}", mult));
  }
  multiplier = mult;
}

void WinMultiplier::Enter() {}

void WinMultiplier::MarkFinal() {}

void WinMultiplierGenerator::Reflect(engine::Fields<WinMultiplierGenerator>& f) {
  f.Inherit<CoreBehaviour>();
}

WinMultiplier* WinMultiplierGenerator::SpawnTile() {
  CoreDef* def = GetCoreDef();
  if (def == nullptr || !def->finalMoment.prefab) return nullptr;
  return &engine::Instantiate(*def->finalMoment.prefab, &transform());
}

}  // namespace game
