#pragma once
// Character: what every runner (the player's and the AIs') shares: its ranking record, name,
// colour, appearance after a delay, death and respawn, and the finish (confirming the win and
// walking to the finishing spot). Sits on the runner's root next to SwerveRotate,
// BridgeCreator (with its PlatformInventory), ObstacleOvercomer and WinHandler; Player or AI
// drives it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "game/round/CoreBehaviour.h"
#include "game/round/RankData.h"

namespace engine {
class Animator;
class ParticleSystem;
class Renderer;
class Sprite;
class Mesh;
}  // namespace engine

namespace game {

class BridgeCreator;
class FX;
class ObstacleOvercomer;
class PlayerSkinDef;
class SwerveRotate;
class WinHandler;

class Character : public CoreBehaviour {
 public:
  // Authored.
  engine::Ref<engine::Animator> anim;  // the body's; parameters listed in Character.cpp
  engine::Ref<SwerveRotate> swerve;
  engine::Ref<BridgeCreator> bridgeCreator;
  engine::Ref<ObstacleOvercomer> obstacleOvercomer;
  engine::Ref<engine::GameObject> rankCrown;       // shown above the race leader
  engine::Ref<engine::Renderer> renderer;          // the body
  engine::Ref<engine::Renderer> headRenderer;      // the head, which a skin may reshape too
  float endRotationSpeed = 360.0f;                 // degrees/s at the finishing spot
  engine::Ref<engine::GameObject> nameText;        // the name label
  engine::Ref<engine::GameObject> flag;            // shown in the name label while it has one
  engine::Ref<FX> deathFx;     // template played where the runner dies
  engine::Ref<FX> appearFX;    // template played where a hidden runner appears
  engine::Ref<FX> ejectionFX;  // the runner's own: its particles play when knocked out
  engine::Ref<FX> fireFx;      // the runner's own: its particles play while on fire
  bool canBeEjected = true;
  float ejectionForce = 0.0f;
  engine::Ref<game::WinHandler> WinHandler;

  // Run-time.
  bool finalMomentum = false;  // the player's runner when the finish run-out applies
  std::shared_ptr<RankData> Rank = std::make_shared<RankData>();
  int32_t WonCurrencies = 0;
  engine::Event<> onDie;
  engine::Event<> onRespawn;
  engine::Event<> onMoveToEnd;
  engine::Event<Character&> onKillOpponent;

  bool Dead() const { return dead; }
  const engine::Color& Color() const { return color; }
  const std::string& Name() const { return characterName; }
  bool Visible() const { return visible; }
  bool OnFire() const { return onFire; }
  engine::Transform* EndPos() const { return endPos.Get(); }

  void SetColor(const engine::Color& c);
  void SetName(const std::string& n);
  // The flag shown in the name label (nullptr hides it).
  void SetFlag(engine::Sprite* sprite);
  engine::Sprite* Flag() const;
  // The body's and the head's shared meshes become the skin's (those it has), with the
  // skin's materials for their parts; nullptr keeps the look the runner has.
  void SetSkin(PlayerSkinDef* skin);
  PlayerSkinDef* Skin() const;
  // The number of carried planks; the stack is emptied (its planks are not thrown).
  int32_t StealInventory();
  // Knocks this runner out, pushed along the ejecter's forward direction. False, changing
  // nothing, when it has won, cannot be ejected or is dead; `stolen` is the planks taken.
  bool Eject(engine::Transform& ejecter, int32_t& stolen);
  bool IsInFinalJump() const { return isInFinalJump; }
  void EndFinal();
  // Registration in a round: steering set up, pickups off until Go, laid planks go under
  // builtPlatformsContainer (the section's container; the runner's parent when null).
  void Setup(engine::Transform* builtPlatformsContainer);
  void Go();
  bool ShouldStartFinalMomentum() const;
  void ConfirmWin(engine::Transform& endPosition);
  void DidWin();
  void MoveToTarget(engine::Transform& targetPos);
  // Hidden (body and label) until `delay` seconds of game time from now.
  void DelayShow(float delay);
  void Die();
  void Respawn();

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Lights or puts out the fire at once (effects included); UpdateFire calls it every step.
  void ToggleFire(bool on);

  static void Reflect(engine::Fields<Character>& f);

 private:
  void OnReachEnd();
  // The body renderer and the parts below it (the head).
  void ShowBody(bool show);
  void UpdateFire(float dt);
  // Moved at least half as far as its steering drove it since the last physics step.
  bool Running(float dt);
  void UpdateHold(float dt);
  void UpdateAnimation();
  void UpdateFinal(float dt);
  void Hide();
  engine::Routine MoveToTargetRoutine(engine::Ref<engine::Transform> target);

  bool dead = false;
  engine::Color color;
  std::string characterName = "Player";
  engine::Ref<engine::Transform> endPos;
  bool visible = true;
  float showTime = 0.0f;
  bool onFire = false;
  bool isInFinalJump = false;
  engine::Ref<engine::Sprite> flagSprite;
  engine::Ref<PlayerSkinDef> skin;
  engine::Vector3 lastStepPosition{0.0f};  // where the last fire update saw the runner
  engine::Vector3 lastHoldPosition{0.0f};  // where the last hold check saw the runner
  float heldInAir = 0.0f;                  // seconds held in place in the air
  // ShouldStartFinalMomentum's answer as the runner crossed the line; empty before.
  std::optional<bool> finalMomentumAtFinish;
};

}  // namespace game
