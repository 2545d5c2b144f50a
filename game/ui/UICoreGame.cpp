/*
 * Runs the in-round display from Show to the start of the race and through the round. Show clears
 * the leftovers of the last round, stops old routines, subscribes to the current player and starts
 * Countdown, which calls Go on the round controller. After that, events from the score, the
 * pickups and the knock-outs drive the counters and popups, while Update follows the rank. The
 * pickup popup and its aligner are kept between events and dropped by Show.
 */
#include "game/ui/UICoreGame.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "game/foundation/PoolsManager.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/round/CoreDef.h"
#include "game/round/RankData.h"
#include "game/round/RankingController.h"
#include "game/round/ScoreController.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/PlatformInInventory.h"
#include "game/runners/PlatformInventory.h"
#include "game/runners/PlatformPickup.h"
#include "game/runners/Player.h"
#include "game/runners/SwerveRotate.h"
#include "game/services/LocalizationManager.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UIAlignToWorldTarget.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UILevelSectionsProgression.h"
#include "game/ui/UIUtil.h"

namespace game {

void UICoreGame::Reflect(engine::Fields<UICoreGame>& f) {
  f.Inherit<UIMenu>();
  f("level", &UICoreGame::level);
  f("score", &UICoreGame::score);
  f("rankingControl", &UICoreGame::rankingControl);
  f("rankingTournament", &UICoreGame::rankingTournament);
  f("warmupTimer", &UICoreGame::warmupTimer);
  f("warmupAnim", &UICoreGame::warmupAnim);
  f("roundContainer", &UICoreGame::roundContainer);
  f("roundNumbers", &UICoreGame::roundNumbers);
  f("roundNumberAnim", &UICoreGame::roundNumberAnim);
  f("tuto", &UICoreGame::tuto);
  f("poppingSizeUpPrefab", &UICoreGame::poppingSizeUpPrefab);
  f("youKilledPrefab", &UICoreGame::youKilledPrefab);
  f("reuseSizeUpDelay", &UICoreGame::reuseSizeUpDelay);
  f("sizeUpMaxIdx", &UICoreGame::sizeUpMaxIdx);
  f("spawnCont", &UICoreGame::spawnCont);
  f("countdownSFX", &UICoreGame::countdownSFX);
  f("goSFX", &UICoreGame::goSFX);
  f("coreGame", &UICoreGame::coreGame);
  f("sectionsProgression", &UICoreGame::sectionsProgression);
}

namespace {
void SetActive(const engine::Ref<TextWrapper>& text, bool on) {
  if (text) text->gameObject().SetActive(on);
}
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
// Gives null when the round, its player or the player's character is missing, so callers need one
// test only.
Character* PlayerCharacter(const engine::Ref<CoreController>& core) {
  if (!core) return nullptr;
  Player* player = core->CurrentPlayer();
  return player != nullptr && player->character ? player->character.Get() : nullptr;
}
}  // namespace

// Counts from zero; Show adds one for display.
int64_t UICoreGame::PlayerLevel() const {
  if (appController) return appController->GetPlayerLevel();
  // A round without the meta game (a look at one level): the level it warmed up.
  return coreGame ? coreGame->CurrentLevelIdx() : 0;
}

void UICoreGame::OnSetup() {
  if (!coreGame || !coreGame->scoreController) return;
  // The event's own arguments are ignored, since OnScore reads the total from the controller. That
  // way a missed event can't leave the counter behind for good.
  engine::Ref<UICoreGame> self(this);
  coreGame->scoreController->onScore.AddListener([self](int32_t, engine::Transform*, ScoreType) {
    if (self) self->OnScore();
  });
}

void UICoreGame::OnScore() {
  if (score && coreGame && coreGame->scoreController) {
    score->SetTargetValue(coreGame->scoreController->Score);
  }
}

void UICoreGame::Show() {
  UIMenu::Show();
  if (spawnCont) {
    // The children are gathered first because releasing them may change the list being walked.
    std::vector<engine::GameObject*> spawned;
    for (engine::Transform* child : spawnCont->children()) spawned.push_back(&child->gameObject());
    for (engine::GameObject* go : spawned) PoolsManager::ReleaseObject(*go);
  }
  // The popup lived under spawnCont and has just been released. Keeping the reference would let
  // the next pickup reuse or release it a second time.
  poppingSizeUp = nullptr;
  alignToTarget = nullptr;
  if (level) level->SetTargetValue(PlayerLevel() + 1);
  if (score) score->Init(0);
  // Stops a countdown left from an earlier Show, which would otherwise run beside the new one and
  // call Go again. It must come before the new routine is started below.
  StopAllRoutines();
  SubscribeToPlayer();
  if (ABFeaturesController::IsActive(ABFeatures::TOURNAMENT)) {
    SetActive(roundContainer, true);
    const int32_t round = coreGame && coreGame->rankingController
                              ? coreGame->rankingController->CurrentTournamentRound
                              : 0;
    const CoreDef* def = coreGame ? coreGame->GetCoreDef() : nullptr;
    // The round counts from zero: round 0 of 3 reads "1/3". Without a round definition the total
    // reads 0.
    const std::string text =
        std::to_string(round + 1) + "/" + std::to_string(def != nullptr ? def->maxRounds : 0);
    for (const auto& t : roundNumbers) {
      if (t) t->SetText(text);
    }
    SetRoundVisible(true);
  } else {
    SetActive(roundContainer, false);
  }
  countdown_ = StartRoutine(Countdown());
}

void UICoreGame::SubscribeToPlayer() {
  Character* player = PlayerCharacter(coreGame);
  // Show runs many times for the same character, and a second subscription would count each pickup
  // twice. A new character passes the test and gets listeners of its own; with no character yet,
  // the next Show tries again.
  if (player == nullptr || subscribedTo_.Get() == player) return;
  subscribedTo_ = player;
  engine::Ref<UICoreGame> self(this);
  if (player->bridgeCreator) {
    player->bridgeCreator->onPickPlateform.AddListener([self](PlatformPickup& p) {
      if (self) self->OnCatchPickup(p);
    });
  }
  player->onKillOpponent.AddListener([self](Character& other) {
    if (self) self->OnKillOpponent(other);
  });
}

void UICoreGame::SetCountdownVisible(bool visible) { SetActive(warmupTimer, visible); }

void UICoreGame::SetRoundVisible(bool visible) {
  if (roundNumberAnim) roundNumberAnim->SetBool("IsVisible", visible);
}

engine::Routine UICoreGame::Countdown() {
  // Read once at the start, so the chosen opening holds for the whole routine.
  const bool revived = coreGame && coreGame->RespawnDone();
  const int32_t round = coreGame && coreGame->rankingController
                            ? coreGame->rankingController->CurrentTournamentRound
                            : 0;
  if (revived) {
    SetCountdownVisible(false);
    SetRoundVisible(false);
    if (warmupTimer) warmupTimer->SetText(UIUtil::Localize("go"));
    // The race resumes before the wait. The second that follows only delays the end step, which
    // brings the rank back and hides the hint.
    if (coreGame) coreGame->Go();
    co_await engine::Seconds(1.0f);
  } else {
    SetActive(tuto, true);
    SetActive(rankingControl, false);
    if (round > 0) {
      SetCountdownVisible(false);
      co_await engine::Seconds(0.25f);
      // The player is looked up again at each check, and a missing one ends the wait, so the
      // countdown still comes. A character that has no swerve keeps it waiting.
      co_await engine::Until([this] {
        Character* player = PlayerCharacter(coreGame);
        return player == nullptr || (player->swerve && player->swerve->IsMoving());
      });
    }
    SetCountdownVisible(true);
    int timer = 3;
    if (warmupTimer) warmupTimer->SetText(std::to_string(timer));
    countdownSFX.Play(&transform());
    co_await engine::Seconds(0.5f);
    while (true) {
      --timer;
      // Fired before the exit test, so the change to the go text is animated like the change
      // between digits.
      if (warmupAnim) warmupAnim->SetTrigger("Change");
      if (timer <= 0) break;
      if (warmupTimer) warmupTimer->SetText(std::to_string(timer));
      countdownSFX.Play(&transform());
      co_await engine::Seconds(0.5f);
    }
    SetRoundVisible(false);
    if (warmupTimer) warmupTimer->SetText(UIUtil::Localize("go"));
    goSFX.Play(&transform());
    if (coreGame) coreGame->Go();
    co_await engine::Seconds(1.0f);
  }
  // The end step.
  SetCountdownVisible(false);
  // In a tournament this rank text stays hidden, though Update goes on writing it.
  SetActive(rankingControl, !ABFeaturesController::IsActive(ABFeatures::TOURNAMENT));
  SetActive(tuto, false);
}

void UICoreGame::Update() {
  UIMenu::Update();
  Character* player = PlayerCharacter(coreGame);
  // Until the character has a rank, both texts keep what they last showed.
  if (player == nullptr || !player->Rank) return;
  const std::string rank = UIUtil::AddOrdinal(player->Rank->Rank);
  // The text is set only when the ordinal changed, which spares a text update on nearly every
  // frame.
  if (rankingControl && rankingControl->text() != rank) rankingControl->SetText(rank);
  if (rankingTournament && rankingTournament->text() != rank) rankingTournament->SetText(rank);
}

void UICoreGame::OnCatchPickup(PlatformPickup& p) {
  const float now = engine::Time::time();
  // The delay runs from the latest pickup, not the first. With 0.5 s, pickups at 1.0, 1.4 and 1.8
  // count 1, 2, 3 on one popup, and one at 2.4 starts a new popup at 1.
  if (!poppingSizeUp || now - sizeUpTime > reuseSizeUpDelay) {
    if (poppingSizeUp) PoolsManager::ReleaseObject(poppingSizeUp->gameObject());
    poppingSizeUp = nullptr;
    // Without a prefab no popup is made, and the old one is already released and forgotten, so
    // nothing stale remains.
    if (!poppingSizeUpPrefab) return;
    poppingSizeUp =
        PoolsManager::InstantiatePrefab(*poppingSizeUpPrefab, spawnCont.Get(),
                                        engine::Vector3(0.0f), engine::QuaternionIdentity(), false);
    if (!poppingSizeUp) return;
    sizeUpValue = 0;
    alignToTarget = poppingSizeUp->gameObject().GetComponent<UIAlignToWorldTarget>();
    // A pooled popup may still carry the aligner from an earlier use; a second one is not added.
    if (!alignToTarget)
      alignToTarget = &poppingSizeUp->gameObject().AddComponent<UIAlignToWorldTarget>();
    alignToTarget->keepAligned = true;
  }
  ++sizeUpValue;
  poppingSizeUp->SetTargetValue(sizeUpValue);
  sizeUpTime = now;
  // When this test fails the pickup still counts, but the popup keeps its earlier target.
  if (engine::Ref<PlatformPickup>(&p)) {
    Character* player = PlayerCharacter(coreGame);
    PlatformInventory* stack = player != nullptr && player->bridgeCreator
                                   ? player->bridgeCreator->inventory.Get()
                                   : nullptr;
    const int32_t n = stack != nullptr ? stack->GetPlateformCount() : 0;
    if (n > 0) {
      // With the default cap of 8, a stack of 5 uses plank 4 and a stack of 20 uses plank 8, so
      // the popup stops climbing with a tall stack.
      alignToTarget->target = &stack->GetPlateformIdx(std::min(n - 1, sizeUpMaxIdx)).transform();
    } else if (player != nullptr) {
      alignToTarget->target = &player->transform();  // nothing carried: over the runner
    }
    alignToTarget->AlignNow();
  }
  // Shown last, once the value and the position are right.
  poppingSizeUp->gameObject().SetActive(true);
}

// Each knock-out gets its own message, so several can show together. One still under spawnCont at
// the next Show is cleared there with the popup.
void UICoreGame::OnKillOpponent(Character& other) {
  if (!youKilledPrefab || !spawnCont) return;
  TextWrapper& message = engine::Instantiate(*youKilledPrefab, spawnCont.Get());
  message.SetText(UIUtil::LocalizeFormat("you_killed", other.Name()));
  message.gameObject().SetActive(true);
}

}  // namespace game
