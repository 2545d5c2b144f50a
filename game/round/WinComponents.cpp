#include <algorithm>
#include <string>
#include <vector>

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
#include "game/round/RunOutEnd.h"
#include "game/services/ITextTarget.h"
#include "game/services/VibrationManager.h"

namespace game {

void StartZone::Reflect(engine::Fields<StartZone>& f) { f("startPos", &StartZone::startPos); }

void EndZone::Reflect(engine::Fields<EndZone>& f) {
  f("endPos", &EndZone::endPos)("endCamPos", &EndZone::endCamPos)("endTarget", &EndZone::endTarget);
}

void WinZone::Reflect(engine::Fields<WinZone>& f) { f.Inherit<CoreBehaviour>(); }

void RunOutEnd::Reflect(engine::Fields<RunOutEnd>& f) { f.Inherit<CoreBehaviour>(); }

void WinHandler::Reflect(engine::Fields<WinHandler>& f) { f.Inherit<CoreBehaviour>(); }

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
  // Effects: winFx plays at the runner here.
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

void WinMultiplier::Reflect(engine::Fields<WinMultiplier>& f) {
  f.Inherit<CoreBehaviour>()("multiplier", &WinMultiplier::multiplier)(
      "camPos", &WinMultiplier::camPos)("playerFinalPos", &WinMultiplier::playerFinalPos)(
      "scaleTransform", &WinMultiplier::scaleTransform)("renderer", &WinMultiplier::renderer)(
      "darkenValue", &WinMultiplier::darkenValue)("multiplierCounter",
                                                  &WinMultiplier::multiplierCounter)(
      "animDuration", &WinMultiplier::animDuration)("animDelayPerIdx",
                                                    &WinMultiplier::animDelayPerIdx)(
      "animStartDY", &WinMultiplier::animStartDY)("animMoveCurve", &WinMultiplier::animMoveCurve)(
      "enterFx", &WinMultiplier::enterFx)("finalFx", &WinMultiplier::finalFx);
}

void WinMultiplier::SetColor(const engine::Color& color) {
  if (renderer) renderer->material().SetColor(color);
}

void WinMultiplier::PlayFx(engine::GameObject* fx) {
  if (fx == nullptr || !Def) return;
  // Every system is coloured, so each is played alone (Play's children flag would restart
  // the ones below it).
  for (auto* particles : fx->GetComponentsInChildren<engine::ParticleSystem>(true)) {
    particles->startColor = Def->color;
    particles->Play(false);
  }
}

// Local positions: the run-out moves with its end zone, mirrored or not. Game time, so a
// paused round holds the tiles where they are.
engine::Routine WinMultiplier::Appear(float delay) {
  const engine::Vector3 target = transform().localPosition();
  const engine::Vector3 start = target + engine::Vector3(0.0f, animStartDY, 0.0f);
  transform().SetLocalPosition(start);
  co_await engine::Seconds(delay);
  const double end = engine::Time::timeAsDouble() + animDuration;
  for (;;) {
    co_await engine::EndOfFrame();
    const double now = engine::Time::timeAsDouble();
    if (now >= end || animDuration <= 0.0f) {
      transform().SetLocalPosition(target);
      co_return;
    }
    // Unclamped: a curve that overshoots 1 carries the tile past its place and back.
    const float t = animMoveCurve.Evaluate(1.0f - static_cast<float>(end - now) / animDuration);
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
    float h = 0.0f, s = 0.0f, v = 0.0f;
    engine::Color::RGBToHSV(Def->color, h, s, v);
    SetColor(engine::Color::HSVToRGB(h, s, std::max(0.0f, v - darkenValue)));  // opaque
  } else {
    engine::Log::Error("No FinalMultDef for multiplier " + std::to_string(mult), this);
  }
  multiplier = mult;
  // Shown at once: a new tile has nothing to count up from.
  if (auto* text = dynamic_cast<ITextTarget*>(multiplierCounter.Get())) {
    text->SetText(std::to_string(mult));
  }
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

void WinMultiplierGenerator::Test() {
  std::vector<engine::Ref<engine::GameObject>> laid;
  for (engine::Transform* child : transform().children()) laid.emplace_back(&child->gameObject());
  for (auto& tile : laid) {
    tile->SetActive(false);
    engine::Destroy(*tile);
  }
  SeededRandom random;  // seeded from the clock
  Generate(random);
}

WinMultiplier* WinMultiplierGenerator::SpawnTile(const CoreDef& def) {
  if (!def.finalMoment.prefab) {
    engine::Log::Error("CoreDef " + def.name() + " has no multiplier tile template", this);
    return nullptr;
  }
  return &engine::Instantiate(*def.finalMoment.prefab, &transform());
}

}  // namespace game
