#include "game/round/CoreDef.h"

#include <stdexcept>

#include "engine/core/Reflection.h"
#include "engine/ui/Sprite.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesController.h"
#include "game/round/EndZone.h"
#include "game/round/Section.h"
#include "game/round/StartZone.h"
#include "game/round/WinMultiplier.h"
#include "game/runners/AI.h"
#include "game/runners/Player.h"

namespace game {

void DifficultyPoolElem::Reflect(engine::Fields<DifficultyPoolElem>& f) {
  f.Inherit<RandomPoolElement<int32_t>>();
}

void PlayerDef::Reflect(engine::Fields<PlayerDef>& f) {
  f("prefab", &PlayerDef::prefab)("forwardSpeed", &PlayerDef::forwardSpeed)(
      "obstacleOvercomeSpeed", &PlayerDef::obstacleOvercomeSpeed)(
      "maxRotationSpeed", &PlayerDef::maxRotationSpeed)("rotationSensibility",
                                                        &PlayerDef::rotationSensibility)(
      "jumpStrength", &PlayerDef::jumpStrength)("dropBridgeAcceleration",
                                                &PlayerDef::dropBridgeAcceleration)(
      "onBridgeAcceleration", &PlayerDef::onBridgeAcceleration)("onBridgeMaxSpeedRatio",
                                                                &PlayerDef::onBridgeMaxSpeedRatio)(
      "fireStartAtSpeedRatio", &PlayerDef::fireStartAtSpeedRatio)("fireStopAtSpeedRatio",
                                                                  &PlayerDef::fireStopAtSpeedRatio)(
      "notOnBridgeOnFireDeceleration", &PlayerDef::notOnBridgeOnFireDeceleration)(
      "notOnBridgeNotOnFireDeceleration", &PlayerDef::notOnBridgeNotOnFireDeceleration)(
      "stealOnEject", &PlayerDef::stealOnEject);
}

void AIDef::Reflect(engine::Fields<AIDef>& f) {
  f("prefab", &AIDef::prefab)("aiCount", &AIDef::aiCount)("minCheatDistanceGain",
                                                          &AIDef::minCheatDistanceGain)(
      "maxCheatBridgeDistance", &AIDef::maxCheatBridgeDistance)("minCheatCheckTime",
                                                                &AIDef::minCheatCheckTime)(
      "farBehindSpeedRatio", &AIDef::farBehindSpeedRatio)("minMaxBehindDistance",
                                                          &AIDef::minMaxBehindDistance)(
      "behindPickupRatio", &AIDef::behindPickupRatio)("aheadSpeedRatio", &AIDef::aheadSpeedRatio)(
      "aheadPickupRatio", &AIDef::aheadPickupRatio)("finalSpeedRatio", &AIDef::finalSpeedRatio)(
      "finalDistance", &AIDef::finalDistance);
}

void LevelDef::Reflect(engine::Fields<LevelDef>& f) {
  f("levelCount", &LevelDef::levelCount)("sectionCount", &LevelDef::sectionCount)(
      "obstaclesRatio", &LevelDef::obstaclesRatio)("randomDiffPool", &LevelDef::randomDiffPool)(
      "randomDiffPoolAlt", &LevelDef::randomDiffPoolAlt)("forcedSections",
                                                         &LevelDef::forcedSections);
}

void RankDef::Reflect(engine::Fields<RankDef>& f) {
  f("coins", &RankDef::coins)("fontColor", &RankDef::fontColor)("uiSlotRatio",
                                                                &RankDef::uiSlotRatio);
}

void FinalMomentZone::Reflect(engine::Fields<FinalMomentZone>& f) {
  f("multMin", &FinalMomentZone::multMin)("multMax", &FinalMomentZone::multMax)(
      "dz", &FinalMomentZone::dz)("maxDx", &FinalMomentZone::maxDx)("maxZ", &FinalMomentZone::maxZ);
}

void FinalMultDef::Reflect(engine::Fields<FinalMultDef>& f) {
  f("mult", &FinalMultDef::mult)("color", &FinalMultDef::color)("scale", &FinalMultDef::scale)(
      "best", &FinalMultDef::best);
}

void FinalMomentDef::Reflect(engine::Fields<FinalMomentDef>& f) {
  f("endPrefab", &FinalMomentDef::endPrefab)("prefab", &FinalMomentDef::prefab)(
      "zones", &FinalMomentDef::zones)("multDef", &FinalMomentDef::multDef)(
      "playerAccelRatio", &FinalMomentDef::playerAccelRatio)("playerMaxSpeedRatio",
                                                             &FinalMomentDef::playerMaxSpeedRatio);
}

void RandomlyPlacedObject::Reflect(engine::Fields<RandomlyPlacedObject>& f) {
  f("prefab", &RandomlyPlacedObject::prefab)("count", &RandomlyPlacedObject::count)(
      "minDistFromGround", &RandomlyPlacedObject::minDistFromGround)(
      "maxDistFromGround", &RandomlyPlacedObject::maxDistFromGround);
}

void CoreCurrenciesDef::Reflect(engine::Fields<CoreCurrenciesDef>& f) {
  f("currencyMultiplier", &CoreCurrenciesDef::currencyMultiplier)(
      "decrementMultMax", &CoreCurrenciesDef::decrementMultMax)(
      "decrementMultDt", &CoreCurrenciesDef::decrementMultDt);
}

void CoreDef::Reflect(engine::Fields<CoreDef>& f) {
  f("player", &CoreDef::player)("playerAbTestBoostOnBridge", &CoreDef::playerAbTestBoostOnBridge)(
      "ai", &CoreDef::ai)("playerColor", &CoreDef::playerColor)(
      "characColors", &CoreDef::characColors)("names", &CoreDef::names)(
      "respawnPickupDelay", &CoreDef::respawnPickupDelay)("ranks", &CoreDef::ranks)(
      "sectionEndingDuration", &CoreDef::sectionEndingDuration)(
      "sectionTransitionDuration", &CoreDef::sectionTransitionDuration)(
      "maxRespawnDuration", &CoreDef::maxRespawnDuration)("respawnPlateformsCount",
                                                          &CoreDef::respawnPlateformsCount)(
      "currencies", &CoreDef::currencies)("maxRounds", &CoreDef::maxRounds)(
      "levels", &CoreDef::levels)("initialSection", &CoreDef::initialSection)(
      "finalSection", &CoreDef::finalSection)("finalMoment", &CoreDef::finalMoment)(
      "randomBoostMinDists", &CoreDef::randomBoostMinDists)("randomBoosts", &CoreDef::randomBoosts)(
      "optionalRatioMin", &CoreDef::optionalRatioMin)(
      "optionalRatioMax", &CoreDef::optionalRatioMax)("endPrefab", &CoreDef::endPrefab)(
      "startPrefab", &CoreDef::startPrefab)("sections", &CoreDef::sections);
  f("flags", &CoreDef::flags);
}

const PlayerDef& CoreDef::GetPlayerDef() const {
  return ABFeaturesController::IsActive(ABFeatures::FEAT_BOOST_ON_BRIDGE)
             ? playerAbTestBoostOnBridge
             : player;
}

const LevelDef& CoreDef::GetLevel(int64_t index) const {
  int64_t start = 0;
  const LevelDef* candidate = nullptr;
  for (const LevelDef& level : levels) {
    if (index < start) break;
    candidate = &level;
    start += level.levelCount;
  }
  return candidate != nullptr ? *candidate : levels.at(0);
}

const RankDef& CoreDef::GetRankSpec(int32_t rank) const {
  if (ranks.empty()) throw std::out_of_range("GetRankSpec: CoreDef has no ranks");
  const int64_t index = static_cast<int64_t>(rank) - 1;
  if (index >= static_cast<int64_t>(ranks.size())) return ranks.back();
  return ranks.at(static_cast<std::size_t>(index));  // a rank below 1 is an index error
}

}  // namespace game
