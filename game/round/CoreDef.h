#pragma once
// CoreDef: every tuning value of a round, in one read-only definition asset loaded from
// content/defs, with the plain records nested in it. Round components reach it through
// CoreBehaviour::GetCoreDef().
//
//   const LevelDef& level = coreDef.GetLevel(levelIdx);        // by the save's level counter
//   const PlayerDef& tuning = coreDef.GetPlayerDef();          // A/B variant of the tuning
//   int coins = coreDef.GetRankSpec(rank).coins;               // rank 1 is the first
//
// Distances are world units, times seconds of game time unless a field says otherwise.
// Templates (sections, zones, runners, tiles) are prefabs named in the JSON.

#include <cstdint>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Types.h"
#include "game/foundation/RandomPoolElement.h"
#include "game/meta/NamesDef.h"

namespace engine {
class Sprite;
}

namespace game {

class AI;
class EndZone;
class Player;
class Section;
class StartZone;
class WinMultiplier;

// A weighted section difficulty of a level's pool.
struct DifficultyPoolElem : RandomPoolElement<int32_t> {
  static void Reflect(engine::Fields<DifficultyPoolElem>& f);
};

struct PlayerDef {
  engine::Ref<Player> prefab;
  float forwardSpeed = 10.0f;           // units/s, of every runner
  float obstacleOvercomeSpeed = 2.0f;   // units/s while climbing
  float maxRotationSpeed = 7.5f;        // degrees/s
  float rotationSensibility = 1.0f;     // a drag of one screen height turns 360 degrees x this
  float jumpStrength = 5.0f;            // upward velocity of the hop off an edge
  float dropBridgeAcceleration = 0.0f;  // fire-speed ratio per second, just after a drop
  float onBridgeAcceleration = 0.0f;    // fire-speed ratio per second on a bridge
  float onBridgeMaxSpeedRatio = 0.0f;   // cap of the fire-speed ratio; authored with the rest
  float fireStartAtSpeedRatio = 0.0f;   // on a bridge: on fire above this ratio
  float fireStopAtSpeedRatio = 0.0f;    // off a bridge: stays on fire above this ratio
  float notOnBridgeOnFireDeceleration = 0.0f;     // ratio per second, negative slows down
  float notOnBridgeNotOnFireDeceleration = 0.0f;  // ratio per second, negative slows down
  bool stealOnEject = true;

  static void Reflect(engine::Fields<PlayerDef>& f);
};

struct AIDef {
  engine::Ref<AI> prefab;
  int32_t aiCount = 3;
  float minCheatDistanceGain = 0.0f;
  float maxCheatBridgeDistance = 75.0f;
  float minCheatCheckTime = 1.0f;  // seconds, plus a random 0..1 s
  float farBehindSpeedRatio = 0.0f;
  engine::Vector2 minMaxBehindDistance{0.0f, 0.0f};  // (min, max) lead of the player
  float behindPickupRatio = 0.0f;
  float aheadSpeedRatio = 1.0f;
  float aheadPickupRatio = 1.0f;
  float finalSpeedRatio = 1.0f;
  float finalDistance = 1.0f;

  static void Reflect(engine::Fields<AIDef>& f);
};

struct LevelDef {
  int32_t levelCount = 0;    // consecutive level indices served by this entry
  int32_t sectionCount = 0;  // counting the initial and final sections when they are set
  float obstaclesRatio = 1.0f;
  std::vector<DifficultyPoolElem> randomDiffPool;
  std::vector<DifficultyPoolElem> randomDiffPoolAlt;  // at odd positions, when not empty
  std::vector<engine::Ref<Section>> forcedSections;   // replace the drawn ones when not empty

  static void Reflect(engine::Fields<LevelDef>& f);
};

struct RankDef {
  int32_t coins = 0;
  engine::Color fontColor;
  float uiSlotRatio = 0.0f;  // 0..1

