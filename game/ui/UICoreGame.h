#pragma once
// UICoreGame: the in-round HUD. The level and score counters, the player's rank as an ordinal
// every frame, the tournament round "n/N", the start countdown, a popup over the player's
// plank stack counting the pickups just made, and a message when the player knocks someone
// out. Its countdown starts the race: at "GO !" it calls the round controller's Go().
//
// Each Show() picks one of three openings: after a revive the race resumes at once (no
// countdown); in a later tournament round the hint shows until the player starts steering,
// then 3, 2, 1, "GO !"; otherwise 3, 2, 1, "GO !" at once. Digits last 0.5 s, "GO !" 1 s,
// the race starts 1.5 s after the countdown appears, and warmupAnim gets "Change" on 2, 1
// and "GO !".
//
// The plank popup hangs over the carried plank at min(count - 1, sizeUpMaxIdx); with no
// plank carried at all it hangs over the runner itself.

#include <cstdint>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/services/SFX.h"
#include "game/ui/UIMenu.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class Character;
class CoreController;
class PlatformPickup;
class TextWrapper;
class UIAlignToWorldTarget;
class UIIncrementableCounter;

class UILevelSectionsProgression;

class UICoreGame : public UIMenu {
 public:
  engine::Ref<UIIncrementableCounter> level;
  engine::Ref<UIIncrementableCounter> score;
  engine::Ref<TextWrapper> rankingControl;
  engine::Ref<TextWrapper> rankingTournament;
  engine::Ref<TextWrapper> warmupTimer;
  engine::Ref<engine::Animator> warmupAnim;
  engine::Ref<engine::GameObject> roundContainer;
  std::vector<engine::Ref<TextWrapper>> roundNumbers;
  engine::Ref<engine::Animator> roundNumberAnim;
  engine::Ref<engine::GameObject> tuto;
  engine::Ref<UIIncrementableCounter> poppingSizeUpPrefab;
  engine::Ref<TextWrapper> youKilledPrefab;
  float reuseSizeUpDelay = 0.5f;
  int32_t sizeUpMaxIdx = 8;
  engine::Ref<engine::Transform> spawnCont;
  SFX countdownSFX;  // each count of the start countdown
  SFX goSFX;         // its "GO !"
  // The round controller whose player this HUD follows.
  engine::Ref<CoreController> coreGame;
  // The level's section bar; its owner sets it up and rebuilds it for each new level.
  engine::Ref<UILevelSectionsProgression> sectionsProgression;

  // Run-time.
  engine::Ref<UIIncrementableCounter> poppingSizeUp;
  engine::Ref<UIAlignToWorldTarget> alignToTarget;
  float sizeUpTime = 0.0f;
  int32_t sizeUpValue = 0;

  void OnSetup() override;
  void Show() override;
  void OnScore();
  void OnCatchPickup(PlatformPickup& p);
  void OnKillOpponent(Character& other);

  void Update() override;

  static void Reflect(engine::Fields<UICoreGame>& f);

 private:
  engine::Routine Countdown();
  void SubscribeToPlayer();
  void SetCountdownVisible(bool visible);
  void SetRoundVisible(bool visible);
  int64_t PlayerLevel() const;

  engine::RoutineHandle countdown_;
  engine::Ref<Character> subscribedTo_;
};

}  // namespace game
