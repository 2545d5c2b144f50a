/*
 * Presents one runner's standing, keeping what a slot should look like apart from how it gets
 * there. Setup() binds the slot to a runner and shrinks it to nothing. Refresh() stores the target
 * position and scale and applies texts, icons and size at once; Update() then closes the gap to
 * the targets at a constant rate. Setup() has to come first, as it supplies the rectangle and the
 * rank record that Refresh() reads.
 */
#include "game/ui/UIRankedPlayer.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesController.h"
#include "game/round/CoreDef.h"
#include "game/round/RankData.h"
#include "game/runners/Character.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIUtil.h"

namespace game {

void UIRankedPlayer::Reflect(engine::Fields<UIRankedPlayer>& f) {
  f("name", &UIRankedPlayer::nameText);
  f("rank", &UIRankedPlayer::rank);
  f("coins", &UIRankedPlayer::coins);
  f("moveSpeed", &UIRankedPlayer::moveSpeed);
  f("scaleSpeed", &UIRankedPlayer::scaleSpeed);
  f("minSizeRatio", &UIRankedPlayer::minSizeRatio);
  f("background", &UIRankedPlayer::background);
  f("characIcon", &UIRankedPlayer::characIcon);
  f("deadIcon", &UIRankedPlayer::deadIcon);
  f("bgHuman", &UIRankedPlayer::bgHuman);
  f("crown", &UIRankedPlayer::crown);
  f("disqualified", &UIRankedPlayer::disqualified);
  f("qualified", &UIRankedPlayer::qualified);
  f("anim", &UIRankedPlayer::anim);
}

namespace {
// Leaves an object alone when it is already in the wanted state, so a Refresh() that changes
// nothing switches nothing.
void SetActive(engine::GameObject* go, bool on) {
  if (go != nullptr && go->activeSelf() != on) go->SetActive(on);
}
template <class C>
void SetActive(const engine::Ref<C>& c, bool on) {
  // Switches the component's whole object, not just the component.
  if (c) SetActive(&c->gameObject(), on);
}
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) { SetActive(go.Get(), on); }
}  // namespace

Character* UIRankedPlayer::Player() const { return player_.Get(); }

void UIRankedPlayer::Setup(CoreDef* def, Character& player, bool isHuman) {
  coreDef = def;
  player_ = &player;
  rank_ = player.Rank;
  human_ = isHuman;
  // Null on a plain transform; the slot then skips its layout and movement but still scales.
  rectTransform = dynamic_cast<engine::RectTransform*>(&transform());
  if (nameText) nameText->SetText(player.Name());
  // Other runners keep the background the slot came with.
  if (isHuman && background && bgHuman) background->sprite = bgHuman;
  if (characIcon) characIcon->color = player.Color();
  if (anim) anim->SetBool("human", isHuman);
  // Grows in from nothing when it first shows.
  transform().SetLocalScale(engine::Vector3(0.0f));
  // The target is zero too, so Update() does not grow the slot before Refresh() gives it a scale.
  targetScale = engine::Vector3(0.0f);
  placed_ = false;
}

void UIRankedPlayer::Refresh(float yDelta, const engine::Vector3& scale, float height, bool dead,
                             bool isQualified, bool isLastTournamentRound) {
  targetPos = engine::Vector3(0.0f, yDelta, 0.0f);
  targetScale = scale;
  // Without a record the place is 0, which earns no crown.
  const int32_t place = rank_ ? rank_->Rank : 0;
  static const RankDef kNoRank{};
  const RankDef& rankDef = coreDef ? coreDef->GetRankSpec(place) : kNoRank;
  if (rectTransform) {
    // With minSizeRatio 0.8 and uiSlotRatio 0.5 the lerp gives 0.9, so the left anchor sits at
    // 0.1; a uiSlotRatio of 1 puts it at 0.
    const float left = 1.0f - engine::Mathf::Lerp(minSizeRatio, 1.0f, rankDef.uiSlotRatio);
    if (rectTransform->anchorMin().x != left) {
      rectTransform->SetAnchorMin({left, rectTransform->anchorMin().y});
    }
    // Later calls leave the position to Update(). Without this first jump a new slot would glide
    // in from wherever it was created.
    if (!placed_) {
      rectTransform->SetAnchoredPosition({targetPos.x, targetPos.y});
      placed_ = true;
    }
    if (rectTransform->sizeDelta().y != height) {
      rectTransform->SetSizeDelta({rectTransform->sizeDelta().x, height});
    }
  }
  const bool tournament = ABFeaturesController::IsActive(ABFeatures::TOURNAMENT);
  const bool badges = tournament && !isLastTournamentRound;
  // At most one badge is on: outside a tournament, and in its last round, both are off.
  SetActive(qualified, badges && isQualified);
  SetActive(disqualified, badges && !isQualified);
  // A badge takes the coins' place.
  SetActive(coins, !badges);
  SetActive(deadIcon, dead);
  SetActive(rank, !dead);
  if (!dead && rank) {
    const std::string ordinal = UIUtil::AddOrdinal(place);
    if (rank->text() != ordinal) rank->SetText(ordinal);
    rank->AutoFind();
    // The list may still be empty here; only its first text takes the rank's colour.
    if (!rank->uiTexts.empty() && rank->uiTexts.front()) {
      rank->uiTexts.front()->color = rankDef.fontColor;
    }
  }
  SetActive(crown, place == 1);
  // Once the runner is gone, the counter keeps the last target it was given.
  if (coins && player_) coins->SetTargetValue(player_->WonCurrencies);
}

void UIRankedPlayer::Update() {
  const float dt = engine::Time::unscaledDeltaTime();
  if (rectTransform) {
    const engine::Vector2 at = rectTransform->anchoredPosition();
    const engine::Vector2 to(targetPos.x, targetPos.y);
    if (at != to) {
      // At 2400 units per second a frame of 1/60 s covers at most 40 units. The step stops at the
      // target, after which the test above ends the writes.
      rectTransform->SetAnchoredPosition(engine::Vec2::MoveTowards(at, to, moveSpeed * dt));
    }
  }
  const engine::Vector3 scale = transform().localScale();
  if (scale != targetScale) {
    transform().SetLocalScale(engine::Vec3::MoveTowards(scale, targetScale, scaleSpeed * dt));
  }
}

}  // namespace game
