/*
 * Carries a runner from its start through burning, falling and respawning to its finishing pose.
 * FixedUpdate works out the fire and frees a runner stuck in the air; Update feeds the animator,
 * ends a delayed appearance and watches the run-out; triggers lead to Die, to EndFinal or to the
 * ejection of another runner. At the finish OnReachEnd must come before ConfirmWin, because it
 * fixes whether there is a run-out. ConfirmWin then ends the round for the runner at once, or
 * leaves that to UpdateFinal and EndFinal.
 */
#include "game/runners/Character.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Sprite.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/PlayerSkinDef.h"
#include "game/round/RunOutEnd.h"
#include "game/round/WinHandler.h"
#include "game/round/WinMultiplier.h"
#include "game/round/WinZone.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/DeathTrigger.h"
#include "game/runners/ObstacleOvercomer.h"
#include "game/runners/PlatformInventory.h"
#include "game/runners/SwerveRotate.h"
#include "game/services/FX.h"

namespace game {

void Character::Reflect(engine::Fields<Character>& f) {
  f.Inherit<CoreBehaviour>();
  f("anim", &Character::anim);
  f("flag", &Character::flag);
  f("deathFx", &Character::deathFx);
  f("appearFX", &Character::appearFX);
  f("ejectionFX", &Character::ejectionFX);
  f("fireFx", &Character::fireFx);
  f("swerve", &Character::swerve);
  f("bridgeCreator", &Character::bridgeCreator);
  f("obstacleOvercomer", &Character::obstacleOvercomer);
  f("rankCrown", &Character::rankCrown);
  f("renderer", &Character::renderer);
  f("endRotationSpeed", &Character::endRotationSpeed);
  f("nameText", &Character::nameText);
  f("canBeEjected", &Character::canBeEjected);
  f("ejectionForce", &Character::ejectionForce);
  f("WinHandler", &Character::WinHandler);
  f("headRenderer", &Character::headRenderer);
}

void Character::Awake() {
  if (!WinHandler) return;
  // The listener tests its reference before use, because the event may fire when the runner is
  // already gone.
  engine::Ref<Character> self(this);
  WinHandler->onReachEnd.AddListener([self] {
    if (self) self->OnReachEnd();
  });
}

void Character::SetColor(const engine::Color& c) {
  color = c;
  if (bridgeCreator) bridgeCreator->SetColor(c);
  if (renderer) {
    // The body and the parts below it (head) wear the runner's colour.
    for (auto* r : renderer->gameObject().GetComponentsInChildren<engine::Renderer>(true)) {
      r->material().SetColor(c);
    }
  }
}

void Character::SetName(const std::string& n) {
  characterName = n;
  gameObject().SetName(n);
}

engine::Sprite* Character::Flag() const { return flagSprite.Get(); }

PlayerSkinDef* Character::Skin() const { return skin.Get(); }

void Character::SetFlag(engine::Sprite* sprite) {
  flagSprite = sprite;
  if (flag) flag->SetActive(sprite != nullptr);
}

namespace {
// Puts `mesh` on `r` with one material per sub-mesh: slot 0 (the runner's colour) stays,
// the others are the skin's part materials.
void Dress(engine::Renderer& r, engine::Mesh& mesh, const PlayerSkinDef& skin) {
  // A skinned renderer holds its mesh itself, a plain one gets it from a mesh filter beside it.
  // With neither, the materials stay untouched as well.
  if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(&r)) {
    skinned->sharedMesh = &mesh;
  } else if (auto* filter = r.gameObject().GetComponent<engine::MeshFilter>()) {
    filter->sharedMesh = &mesh;
  } else {
    return;
  }
  // Extra slots would draw the last sub-mesh again: exactly one per sub-mesh.
  const std::size_t slots = std::min(static_cast<std::size_t>(std::max(mesh.subMeshCount(), 1)),
                                     skin.partMaterials.size() + 1);
  // Resizing keeps slot 0 and with it the runner's colour. Three sub-meshes with one part material
  // give min(3, 2) = 2 slots; one sub-mesh with four part materials gives 1.
  r.sharedMaterials.resize(std::max<std::size_t>(slots, 1));
  for (std::size_t i = 1; i < r.sharedMaterials.size(); ++i) {
    r.sharedMaterials[i] = skin.partMaterials[i - 1];
  }
}
}  // namespace

