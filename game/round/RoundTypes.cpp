/*
 * Registers the round's definitions and components by name with the engine's reflection, and holds
 * the behaviour of a platform that varies its own size and place. RegisterRoundTypes makes the
 * types known by name, and a type's Reflect lists the fields it exposes. The platform's Awake then
 * reads its ranges from such fields and draws from the global random source.
 */
#include "game/round/RoundTypes.h"

#include "engine/core/Reflection.h"
#include "game/foundation/RandomExtensions.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesController.h"
#include "game/round/CoreController.h"
#include "game/round/CoreDefProvider.h"
#include "game/round/EndZone.h"
#include "game/round/GlobalRandom.h"
#include "game/round/OptionalPart.h"
#include "game/round/RandomPlateformPosAndScale.h"
#include "game/round/RankingController.h"
#include "game/round/ScoreController.h"
#include "game/round/Section.h"
#include "game/round/StartZone.h"
#include "game/round/WinHandler.h"
#include "game/round/WinMultiplier.h"
#include "game/round/TileLabel.h"
#include "game/round/WinZone.h"
#include "game/round/RunOutEnd.h"

namespace game {

void ScoreController::Reflect(engine::Fields<ScoreController>& f) { f.Inherit<CoreBehaviour>(); }

void RandomPlateformPosAndScale::Reflect(engine::Fields<RandomPlateformPosAndScale>& f) {
  f("randomScaleMin", &RandomPlateformPosAndScale::randomScaleMin)(
      "randomScaleMax", &RandomPlateformPosAndScale::randomScaleMax)(
      "randomPosDelta", &RandomPlateformPosAndScale::randomPosDelta);
}

// With the feature off it returns before touching the global random source, so the authored
// transform stays and no draws are used up.
void RandomPlateformPosAndScale::Awake() {
  if (!ABFeaturesController::IsActive(ABFeatures::RANDOM_PLANKS_SCALE)) return;
  SeededRandom& r = GlobalRandom();
  auto range = [&r](float lo, float hi) { return RandomExtensions::MinMax(r, lo, hi); };
  // Replaces the authored scale outright; each axis has its own draw, so proportions can change.
  transform().SetLocalScale(engine::Vector3(range(randomScaleMin.x, randomScaleMax.x),
                                            range(randomScaleMin.y, randomScaleMax.y),
                                            range(randomScaleMin.z, randomScaleMax.z)));
  // Offsets the authored position instead of replacing it: with a delta of 0.5 on x, a platform at
  // local x 2 lands between 1.5 and 2.5.
  transform().SetLocalPosition(transform().localPosition() +
                               engine::Vector3(range(-randomPosDelta.x, randomPosDelta.x),
                                               range(-randomPosDelta.y, randomPosDelta.y),
                                               range(-randomPosDelta.z, randomPosDelta.z)));
}

void RegisterRoundTypes() {
  // The name is a string separate from the type, so renaming a class does not change it.
  engine::RegisterType<CoreDef>("CoreDef");
  engine::RegisterType<CoreDefProvider>("CoreDefProvider");
  engine::RegisterType<CoreController>("CoreController");
  engine::RegisterType<RankingController>("RankingController");
  engine::RegisterType<ScoreController>("ScoreController");
  engine::RegisterType<Section>("Section");
  engine::RegisterType<StartZone>("StartZone");
  engine::RegisterType<EndZone>("EndZone");
  engine::RegisterType<OptionalPart>("OptionalPart");
  engine::RegisterType<OptionalObstacle>("OptionalObstacle");
  engine::RegisterType<RandomPlateformPosAndScale>("RandomPlateformPosAndScale");
  engine::RegisterType<WinZone>("WinZone");
  engine::RegisterType<RunOutEnd>("RunOutEnd");
  engine::RegisterType<TileLabel>("TileLabel");
  engine::RegisterType<WinHandler>("WinHandler");
  engine::RegisterType<WinMultiplier>("WinMultiplier");
  engine::RegisterType<WinMultiplierGenerator>("WinMultiplierGenerator");
}

}  // namespace game
