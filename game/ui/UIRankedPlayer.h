#pragma once
// UIRankedPlayer: one slot of the live ranking (UIRanking): the runner's name, its colour, its
// rank as an ordinal (or a dead icon once it is out), the coins it won, a crown on rank 1 and,
// in a tournament round that is not the last, a qualified or disqualified badge.
//
// The list tells each slot where it belongs (Refresh); the slot glides there at `moveSpeed`
// canvas units per second and grows or shrinks towards its scale at `scaleSpeed` per second,
// straight and without overshoot, on real time (a slowed game does not slow the interface).
// Width and height change at once: a slot spans from 1 - lerp(minSizeRatio, 1, uiSlotRatio)
// of its parent's width to the right edge, so better ranks can be drawn wider.
//
// The slot keeps its runner's ranking record as well as the runner: the record outlives a
// runner that a new warm-up released, so a slot never reads a dead runner.

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class RectTransform;
class Sprite;
}  // namespace engine

namespace game {

class Character;
class CoreDef;
class RankData;
class TextWrapper;
class UIIncrementableCounter;

class UIRankedPlayer : public engine::Behaviour {
 public:
  // Reflected as "name"; the member can't take that name, which every object's name() has.
  engine::Ref<TextWrapper> nameText;
  engine::Ref<TextWrapper> rank;
  engine::Ref<UIIncrementableCounter> coins;
  float moveSpeed = 2400.0f;  // canvas units per second
  float scaleSpeed = 6.0f;    // per second
  float minSizeRatio = 0.8f;  // width share at a rank whose uiSlotRatio is 0
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Image> characIcon;
  engine::Ref<engine::Image> deadIcon;
  engine::Ref<engine::Sprite> bgHuman;
  engine::Ref<engine::GameObject> crown;
  engine::Ref<engine::GameObject> disqualified;
  engine::Ref<engine::GameObject> qualified;
  engine::Ref<engine::Animator> anim;  // bool "human"

  // Run-time.
  engine::Vector3 targetPos{0.0f};  // anchored position, z unused
  engine::Vector3 targetScale{0.0f};
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<CoreDef> coreDef;

  Character* Player() const;
  // The runner's ranking record; kept after the runner itself is gone.
  const std::shared_ptr<RankData>& Rank() const { return rank_; }
  bool human() const { return human_; }

  void Setup(CoreDef* def, Character& player, bool isHuman);
  void Refresh(float yDelta, const engine::Vector3& scale, float height, bool dead,
               bool isQualified, bool isLastTournamentRound);

  void Update() override;

  static void Reflect(engine::Fields<UIRankedPlayer>& f);

 private:
  engine::Ref<Character> player_;
  std::shared_ptr<RankData> rank_;
  bool human_ = false;
  bool placed_ = false;  // the first Refresh puts the slot in place at once
};

}  // namespace game
