/*
 * Lists the fields of the round's tuning records for reflection and answers three lookups on the
 * loaded definition. The nested records register themselves, and CoreDef's own list then ties them
 * together as members or vector elements. The lookups return references into the definition, so a
 * result is valid only while the definition lives and the vector behind it is not resized. The
 * order of `levels` and `ranks` carries meaning, because GetLevel and GetRankSpec find their
 * entries by position.
 */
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
  // The element declares no field of its own, so the base's list is all there is to register.
  f.Inherit<RandomPoolElement<int32_t>>();
}

// Serves both CoreDef::player and CoreDef::playerAbTestBoostOnBridge, so a field added here can be
// tuned separately in each variant.
void PlayerDef::Reflect(engine::Fields<PlayerDef>& f) {
  f("prefab", &PlayerDef::prefab);
  f("forwardSpeed", &PlayerDef::forwardSpeed);
  f("obstacleOvercomeSpeed", &PlayerDef::obstacleOvercomeSpeed);
  f("maxRotationSpeed", &PlayerDef::maxRotationSpeed);
  f("rotationSensibility", &PlayerDef::rotationSensibility);
  f("jumpStrength", &PlayerDef::jumpStrength);
  f("dropBridgeAcceleration", &PlayerDef::dropBridgeAcceleration);
  f("onBridgeAcceleration", &PlayerDef::onBridgeAcceleration);
  f("onBridgeMaxSpeedRatio", &PlayerDef::onBridgeMaxSpeedRatio);
  f("fireStartAtSpeedRatio", &PlayerDef::fireStartAtSpeedRatio);
  f("fireStopAtSpeedRatio", &PlayerDef::fireStopAtSpeedRatio);
  f("notOnBridgeOnFireDeceleration", &PlayerDef::notOnBridgeOnFireDeceleration);
  f("notOnBridgeNotOnFireDeceleration", &PlayerDef::notOnBridgeNotOnFireDeceleration);
  f("stealOnEject", &PlayerDef::stealOnEject);
}

void AIDef::Reflect(engine::Fields<AIDef>& f) {
  f("prefab", &AIDef::prefab);
  f("aiCount", &AIDef::aiCount);
  f("minCheatDistanceGain", &AIDef::minCheatDistanceGain);
  f("maxCheatBridgeDistance", &AIDef::maxCheatBridgeDistance);
  f("minCheatCheckTime", &AIDef::minCheatCheckTime);
  f("farBehindSpeedRatio", &AIDef::farBehindSpeedRatio);
  f("minMaxBehindDistance", &AIDef::minMaxBehindDistance);
  f("behindPickupRatio", &AIDef::behindPickupRatio);
  f("aheadSpeedRatio", &AIDef::aheadSpeedRatio);
  f("aheadPickupRatio", &AIDef::aheadPickupRatio);
  f("finalSpeedRatio", &AIDef::finalSpeedRatio);
  f("finalDistance", &AIDef::finalDistance);
}

void LevelDef::Reflect(engine::Fields<LevelDef>& f) {
  // A run length, not a level number: GetLevel adds these up, so changing one shifts the levels
  // served by the entries after it.
  f("levelCount", &LevelDef::levelCount);
  f("sectionCount", &LevelDef::sectionCount);
  f("obstaclesRatio", &LevelDef::obstaclesRatio);
  f("randomDiffPool", &LevelDef::randomDiffPool);
  f("randomDiffPoolAlt", &LevelDef::randomDiffPoolAlt);
  // When filled, the level generator returns this list at once and reads neither sectionCount nor
  // the two difficulty pools.
  f("forcedSections", &LevelDef::forcedSections);
}

void RankDef::Reflect(engine::Fields<RankDef>& f) {
  f("coins", &RankDef::coins);
  f("fontColor", &RankDef::fontColor);
  f("uiSlotRatio", &RankDef::uiSlotRatio);
}

void FinalMomentZone::Reflect(engine::Fields<FinalMomentZone>& f) {
  f("multMin", &FinalMomentZone::multMin);
  f("multMax", &FinalMomentZone::multMax);
  f("dz", &FinalMomentZone::dz);
  f("maxDx", &FinalMomentZone::maxDx);
  f("maxZ", &FinalMomentZone::maxZ);
}

void FinalMultDef::Reflect(engine::Fields<FinalMultDef>& f) {
  f("mult", &FinalMultDef::mult);
  f("color", &FinalMultDef::color);
  f("scale", &FinalMultDef::scale);
  f("best", &FinalMultDef::best);
}

void FinalMomentDef::Reflect(engine::Fields<FinalMomentDef>& f) {
  f("endPrefab", &FinalMomentDef::endPrefab);
  f("prefab", &FinalMomentDef::prefab);
  f("zones", &FinalMomentDef::zones);
  f("multDef", &FinalMomentDef::multDef);
  f("playerAccelRatio", &FinalMomentDef::playerAccelRatio);
  f("playerMaxSpeedRatio", &FinalMomentDef::playerMaxSpeedRatio);
}