void Character::SetSkin(PlayerSkinDef* newSkin) {
  // No skin means no change: the runner goes on wearing what it has.
  if (newSkin == nullptr) return;
  skin = newSkin;
  if (renderer && newSkin->mesh) Dress(*renderer, *newSkin->mesh, *newSkin);
  if (headRenderer && newSkin->headMesh) Dress(*headRenderer, *newSkin->headMesh, *newSkin);
}

int32_t Character::StealInventory() {
  if (!bridgeCreator || !bridgeCreator->inventory) return 0;
  // The count has to be read before the stack is cleared, as it is what the thief receives.
  const int32_t count = bridgeCreator->inventory->GetPlateformCount();
  bridgeCreator->inventory->Clear();
  return count;
}

bool Character::Eject(engine::Transform& ejecter, int32_t& stolen) {
  stolen = 0;
  // A runner that has won, is protected or is already dead is refused with stolen left at 0, so a
  // second contact cannot rob or kill it again.
  if ((WinHandler && WinHandler->Won) || !canBeEjected || dead) return false;
  const CoreDef* def = GetCoreDef();
  // Stealing comes before ThrowAll, so the planks either go to the ejecter or fly off, not both.
  if (def != nullptr && def->GetPlayerDef().stealOnEject) stolen = StealInventory();
  Die();
  if (bridgeCreator && bridgeCreator->inventory) bridgeCreator->inventory->ThrowAll();
  const engine::Vector3 f = ejecter.forward();
  if (bridgeCreator && bridgeCreator->body) {
    // The direction is not normalised. For a level ejecter it points 45 degrees upwards with
    // length 1.41, so a force of 5 gives an impulse of about 7.07.
    bridgeCreator->body->AddForce(engine::Vector3(f.x, 1.0f, f.z) * ejectionForce,
                                  engine::ForceMode::Impulse);
  }
  if (ejectionFX) ejectionFX->PlayParticles();
  return true;
}

void Character::ToggleFire(bool on) {
  // Repeated calls with the same state end here, so UpdateFire can call this each step without
  // restarting the particles.
  if (on == onFire) return;
  onFire = on;
  if (!fireFx) return;
  if (on) {
    fireFx->PlayParticles();
  } else {
    fireFx->StopParticles();
  }
}

void Character::UpdateFire(float dt) {
  // A winner walks to its spot through the others: it burns no longer and knocks nobody out.
  if (WinHandler && WinHandler->Won) ToggleFire(false);
  // A dead runner has already been put out by Die, so nothing is left to do for it here.
  if (dead || (WinHandler && WinHandler->Won) || !swerve || !bridgeCreator) return;
  const CoreDef* def = GetCoreDef();
  if (def == nullptr) return;
  const PlayerDef& p = def->GetPlayerDef();
  float& ratio = swerve->FireSpeedRatio;
  // Measured before the branches, on a bridge or off it, so that the stored position is one step
  // old when the runner next reaches a bridge.
  const bool running = Running(dt);
  float threshold = 0.0f;
  bool burns = false;
  if (bridgeCreator->OnBridge()) {
    const bool justDropped = engine::Time::time() - bridgeCreator->lastDropTime < 0.5f;
    const float rate = justDropped ? p.dropBridgeAcceleration : p.onBridgeAcceleration;
    // It is running fast that sets a runner alight: one held up on a bridge (a jam at the far
    // bank) does not heat up while it stands there.
    if (running) ratio = std::min(p.onBridgeMaxSpeedRatio, ratio + rate * dt);
    threshold = p.fireStartAtSpeedRatio;
    burns = ratio > threshold;
  } else {
    const float rate =
        onFire ? p.notOnBridgeOnFireDeceleration : p.notOnBridgeNotOnFireDeceleration;
    // The rate is added, so the two deceleration values have to be negative for the runner to
    // cool. From 1.4 a rate of -0.5 leads to 1.39 after 0.02 s, and 1 is the floor.
    ratio = std::max(1.0f, ratio + rate * dt);
    threshold = p.fireStopAtSpeedRatio;
    // Off a bridge the fire only dies down: the lower stop ratio keeps a burning runner
    // alight a while, it never sets alight one that left a bridge below the start ratio.
    burns = onFire && ratio > threshold;
  }
  ToggleFire(burns);
}

