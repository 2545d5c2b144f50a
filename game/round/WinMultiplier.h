#pragma once
// WinMultiplier: one multiplier tile of the finish run-out; WinMultiplierGenerator lays them.
// Idle tiles show their value's colour darkened; a touched tile lights up. Tiles rise into
// place one after the other when laid.
//
//   tile.Setup(3, 2);  // fourth tile, value x2: look of FinalMultDef 2, rises after 3 delays
//   tile.Enter();      // a runner touched it: full colour, enterFx in that colour
//   tile.MarkFinal();  // the run-out ended here: finalFx in that colour

#include <cstdint>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "game/round/CoreBehaviour.h"
#include "game/services/SFX.h"

namespace engine {
class Renderer;
}

namespace game {

class WinMultiplier : public CoreBehaviour {
 public:
  int32_t multiplier = 0;
  engine::Ref<engine::Transform> camPos;          // camera target when the round is won here
  engine::Ref<engine::Transform> playerFinalPos;  // where a runner ending here walks to
  engine::Ref<engine::Transform> scaleTransform;  // scaled by the value's FinalMultDef
  engine::Ref<engine::Renderer> renderer;         // the tile's surface
  float darkenValue = 0.25f;                      // taken off the colour's HSV value when idle
  // Shows the value: a text element (an ITextTarget component) written once at Setup.
  engine::Ref<engine::Component> multiplierCounter;
  float animDuration = 0.3f;      // seconds of the rise into place
  float animDelayPerIdx = 0.05f;  // seconds of extra delay per tile index
  float animStartDY = -1.0f;      // height offset the tile moves from
  // Easing over normalised time; values past 1 overshoot the target.
  engine::AnimationCurve animMoveCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  engine::Ref<engine::GameObject> enterFx;  // particle systems played when a runner touches it
  engine::Ref<engine::GameObject> finalFx;  // played when a runner wins on it
  // Heard when a runner touches it, a step of the major scale higher for each tile further.
  SFX enterSfx;
  std::optional<FinalMultDef> Def;          // the look of the value, once set up
  int32_t index = 0;                        // position in the run-out, from 0

  // Takes the look of `mult` from CoreDef.finalMoment.multDef (an error, and the template's
  // look, when it has none) and starts the rise into place, animDelayPerIdx * idx late.
  void Setup(int32_t idx, int32_t mult);
  void Enter();
  void MarkFinal();

  static void Reflect(engine::Fields<WinMultiplier>& f);

 private:
  void SetColor(const engine::Color& color);
  void PlayFx(engine::GameObject* fx);
  engine::Routine Appear(float delay);
};

// Lays the run-out: its transform is the origin (local z along the run-out, x sideways).
// Draws offset then value per tile, in tile order, so a seed always lays the same run-out.
class WinMultiplierGenerator : public CoreBehaviour {
 public:
  template <class R>
  void Generate(R& random);
  // Authoring aid: removes the laid tiles (at once from view, from the scene at the end of the
  // frame) and lays a new run-out with a clock-seeded generator.
  void Test();

  static void Reflect(engine::Fields<WinMultiplierGenerator>& f);

 private:
  WinMultiplier* SpawnTile(const CoreDef& def);
};

}  // namespace game

#include "game/foundation/RandomExtensions.h"

namespace game {

template <class R>
void WinMultiplierGenerator::Generate(R& random) {
  CoreDef* def = GetCoreDef();
  if (def == nullptr) return;
  float z = 0.0f;
  int32_t index = 0;
  // z carries over: each zone fills from where the previous one stopped up to its own maxZ
  // (a zone already passed adds nothing). Authored zones have dz > 0.
  for (const FinalMomentZone& zone : def->finalMoment.zones) {
    while (z < zone.maxZ) {
      WinMultiplier* tile = SpawnTile(*def);
      if (tile == nullptr) return;
      const float dx = RandomExtensions::MinMax(random, -zone.maxDx, zone.maxDx);
      tile->transform().SetLocalPosition(engine::Vector3(dx, 0.0f, z));
      tile->Setup(index, RandomExtensions::MinMax(random, zone.multMin, zone.multMax));
      ++index;
      z += zone.dz;
    }
  }
}

}  // namespace game