void RandomlyPlacedObject::Reflect(engine::Fields<RandomlyPlacedObject>& f) {
  f("prefab", &RandomlyPlacedObject::prefab);
  f("count", &RandomlyPlacedObject::count);
  f("minDistFromGround", &RandomlyPlacedObject::minDistFromGround);
  f("maxDistFromGround", &RandomlyPlacedObject::maxDistFromGround);
}

void CoreCurrenciesDef::Reflect(engine::Fields<CoreCurrenciesDef>& f) {
  f("currencyMultiplier", &CoreCurrenciesDef::currencyMultiplier);
  f("decrementMultMax", &CoreCurrenciesDef::decrementMultMax);
  f("decrementMultDt", &CoreCurrenciesDef::decrementMultDt);
}

void CoreDef::Reflect(engine::Fields<CoreDef>& f) {
  f("player", &CoreDef::player);
  f("playerAbTestBoostOnBridge", &CoreDef::playerAbTestBoostOnBridge);
  f("ai", &CoreDef::ai);
  f("playerColor", &CoreDef::playerColor);
  f("characColors", &CoreDef::characColors);
  f("names", &CoreDef::names);
  f("respawnPickupDelay", &CoreDef::respawnPickupDelay);
  f("ranks", &CoreDef::ranks);
  f("sectionEndingDuration", &CoreDef::sectionEndingDuration);
  f("sectionTransitionDuration", &CoreDef::sectionTransitionDuration);
  f("maxRespawnDuration", &CoreDef::maxRespawnDuration);
  f("navRebuildPeriod", &CoreDef::navRebuildPeriod);
  f("respawnPlateformsCount", &CoreDef::respawnPlateformsCount);
  f("currencies", &CoreDef::currencies);
  f("maxRounds", &CoreDef::maxRounds);
  f("levels", &CoreDef::levels);
  f("initialSection", &CoreDef::initialSection);
  f("finalSection", &CoreDef::finalSection);
  f("finalMoment", &CoreDef::finalMoment);
  f("randomBoostMinDists", &CoreDef::randomBoostMinDists);
  f("randomBoosts", &CoreDef::randomBoosts);
  f("optionalRatioMin", &CoreDef::optionalRatioMin);
  f("optionalRatioMax", &CoreDef::optionalRatioMax);
  f("endPrefab", &CoreDef::endPrefab);
  f("startPrefab", &CoreDef::startPrefab);
  // The catalogue that LevelGenerator copies its working pool from; initialSection and
  // finalSection are placed separately and can be drawn as well only if they are also listed here.
  f("sections", &CoreDef::sections);
  f("flags", &CoreDef::flags);
}

// Picks one variant whole. No field falls back to `player` while the feature is on, so the test
// variant must be tuned completely, not just in its bridge values.
const PlayerDef& CoreDef::GetPlayerDef() const {
  return ABFeaturesController::IsActive(ABFeatures::FEAT_BOOST_ON_BRIDGE)
             ? playerAbTestBoostOnBridge
             : player;
}

// Walks the entries while adding up their levelCount. With counts 5 and 10, index 4 stops at the
// second entry, since 4 < 5, and keeps the first; index 5 passes on to the second, which serves 5
// to 14. Index 40 never breaks out, so the last entry remains.
const LevelDef& CoreDef::GetLevel(int64_t index) const {
  int64_t start = 0;
  const LevelDef* candidate = nullptr;
  for (const LevelDef& level : levels) {
    // `start` is the first level index of the entry about to be looked at, so the previous
    // candidate is the right one once the index lies below it.
    if (index < start) break;
    candidate = &level;
    // A levelCount of 0 leaves `start` unchanged, so the next entry, if there is one, takes over
    // the same indices.
    start += level.levelCount;
  }
  // The candidate is null for a negative index, which breaks out on the first pass, and for an
  // empty list, where at(0) throws.
  return candidate != nullptr ? *candidate : levels.at(0);
}

const RankDef& CoreDef::GetRankSpec(int32_t rank) const {
  if (ranks.empty()) throw std::out_of_range("GetRankSpec: CoreDef has no ranks");
  // Widened before subtracting, so even the lowest int32 rank cannot overflow.
  const int64_t index = static_cast<int64_t>(rank) - 1;
  // Compared as signed numbers, or an index of -1 would turn into a huge unsigned one and pick the
  // last entry. With four ranks, rank 6 gives index 5 and gets the fourth entry.
  if (index >= static_cast<int64_t>(ranks.size())) return ranks.back();
  return ranks.at(static_cast<std::size_t>(index));  // a rank below 1 is an index error
}

}  // namespace game