void Character::FixedUpdate() {
  const float dt = engine::Time::deltaTime();
  UpdateFire(dt);
  // UpdateHold keeps a last position of its own, because UpdateFire can return before Running has
  // refreshed the other one.
  UpdateHold(dt);
}

namespace {
// Held in the air this long, a runner lets go of what holds it, for this long.
constexpr float kHeldInAirFor = 0.25f;
constexpr float kLetGoFor = 0.4f;
}  // namespace

// In the air the drive still pushes the runner along its heading. Pressed square into a face
// below its top (a bank it hopped short of, a pillar), friction on the face then holds it up
// for good: it neither falls nor lands. A runner in the air that covers less than a tenth of
// what its speed asks, and neither rises nor falls, lets go and drops clear: it lands on what
// lies below, climbs out if a top is within reach, or falls into the water.
void Character::UpdateHold(float dt) {
  const engine::Vector3 p = transform().position();
  const engine::Vector3 moved = p - lastHoldPosition;
  // Stored ahead of the early return, so the first step in the air is compared with the step
  // before it and not with some older place.
  lastHoldPosition = p;
  const bool airborne = !dead && bridgeCreator && bridgeCreator->IsActive && bridgeCreator->inJump;
  // While a release is still running the timer stays at zero, which keeps one release from
  // starting another.
  if (!airborne || !swerve || !swerve->body || !swerve->CanRun || swerve->LettingGo() ||
      dt <= 0.0f) {
    heldInAir = 0.0f;
    return;
  }
  const float asked = swerve->CurrentSpeed() * dt;
  const float vy = swerve->body->velocity().y;
  // Squares are compared, so 0.01 stands for a tenth of the distance: at speed 10 and 0.02 s a
  // runner is asked for 0.2 and counts as held below 0.02. At the top of a free hop the vertical
  // speed is small too, but the runner still covers ground and is not taken for held.
  const bool held = asked > 0.0f && moved.x * moved.x + moved.z * moved.z < 0.01f * asked * asked &&
                    std::abs(vy) < 0.5f;
  // The time must be unbroken, one free step starts it again. With steps of 0.02 s the release
  // comes on the 13th, at 0.26 s.
  heldInAir = held ? heldInAir + dt : 0.0f;
  if (heldInAir < kHeldInAirFor) return;
  heldInAir = 0.0f;
  swerve->LetGo(kLetGoFor);
}

bool Character::Running(float dt) {
  const engine::Vector3 p = transform().position();
  const engine::Vector3 moved = p - lastStepPosition;
  // Asking also moves the reference point, so this may be called once a step; a second call would
  // see no movement and answer false.
  lastStepPosition = p;
  if (!swerve || !swerve->CanRun || dt <= 0.0f) return false;
  const float asked = swerve->CurrentSpeed() * dt;
  // Half the distance its steering drives it, or more, since the last step.
  return asked > 0.0f && moved.x * moved.x + moved.z * moved.z >= 0.25f * asked * asked;
}

void Character::UpdateAnimation() {
  if (!anim) return;
  // Set every frame: by id, hashed once.
  static const int kY = engine::Animator::StringToHash("y");
  static const int kRunningSpeed = engine::Animator::StringToHash("RunningSpeed");
  static const int kHasPlanks = engine::Animator::StringToHash("HasPlanks");
  static const int kInJump = engine::Animator::StringToHash("InJump");
  static const int kLastDropDelay = engine::Animator::StringToHash("LastDropDelay");
  engine::Animator& a = *anim;
  a.SetFloat(kY, transform().position().y);
  // A runner that is stopped or not yet allowed to run reports speed 0 to the animator, whatever
  // speed its steering holds.
  const bool running = swerve && swerve->IsMoving() && swerve->CanRun;
  a.SetFloat(kRunningSpeed, running ? swerve->CurrentSpeed() : 0.0f);
  if (bridgeCreator) {
    a.SetBool(kHasPlanks,
              bridgeCreator->inventory && bridgeCreator->inventory->GetPlateformCount() > 0);
    a.SetBool(kInJump, bridgeCreator->inJump);
    a.SetFloat(kLastDropDelay, engine::Time::time() - bridgeCreator->lastDropTime);
  }
}

