#include "game/runners/Player.h"

#include "engine/core/Reflection.h"
#include "engine/platform/Screen.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/SwerveRotate.h"

namespace game {

void Player::Reflect(engine::Fields<Player>& f) {
  f.Inherit<CoreBehaviour>();
  f("character", &Player::character);
  f("youArrow", &Player::youArrow);
  f("hideYouDelay", &Player::hideYouDelay);
}

void Player::Awake() {
  if (!character) return;
  engine::Ref<Player> self(this);
  character->onMoveToEnd.AddListener([self] {
    if (self) self->OnMoveToEnd();
  });
}

void Player::OnMoveToEnd() {
  if (youArrow) youArrow->SetActive(true);
}

void Player::InputDown(const engine::Vector3& screenPosition) { lastPos = screenPosition; }

void Player::InputMove(const engine::Vector3& screenPosition) {
  const CoreDef* def = GetCoreDef();
  const float height = static_cast<float>(engine::Screen::height());
  if (def != nullptr && height > 0.0f && character && character->swerve) {
    const float angle =
        (screenPosition.x - lastPos.x) / height * 360.0f * def->GetPlayerDef().rotationSensibility;
    character->swerve->Rotate(angle);
  }
  lastPos = screenPosition;
}

void Player::InputUp() {
  if (character && character->swerve) character->swerve->Rotate(0.0f);
}

void Player::InputCancel() { InputUp(); }

void Player::StartRunning() {
  if (!character) return;
  if (character->swerve) {
    character->swerve->CanRun = true;
    character->swerve->Rotate(0.0f);
  }
  if (character->bridgeCreator) character->bridgeCreator->IsActive = true;
  StartRoutine(HideYou());
}

void Player::Preview() {
  if (character) character->Setup(nullptr);
  if (youArrow) youArrow->SetActive(false);
}

engine::Routine Player::HideYou() {
  co_await engine::Seconds(hideYouDelay);
  if (youArrow) youArrow->SetActive(false);
}

}  // namespace game
