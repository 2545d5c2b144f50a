/*
 * Builds the runner shown on the shop's stage from the round's own player prefab, with its physics
 * disabled. PreviewCurrent empties the container and starts again with the worn skin, while
 * CreateCurrentPlayer replaces just the runner it made before, which is the path a selection
 * takes. Both need Setup to have supplied the application controller first, either here or in the
 * UIShop that calls them.
 */
#include "game/ui/UIShopScene.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Types.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/meta/AppController.h"
#include "game/meta/PlayerSkinController.h"
#include "game/round/CoreDef.h"
#include "game/runners/Character.h"
#include "game/runners/Player.h"

namespace game {

void UIShopScene::Reflect(engine::Fields<UIShopScene>& f) {
  f("cam", &UIShopScene::cam);
  f("playerContainer", &UIShopScene::playerContainer);
  f("anim", &UIShopScene::anim);
  f("gachaCompleteFx", &UIShopScene::gachaCompleteFx);
  f("appController", &UIShopScene::appController);
  f("coreDef", &UIShopScene::coreDef);
  f("layer", &UIShopScene::layer);
}

void UIShopScene::Setup(AppController& app) { appController = &app; }

void UIShopScene::OnEnable() {
  // Set on each enabling, because UIShop switches the stage's object off and on with every visit.
  if (anim) anim->SetBool("Rotate", true);
}

void UIShopScene::PreviewCurrent() {
  if (playerContainer) {
    // The children are copied into a list first, so that removing them can't disturb the
    // collection being walked.
    std::vector<engine::Ref<engine::GameObject>> old;
    for (engine::Transform* child : playerContainer->children()) old.emplace_back(&child->gameObject());
    for (auto& go : old) {
      if (!go) continue;
      go->SetActive(false);  // gone from this frame's picture already
      engine::Destroy(*go);
    }
  }
  // Cleared because the loop above has dealt with the container's runner; CreateCurrentPlayer
  // would otherwise try to destroy it a second time.
  currentPlayer = nullptr;
  if (appController) CreateCurrentPlayer(appController->PlayerSkinController().GetCurrent());
}

// The former runner goes before the checks, so a missing coreDef, container or prefab leaves the
// stage empty rather than showing an outdated skin.
void UIShopScene::CreateCurrentPlayer(PlayerSkinDef* playerSkin) {
  if (currentPlayer) {
    currentPlayer->gameObject().SetActive(false);
    engine::Destroy(currentPlayer->gameObject());
  }
  currentPlayer = nullptr;
  if (!coreDef || !playerContainer) return;
  const PlayerDef& tuning = coreDef->GetPlayerDef();
  if (!tuning.prefab) return;
  // Made under a switched-off container: its bodies and colliders are off before anything of
  // it wakes, so it never joins the physics world.
  engine::GameObject& holder = playerContainer->gameObject();
  // The container's own state is remembered, so one that was off before the call is still off
  // after it.
  const bool wasActive = holder.activeSelf();
  holder.SetActive(false);
  Player& player = engine::Instantiate(*tuning.prefab, playerContainer.Get());
  player.transform().SetLocalPosition(engine::Vector3(0.0f));
  player.transform().SetLocalRotation(engine::QuaternionIdentity());
  for (engine::Rigidbody* body : player.gameObject().GetComponentsInChildren<engine::Rigidbody>(true))
    body->SetEnabled(false);
  for (engine::Collider* collider : player.gameObject().GetComponentsInChildren<engine::Collider>(true))
    collider->SetEnabled(false);
  // The layer is set on every transform below the runner, since setting it on the root object
  // alone is not relied on to reach the children.
  for (engine::Transform* t : player.gameObject().GetComponentsInChildren<engine::Transform>(true))
    t->gameObject().SetLayer(layer);
  // Must stay below the loops that disable bodies and colliders: switching the container on
  // earlier would wake the runner with them still enabled.
  holder.SetActive(wasActive);
  currentPlayer = &player;
  if (player.character) {
    player.character->SetSkin(playerSkin);
    player.character->SetColor(coreDef->playerColor);
  }
  player.Preview();
  // Everything the runner hides or shows on its own (label, marker) stays on the stage layer.
  if (player.character && player.character->nameText) player.character->nameText->SetActive(false);
  // Fired once for each new runner, after it is dressed and in its preview state.
  if (anim) anim->SetTrigger("Reset");
}

void UIShopScene::PlayGachaCompleteFx() {
  if (gachaCompleteFx) gachaCompleteFx->Play();
}

}  // namespace game
