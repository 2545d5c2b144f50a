#include <fmt/core.h>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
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
      "scaleTransform", &WinMultiplier::scaleTransform)("renderer", &WinMultiplier::renderer)(
      "darkenValue", &WinMultiplier::darkenValue)("animDuration", &WinMultiplier::animDuration)(
      "animDelayPerIdx", &WinMultiplier::animDelayPerIdx)(
      "animStartDY", &WinMultiplier::animStartDY)("animMoveCurve", &WinMultiplier::animMoveCurve)(
      "enterFx", &WinMultiplier::enterFx)("finalFx", &WinMultiplier::finalFx);
}

void WinMultiplier::SetColor(const engine::Color& color) {
  if (renderer) renderer->material().SetColor(color);
}

void WinMultiplier::PlayFx(engine::GameObject* fx) {
  if (fx == nullptr || !Def) return;
  for (auto* particles : fx->GetComponentsInChildren<engine::ParticleSystem>(true)) {
    particles->startColor = Def->color;
    particles->Play();
  }
}

engine::Routine WinMultiplier::Appear(float delay) {
  const engine::Vector3 target = transform().localPosition();
  const engine::Vector3 start = target + engine::Vector3(0.0f, animStartDY, 0.0f);
  transform().SetLocalPosition(start);
  co_await engine::Seconds(delay);
  const float end = engine::Time::time() + animDuration;
  for (;;) {
    co_await engine::EndOfFrame();
    const float now = engine::Time::time();
    if (now >= end || animDuration <= 0.0f) {
      transform().SetLocalPosition(target);
      co_return;
    }
    const float t = animMoveCurve.Evaluate(1.0f - (end - now) / animDuration);
    transform().SetLocalPosition(start + (target - start) * t);
  }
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
  StartRoutine(Appear(animDelayPerIdx * static_cast<float>(idx)));
}

void WinMultiplier::Enter() {
  if (!Def) return;
  SetColor(Def->color);
  PlayFx(enterFx.Get());
}

void WinMultiplier::MarkFinal() { PlayFx(finalFx.Get()); }

void WinMultiplierGenerator::Reflect(engine::Fields<WinMultiplierGenerator>& f) {
  f.Inherit<CoreBehaviour>();
}

WinMultiplier* WinMultiplierGenerator::SpawnTile() {
  CoreDef* def = GetCoreDef();
  if (def == nullptr || !def->finalMoment.prefab) return nullptr;
  return &engine::Instantiate(*def->finalMoment.prefab, &transform());
}

}  // namespace game