  static void Reflect(engine::Fields<RankDef>& f);
};

struct FinalMomentZone {
  int32_t multMin = 0;  // inclusive range of the tiles' multipliers
  int32_t multMax = 0;
  float dz = 0.0f;     // spacing of the tiles along the run-out
  float maxDx = 0.0f;  // largest sideways offset, either side
  float maxZ = 0.0f;   // where this stretch ends, from the run-out's start

  static void Reflect(engine::Fields<FinalMomentZone>& f);
};

struct FinalMultDef {
  int32_t mult = 0;
  engine::Color color;
  float scale = 1.0f;
  bool best = false;

  static void Reflect(engine::Fields<FinalMultDef>& f);
};

struct FinalMomentDef {
  engine::Ref<EndZone> endPrefab;  // instead of CoreDef::endPrefab while "Final_Momentum" is on
  engine::Ref<WinMultiplier> prefab;
  std::vector<FinalMomentZone> zones;
  std::vector<FinalMultDef> multDef;
  float playerAccelRatio = 0.0f;  // speed ratio per second during the run-out
  float playerMaxSpeedRatio = 1.0f;

  static void Reflect(engine::Fields<FinalMomentDef>& f);
};

struct RandomlyPlacedObject {
  engine::Ref<engine::GameObject> prefab;
  int32_t count = 0;  // per section
  float minDistFromGround = 0.0f;
  float maxDistFromGround = 0.0f;  // 0 or less: left on the point drawn on the ground

  static void Reflect(engine::Fields<RandomlyPlacedObject>& f);
};

struct CoreCurrenciesDef {
  int32_t currencyMultiplier = 0;
  int32_t decrementMultMax = 0;
  float decrementMultDt = 0.0f;

  static void Reflect(engine::Fields<CoreCurrenciesDef>& f);
};

class CoreDef : public engine::Object {
 public:
  PlayerDef player;
  PlayerDef playerAbTestBoostOnBridge;
  AIDef ai;
  engine::Color playerColor;
  std::vector<engine::Color> characColors;  // one per AI of a round, never repeated
  engine::Ref<NamesDef> names;              // the AI runners' names
  float respawnPickupDelay = 0.0f;
  std::vector<RankDef> ranks;  // entry 0 for rank 1
  std::vector<engine::Ref<engine::Sprite>> flags;  // each AI runner wears one drawn at random
  float sectionEndingDuration = 0.5f;
  float sectionTransitionDuration = 1.0f;
  float maxRespawnDuration = 0.0f;  // seconds of real time
  // Seconds of game time between two rebuilds of the running section's nav mesh (bridges
  // laid since count as ground for the AI); 0 or less rebuilds it every update.
  static constexpr float kDefaultNavRebuildPeriod = 2.0f;
  float navRebuildPeriod = kDefaultNavRebuildPeriod;
  int32_t respawnPlateformsCount = 0;
  CoreCurrenciesDef currencies;
  int32_t maxRounds = 3;
  std::vector<LevelDef> levels;
  engine::Ref<Section> initialSection;
  engine::Ref<Section> finalSection;
  FinalMomentDef finalMoment;
  float randomBoostMinDists = 0.0f;
  std::vector<RandomlyPlacedObject> randomBoosts;
  float optionalRatioMin = 0.0f;
  float optionalRatioMax = 0.0f;
  engine::Ref<EndZone> endPrefab;
  engine::Ref<StartZone> startPrefab;
  std::vector<engine::Ref<Section>> sections;

  // `playerAbTestBoostOnBridge` while "Boost_On_Bridge" is on (cached answer), else `player`.
  const PlayerDef& GetPlayerDef() const;
  // The entry serving level `index`; past the last, the last; a negative index, the first.
  // Throws std::out_of_range when `levels` is empty.
  const LevelDef& GetLevel(int64_t index) const;
  // Entry rank - 1, or the last one past the end. Throws std::out_of_range when `ranks` is
  // empty.
  const RankDef& GetRankSpec(int32_t rank) const;

  static void Reflect(engine::Fields<CoreDef>& f);
};

}  // namespace game
