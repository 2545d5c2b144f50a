#pragma once
// UIShopScene: the shop's small 3D stage, away from the course: the player's runner wearing
// the worn skin on a stand that turns, seen by a camera of its own that draws into a texture
// the shop screen shows. The stage lives on a layer of its own (the course's camera leaves it
// out) and has its own light (which lights only that layer). It is active only while the shop
// is shown.
//
// The preview runner is the round's player template, dressed and coloured like the player's
// runner, but it is decoration: its rigid bodies and colliders are switched off before it
// wakes, so it can neither fall nor set off a trigger, and it never runs.
//
//   stage.CreateCurrentPlayer(app.PlayerSkinController().GetCurrent());
//   stage.PlayGachaCompleteFx();

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Camera;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class AppController;
class CoreDef;
class Player;
class PlayerSkinDef;

class UIShopScene : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Transform> playerContainer;
  engine::Ref<engine::Animator> anim;  // the stand: bool "Rotate", trigger "Reset"
  engine::Ref<engine::ParticleSystem> gachaCompleteFx;
  engine::Ref<AppController> appController;
  engine::Ref<CoreDef> coreDef;  // the player template and colour
  // The stage's layer: the preview runner is moved onto it.
  int layer = 0;
  engine::Ref<Player> currentPlayer;

  void Setup(AppController& app);
  void PreviewCurrent();
  void CreateCurrentPlayer(PlayerSkinDef* playerSkin);
  void PlayGachaCompleteFx();

  void OnEnable() override;

  static void Reflect(engine::Fields<UIShopScene>& f);
};

}  // namespace game
