/*
 * Builds one slot per runner and lays the slots out in rank order. Setup() recreates them for a
 * round and subscribes to its ranking updates and warm-ups. Refresh() drops dead slots, sorts the
 * rest and walks them with a running offset, handing each its position, scale and height. Ranking
 * updates, size changes and a changed maxSlots all lead to that same pass.
 */
#include "game/ui/UIRanking.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesController.h"
#include "game/round/CoreController.h"
#include "game/round/RankData.h"
#include "game/round/RankingController.h"
#include "game/runners/Character.h"
#include "game/runners/Player.h"
#include "game/ui/UIRankedPlayer.h"

namespace game {

void UIRanking::Reflect(engine::Fields<UIRanking>& f) {
  f("playerPrefab", &UIRanking::playerPrefab);
  f("deltaY", &UIRanking::deltaY);
  f("deltaYInvisible", &UIRanking::deltaYInvisible);
  f("slotsHeight", &UIRanking::slotsHeight);
  f("smallerSlotsIdx", &UIRanking::smallerSlotsIdx);
  f("smallerDeltaY", &UIRanking::smallerDeltaY);
  f("smallerSlotsHeight", &UIRanking::smallerSlotsHeight);
  f("slotsCont", &UIRanking::slotsCont);
  f("maxSlots", &UIRanking::maxSlots);
  f("anim", &UIRanking::anim);
}

void UIRanking::Clear() {
  if (slotsCont) {
    // Gathered first, because switching off or destroying children could alter the list being
    // walked.
    std::vector<engine::GameObject*> children;
    for (engine::Transform* child : slotsCont->children()) children.push_back(&child->gameObject());
    for (engine::GameObject* go : children) {
      // Off at once: a slot on its way out draws and refreshes no more this frame.
      go->SetActive(false);
      engine::Destroy(*go);
    }
  }
  playerSlots.clear();
}

void UIRanking::Setup(CoreController& round) {
  core = &round;
  Clear();
  Character* human = nullptr;
  // With no current player or no character, human stays null and no slot is marked as human.
  if (Player* p = round.CurrentPlayer(); p != nullptr && p->character) human = p->character.Get();
  CoreDef* def = round.def ? round.def.Get() : round.GetCoreDef();
  if (playerPrefab) {
    for (const auto& c : round.AllCharacters()) {
      if (!c) continue;
      UIRankedPlayer& slot = engine::Instantiate(*playerPrefab, slotsCont.Get());
      // The copy is switched on explicitly, in case the prefab itself is kept inactive.
      slot.gameObject().SetActive(true);
      slot.Setup(def, *c, c.Get() == human);
      playerSlots.emplace_back(&slot);
    }
  }
  Refresh();
  engine::Ref<UIRanking> self(this);
  // A repeated Setup() with the same ranking controller must not add a second listener, or each
  // update would refresh the list twice.
  if (RankingController* ranking = round.rankingController.Get();
      ranking != nullptr && subscribedTo_.Get() != ranking) {
    subscribedTo_ = ranking;
    ranking->onRankingUpdated.AddListener([self] {
      if (self) self->Refresh();
    });
  }
  // The same guard for warm-ups. A listener on an earlier round stays attached, which is why it
  // compares its own round with core before clearing.
  if (warmupsOf_.Get() != &round) {
    warmupsOf_ = &round;
    engine::Ref<CoreController> of(&round);
    round.onWarmup.AddListener([self, of] {
      // Only the round this list shows: a warm-up released its runners.
      if (self && self->core.Get() == of.Get()) self->Clear();
    });
  }
}

void UIRanking::SetSize(bool big, bool medium) {
  if (anim) {
    anim->SetBool("Big", big);
    anim->SetBool("Medium", medium);
  }
  Refresh();
}

void UIRanking::SetSmall() { SetSize(false, false); }
void UIRanking::SetMedium() { SetSize(false, true); }
void UIRanking::SetBig() { SetSize(true, false); }

void UIRanking::Refresh() {
  // A slot whose runner or slot is gone has nothing to show.
  std::erase_if(playerSlots, [](const engine::Ref<UIRankedPlayer>& s) {
    // The sort and the loop below read Rank() without a null test, so a slot lacking a record has
    // to be out by then.
    return !s || s->gameObject().isDestroying() || !s->Rank();
  });
  // Stable, so runners with equal ranks keep their order and do not swap places from one refresh
  // to the next.
  std::stable_sort(playerSlots.begin(), playerSlots.end(),
                   [](const engine::Ref<UIRankedPlayer>& a, const engine::Ref<UIRankedPlayer>& b) {
                     return a->Rank()->Rank < b->Rank()->Rank;
                   });
  const bool tournament = ABFeaturesController::IsActive(ABFeatures::TOURNAMENT);
  RankingController* ranking = core ? core->rankingController.Get() : nullptr;
  // Without a round this counts as the last one, which keeps the badges off.
  const bool lastRound = core ? core->IsLastTournamentRound() : true;
  float y = 0.0f;
  for (std::size_t a = 0; a < playerSlots.size(); ++a) {
    UIRankedPlayer& slot = *playerSlots[a];
    const RankData& rank = *slot.Rank();
    // With smallerSlotsIdx at 3, indices 0 to 2 get the normal height and step, and the fourth
    // slot onwards the smaller ones.
    const bool smaller = static_cast<int64_t>(a) >= smallerSlotsIdx;
    const float height = smaller ? smallerSlotsHeight : slotsHeight;
    const float step = smaller ? smallerDeltaY : deltaY;
    // A tournament shows every slot. Otherwise a runner must have finished or died, and be among
    // the first maxSlots or be the human: with maxSlots at 3, a finished human at index 5 is
    // shown, a finished rival at index 4 is not.
    const bool shown = tournament || ((rank.Finished() || rank.Dead()) &&
                                      (static_cast<int64_t>(a) < maxSlots || slot.human()));
    // A slot not shown gets scale 0 instead of being switched off, so its own Update() can shrink
    // it away.
    slot.Refresh(y, engine::Vector3(shown ? 1.0f : 0.0f), height, rank.Dead(),
                 ranking != nullptr && ranking->IsQualified(&rank), lastRound);
    // With deltaY 100, deltaYInvisible 0 and the second of three slots hidden, the offsets are 0,
    // 100 and 100: the third closes the gap.
    y += shown ? step : deltaYInvisible;
  }
  refreshMaxSlotsCount = maxSlots;
}

void UIRanking::Update() {
  // Setting maxSlots raises no event, so it is compared with the value the last Refresh() used.
  if (maxSlots != refreshMaxSlotsCount) Refresh();
}

}  // namespace game