void Character::UpdateFinal(float dt) {
  // The run-out exists between entering the win zone and the win, and just for runners with
  // finalMomentum.
  if (!WinHandler || WinHandler->Won || !finalMomentum || !WinHandler->WinZone) return;
  if (swerve) {
    const CoreDef* def = GetCoreDef();
    if (def != nullptr) {
      // The inner max keeps the upper bound from falling below 1, since std::clamp needs its
      // bounds in order.
      swerve->SpeedRatio = std::clamp(swerve->SpeedRatio + def->finalMoment.playerAccelRatio * dt,
                                      1.0f, std::max(1.0f, def->finalMoment.playerMaxSpeedRatio));
    }
  }
  const bool empty = !bridgeCreator || !bridgeCreator->inventory ||
                     bridgeCreator->inventory->GetPlateformCount() == 0;
  const bool best = WinHandler->LastMultiplier && WinHandler->LastMultiplier->Def &&
                    WinHandler->LastMultiplier->Def->best;
  // With planks left the run goes on, unless the runner has reached the best tile.
  if (!empty && !best) return;
  const bool jumping = bridgeCreator && bridgeCreator->inJump;
  const bool climbing = obstacleOvercomer && obstacleOvercomer->isOvercoming();
  // The best tile ends the run as soon as the runner is on its feet. Otherwise, being out of
  // planks is not enough: the runner must hop off an edge, which sets isInFinalJump, and the run
  // ends when it lands. If it meets a death trigger during that hop, OnTriggerEnter ends the run
  // instead.
  if (best && !jumping && !climbing) {
    EndFinal();
  } else if (jumping && !isInFinalJump) {
    isInFinalJump = true;
  } else if (!jumping && isInFinalJump && !climbing) {
    EndFinal();
  }
}

void Character::EndFinal() {
  // UpdateFinal and two kinds of trigger can lead here, so a call after the win must do nothing.
  if (!WinHandler || WinHandler->Won) return;
  engine::Transform* target = endPos.Get();
  if (WinMultiplier* tile = WinHandler->LastMultiplier.Get()) {
    // The multiplier applies to the rank's coins before DidWin adds the planks left. With 50
    // coins, a multiplier of 3 and 4 planks the total is 50 x 3 + 4 = 154.
    if (tile->Def) WonCurrencies *= tile->Def->mult;
    // The tile's own spot takes precedence over the place ConfirmWin stored, which serves when no
    // tile was reached or the tile has none.
    if (tile->playerFinalPos) target = tile->playerFinalPos.Get();
  }
  if (target != nullptr) MoveToTarget(*target);
  DidWin();
}

void Character::Hide() {
  if (nameText) nameText->SetActive(false);
  if (ejectionFX) ejectionFX->StopParticles();
}

void Character::Setup(engine::Transform* builtPlatformsContainer) {
  if (swerve) swerve->Setup();
  if (bridgeCreator) {
    bridgeCreator->SetEnabled(false);
    bridgeCreator->Setup(builtPlatformsContainer);
  }
}

void Character::Go() {
  if (bridgeCreator) bridgeCreator->SetEnabled(true);
}

bool Character::ShouldStartFinalMomentum() const {
  // Decided once, as the runner crosses the line: the rank may change a frame later, and the
  // tiles (generated at the finish) and the run-out (at the confirmed win) must agree.
  if (finalMomentumAtFinish) return *finalMomentumAtFinish;
  // With this feature on, the run-out is kept for the runner ranked first.
  if (ABFeaturesController::IsActive(ABFeatures::FEAT_FINAL_MOMENTUM_1ST_ONLY)) {
    return finalMomentum && Rank->Rank == 1;
  }
  return finalMomentum;
}

void Character::OnReachEnd() {
  // An old decision has to go first, as ShouldStartFinalMomentum would return it instead of
  // deciding anew.
  finalMomentumAtFinish.reset();
  finalMomentumAtFinish = ShouldStartFinalMomentum();
  // Finish is called after the decision, which therefore rests on the rank held at the crossing.
  Rank->Finish(engine::Time::time());
  if (WinHandler) WinHandler->PendingWin = true;
}

