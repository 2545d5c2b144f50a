#pragma once
// UIRanking: the field of runners as a list of slots (UIRankedPlayer), one per runner, in rank
// order. Setup(core) builds one slot per runner of the round; the list then follows every
// ranking pass of the round's RankingController (one subscription per widget, however often it
// is set up). Each pass sorts the slots by rank and lays them out from y = 0: the first
// `smallerSlotsIdx` slots `slotsHeight` tall, `deltaY` apart, the others `smallerSlotsHeight`
// and `smallerDeltaY`; a hidden slot moves the next one by `deltaYInvisible`.
//
// Which slots show: in a tournament, every runner from the start; otherwise a runner once it
// has finished or dropped out, among the first `maxSlots` places, and the player's own
// wherever it stands. Shown slots scale to 1, hidden ones to 0, and both glide.
//
// A new warm-up empties the list (its runners are released), so no slot outlives its runner;
// the screens set the list up again when they show.
//
//   ranking.Setup(core);   // at the screen's Show
//   ranking.SetBig();      // animator bools "Big" / "Medium", then a refresh

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class CoreController;
class RankingController;
class UIRankedPlayer;

class UIRanking : public engine::Behaviour {
 public:
  engine::Ref<UIRankedPlayer> playerPrefab;
  float deltaY = -130.0f;
  float deltaYInvisible = 0.0f;
  float slotsHeight = 120.0f;
  int32_t smallerSlotsIdx = 3;
  float smallerDeltaY = -100.0f;
  float smallerSlotsHeight = 90.0f;
  engine::Ref<engine::Transform> slotsCont;
  int32_t maxSlots = 3;
  engine::Ref<engine::Animator> anim;  // bools "Big" and "Medium"

  // Run-time.
  engine::Ref<CoreController> core;
  std::vector<engine::Ref<UIRankedPlayer>> playerSlots;  // display order after each refresh
  int32_t refreshMaxSlotsCount = -1;

  void Setup(CoreController& round);
  void SetSmall();
  void SetMedium();
  void SetBig();
  void Refresh();
  // Destroys every slot (a warm-up released their runners).
  void Clear();

  void Update() override;

  static void Reflect(engine::Fields<UIRanking>& f);

 private:
  void SetSize(bool big, bool medium);

  engine::Ref<RankingController> subscribedTo_;
  engine::Ref<CoreController> warmupsOf_;
};

}  // namespace game
