/*
 * Gives each run-out tile its colour, scale, number text and rise into place, and plays its
 * effects when a runner touches it or wins on it. Setup copies the matching definition into Def,
 * which Enter and PlayFx read later, so it has to run before them. The tile must already stand at
 * its resting place by then, because Appear takes the current local position as its goal. The
 * generator creates tiles under its own transform, and Generate places each one before setting it
 * up.
 */
#include "game/round/WinMultiplier.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/services/ITextTarget.h"
#include "game/services/SFXInstance.h"

namespace game {

void WinMultiplier::Reflect(engine::Fields<WinMultiplier>& f) {
  f.Inherit<CoreBehaviour>();
  f("multiplier", &WinMultiplier::multiplier);
  f("camPos", &WinMultiplier::camPos);
  f("playerFinalPos", &WinMultiplier::playerFinalPos);
  f("scaleTransform", &WinMultiplier::scaleTransform);
  f("renderer", &WinMultiplier::renderer);
  f("darkenValue", &WinMultiplier::darkenValue);
  f("multiplierCounter", &WinMultiplier::multiplierCounter);
  f("animDuration", &WinMultiplier::animDuration);
  f("animDelayPerIdx", &WinMultiplier::animDelayPerIdx);
  f("animStartDY", &WinMultiplier::animStartDY);
  f("animMoveCurve", &WinMultiplier::animMoveCurve);
  f("enterFx", &WinMultiplier::enterFx);
  f("finalFx", &WinMultiplier::finalFx);
  f("enterSfx", &WinMultiplier::enterSfx);
}

void WinMultiplier::SetColor(const engine::Color& color) {
  if (renderer) renderer->material().SetColor(color);
}

void WinMultiplier::PlayFx(engine::GameObject* fx) {
  // MarkFinal has no check of its own and relies on this one: without a Def no effect plays.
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
    // Testing the duration here keeps a zero out of the division below. With 0.3 s in all and 0.1
    // s left, the curve is read at 1 - 0.1 / 0.3, about 0.67. The last step sets the exact target,
    // whatever value the curve ends on.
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
  // Cleared first, so a repeated Setup with an unlisted value does not keep the earlier look.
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
    // With 0.25 taken off, a brightness of 0.9 becomes 0.65, while 0.1 stops at 0 instead of going
    // negative.
    SetColor(engine::Color::HSVToRGB(h, s, std::max(0.0f, v - darkenValue)));  // opaque
  } else {
    engine::Log::Error("No FinalMultDef for multiplier " + std::to_string(mult), this);
  }
  multiplier = mult;
  // Shown at once: a new tile has nothing to count up from.
  if (auto* text = dynamic_cast<ITextTarget*>(multiplierCounter.Get())) {
    text->SetText(std::to_string(mult));
  }
  // At 0.05 s per index, tile 0 has no delay and tile 4 waits 0.2 s.
  StartRoutine(Appear(animDelayPerIdx * static_cast<float>(idx)));
}

void WinMultiplier::Enter() {
  if (!Def) return;
  SetColor(Def->color);
  PlayFx(enterFx.Get());
  if (SFXInstance* sound = enterSfx.Play(&transform())) {
    sound->RisingPitchShiftingScale(SFXInstance::majorScale, index);
  }
}

void WinMultiplier::MarkFinal() { PlayFx(finalFx.Get()); }

void WinMultiplierGenerator::Reflect(engine::Fields<WinMultiplierGenerator>& f) {
  f.Inherit<CoreBehaviour>();
}

void WinMultiplierGenerator::Test() {
  // The children are gathered first, so the removal loop does not walk the live child list.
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
  // Generate stops laying tiles at the first null, so a missing template is logged once per run.
  if (!def.finalMoment.prefab) {
    engine::Log::Error("CoreDef " + def.name() + " has no multiplier tile template", this);
    return nullptr;
  }
  return &engine::Instantiate(*def.finalMoment.prefab, &transform());
}

}  // namespace game