void Character::ConfirmWin(engine::Transform& endPosition) {
  endPos = &endPosition;
  if (WinHandler) WinHandler->PendingWin = false;
  // This sets the coins and does not add to them, so it has to run before the multiplier and the
  // plank bonus.
  if (const CoreDef* def = GetCoreDef()) WonCurrencies = def->GetRankSpec(Rank->Rank).coins;
  if (ShouldStartFinalMomentum()) return;  // the run-out decides the end
  DidWin();
  MoveToTarget(endPosition);
}

void Character::DidWin() {
  if (bridgeCreator && bridgeCreator->inventory) {
    // Each plank still carried is worth one coin, with or without a run-out, since both endings
    // pass through here.
    WonCurrencies += bridgeCreator->inventory->GetPlateformCount();
  }
  if (swerve) swerve->Stop(true);
  // From here the walk moves the transform itself; an active bridge creator would go on laying
  // planks and holding the height.
  if (bridgeCreator) bridgeCreator->IsActive = false;
  if (WinHandler) WinHandler->DidWin();
}

void Character::MoveToTarget(engine::Transform& targetPos) {
  // The target is passed as a reference that can be tested, because it may disappear while the
  // routine waits between frames.
  StartRoutine(MoveToTargetRoutine(engine::Ref<engine::Transform>(&targetPos)));
}

engine::Routine Character::MoveToTargetRoutine(engine::Ref<engine::Transform> target) {
  onMoveToEnd.Invoke();
  // The name stays visible for the first three ranks.
  if (nameText) nameText->SetActive(Rank->Rank < 4);
  auto distanceXZ = [](const engine::Vector3& origin, const engine::Vector3& to) {
    // The start point takes the target's height, so arrival is judged on the flat although the
    // walk below also changes height.
    return glm::distance(engine::Vector3(origin.x, to.y, origin.z), to);
  };
  while (target && distanceXZ(transform().position(), target->position()) >= 0.01f) {
    co_await engine::EndOfFrame();
    // The target has to be tested again after the wait, before it is used.
    if (!target) co_return;
    if (swerve) swerve->Stop(true);
    const float speed = swerve ? swerve->BaseForwardSpeed() * swerve->SpeedRatio : 0.0f;
    if (anim) anim->SetFloat("RunningSpeed", speed);
    const engine::Vector3 to = target->position() - transform().position();
    // Standing exactly on the target leaves no direction to look in, so the turn is skipped.
    if (glm::dot(to, to) > 0.0f) transform().SetRotation(engine::Quat::LookRotation(to));
    transform().SetPosition(engine::Vec3::MoveTowards(transform().position(), target->position(),
                                                      speed * engine::Time::deltaTime()));
  }
  if (!target) co_return;
  if (anim) {
    anim->SetFloat("RunningSpeed", 0.0f);
    anim->SetFloat("Rank", static_cast<float>(Rank->Rank));
    anim->SetTrigger("Win");
  }
  if (bridgeCreator && bridgeCreator->inventory) bridgeCreator->inventory->ThrowAll();
  const engine::Quaternion finalRotation = target->rotation();
  // The loop ends at an angle of exactly zero, so endRotationSpeed has to be positive. At 180
  // degrees a second, a half turn takes one second.
  while (engine::Quat::Angle(transform().rotation(), finalRotation) > 0.0f) {
    transform().SetRotation(engine::Quat::RotateTowards(
        transform().rotation(), finalRotation, endRotationSpeed * engine::Time::deltaTime()));
    co_await engine::EndOfFrame();
  }
}

void Character::ShowBody(bool show) {
  if (!renderer) return;
  for (auto* r : renderer->gameObject().GetComponentsInChildren<engine::Renderer>(true)) {
    // Switching renderers and not game objects lets the runner's behaviours go on working while it
    // is unseen.
    r->SetEnabled(show);
  }
}

void Character::DelayShow(float delay) {
  // Update compares the clock with this time and shows the body, the name and the appear effect
  // together.
  showTime = engine::Time::time() + delay;
  ShowBody(false);
  if (nameText) nameText->SetActive(false);
  visible = false;
}

