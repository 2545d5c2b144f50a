/*
 * Each Update compares the round's state with the previous frame's to catch the entry into the
 * started state, when the AI is attached if needed and set running. Once the runner has a WinZone
 * and has not won, the same Update overrides its heading every frame.
 */
#include "game/scene/PlayerAutopilot.h"

#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "game/round/CoreController.h"
#include "game/round/Section.h"
#include "game/round/StartZone.h"
#include "game/round/WinHandler.h"
#include "game/round/WinZone.h"
#include "game/runners/AI.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/Player.h"
#include "game/runners/SwerveRotate.h"

namespace game {

void PlayerAutopilot::Update() {
  if (!core) return;
  Player* player = core->CurrentPlayer();
  Section* section = core->CurrentSection();
  const bool started = core->GameStateMachine.CurrentState() == &core->GS_STARTED;
  if (player == nullptr || section == nullptr || !player->character) {
    wasStarted_ = started;
    return;
  }
  Character& c = *player->character;
  const engine::Vector3 finish = section->WinPosition;
  if (started && !wasStarted_) {
    // A revive with the same player reuses its AI, which avoids a second component and a second
    // onReachEnd listener.
    if (piloted_.Get() != player || !pilot_) {
      piloted_ = player;
      AI& ai = player->gameObject().AddComponent<AI>();
      ai.character = player->character;
      ai.Setup(finish);
      pilot_ = &ai;
      if (c.WinHandler) {
        engine::Ref<BridgeCreator> builder = c.bridgeCreator;
        c.WinHandler->onReachEnd.AddListener([builder] {
          if (builder) builder->IsActive = true;
        });
      }
    }
    pilot_->Prepare();
    pilot_->StartRunning();
  }
  wasStarted_ = started;
  // Past the line: down the run-out's middle, a few units ahead.
  if (!c.WinHandler || !c.WinHandler->WinZone || c.WinHandler->Won || !c.swerve ||
      !section->StartZone) {
    return;
  }
  const engine::Vector3 p = c.transform().position();
  // Courses may run either way along z: a finish at z 100 with the start at 0 gives 1, the reverse
  // gives -1.
  const float sign = finish.z >= section->StartZone->transform().position().z ? 1.0f : -1.0f;
  // With finish.x 2 and p.x 5 the aim is (-3, 0, 6), slanting back to the middle; the fixed z part
  // keeps it from being a zero vector.
  c.swerve->SetTargetRotation(
      engine::Quat::LookRotation(engine::Vector3(finish.x - p.x, 0.0f, 6.0f * sign)));
}

}  // namespace game