void Character::Die() {
  // A runner can be hit again while it lies dead; the rank and the listeners must hear of one
  // death once.
  if (dead) return;
  if (WinHandler) WinHandler->SetEnabled(false);
  if (bridgeCreator) bridgeCreator->IsActive = false;
  if (swerve) swerve->Stop(false);
  if (anim) anim->SetTrigger("Die");
  dead = true;
  // UpdateFire leaves dead runners alone, so the fire has to be put out here.
  ToggleFire(false);
  Rank->Die(engine::Time::time());
  // Listeners run last and find the runner already marked dead, with its rank told.
  onDie.Invoke();
}

void Character::Respawn() {
  if (WinHandler) WinHandler->SetEnabled(true);
  if (bridgeCreator) bridgeCreator->IsActive = true;
  if (anim) anim->SetTrigger("Respawn");
  onRespawn.Invoke();
  ToggleFire(false);
  dead = false;
  Rank->Respawn();
  if (bridgeCreator) {
    const engine::Vector3 direction = bridgeCreator->LastValidDirection();
    // A zero direction cannot be turned into a rotation, so the runner then faces along +z, the
    // course's direction.
    const engine::Quaternion facing = engine::Quat::LookRotation(
        glm::dot(direction, direction) > 0.0f ? direction : engine::Vector3(0, 0, 1));
    if (swerve && swerve->body) {
      // The body is placed directly where there is one, and its velocity is cleared so that the
      // fall or the ejection push does not carry on after the respawn.
      swerve->body->SetPosition(bridgeCreator->LastValidPos());
      swerve->body->SetRotation(facing);
      swerve->body->SetVelocity(engine::Vector3(0.0f));
    } else {
      transform().SetPositionAndRotation(bridgeCreator->LastValidPos(), facing);
    }
    // These planks go through AddPlatforms and are scaled by pickupRatio as well: 3 planks at
    // ratio 1.5 become floor(4.5) = 4 for an empty stack.
    if (const CoreDef* def = GetCoreDef()) bridgeCreator->AddPlatforms(def->respawnPlateformsCount);
  }
}

void Character::Update() {
  // After the win the walking routine sets RunningSpeed itself, and UpdateAnimation would
  // overwrite it with 0 each frame because the steering is stopped.
  if (WinHandler && !WinHandler->Won) {
    UpdateAnimation();
    if (rankCrown) rankCrown->SetActive(swerve && swerve->CanRun && Rank->Rank == 1);
  }
  if (!visible && showTime < engine::Time::time()) {
    ShowBody(true);
    if (nameText) nameText->SetActive(true);
    visible = true;
    FX::TryPlayInstance(appearFX.Get(), &transform(), transform().parent());
  }
  UpdateFinal(engine::Time::deltaTime());
}

void Character::OnTriggerEnter(engine::Collider& other) {
  // A runner in the middle of climbing an obstacle may brush a death trigger without dying.
  if (other.gameObject().GetComponent<DeathTrigger>() != nullptr &&
      !(obstacleOvercomer && obstacleOvercomer->isOvercoming())) {
    // Falling into the water on the last hop of a run-out is its normal end and pays out as a win,
    // not a death.
    if (isInFinalJump) {
      EndFinal();
    } else {
      Die();
      Hide();
      if (FX* splash = FX::TryPlayInstance(deathFx.Get(), &transform(), transform().parent())) {
        engine::Transform& t = splash->transform();
        t.SetPosition(t.position() + engine::Vector3(0.0f, 0.5f, 0.0f));
      }
    }
  }
  // Past the last tile: the run-out ends here rather than out over the sea.
  if (finalMomentum && WinHandler && WinHandler->WinZone && !WinHandler->Won &&
      other.gameObject().GetComponentInParent<RunOutEnd>() != nullptr) {
    EndFinal();
  }
  // Die has put the fire out by now, so a runner that has just fallen into the water knocks nobody
  // out in the same call.
  if (onFire && !(WinHandler && WinHandler->Won)) {
    auto* victim = other.gameObject().GetComponentInParent<Character>();
    // The collider may belong to the runner itself, which must not eject itself.
    if (victim == nullptr || victim == this) return;
    int32_t stolen = 0;
    if (victim->Eject(transform(), stolen)) {
      onKillOpponent.Invoke(*victim);
      // Stolen planks also pass through AddPlatforms, so the thief's pickupRatio decides how many
      // it really gains.
      if (stolen > 0 && bridgeCreator) bridgeCreator->AddPlatforms(stolen);
    }
  }
}

}  // namespace game
