/*
 * Makes the runners' components known to the engine's reflection by name, and ties the
 * StopAnimator animation event to its handler. RegisterRunnerTypes may run more than once in a
 * process: the type registrations are repeated on each call, while the event registration sits in
 * the initialiser of a function-local static, which runs on the first call alone.
 */
#include "game/runners/RunnerTypes.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Reflection.h"
#include "game/runners/AI.h"
#include "game/runners/AnimatorStopper.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/CamController.h"
#include "game/runners/Character.h"
#include "game/runners/DeathTrigger.h"
#include "game/runners/DelayStartAnim.h"
#include "game/runners/Jumper.h"
#include "game/runners/LoosePlank.h"
#include "game/runners/MovingPlatforme.h"
#include "game/runners/ObstacleOvercomer.h"
#include "game/runners/Platform.h"
#include "game/runners/PlatformInInventory.h"
#include "game/runners/PlatformInventory.h"
#include "game/runners/PlatformPickup.h"
#include "game/runners/PlatformSpawner.h"
#include "game/runners/Player.h"
#include "game/runners/RunnerSounds.h"
#include "game/runners/SwerveRotate.h"

namespace game {

void RegisterRunnerTypes() {
  // Each string here spells its class name exactly. A new runner component needs its header
  // included above and its own entry in this list.
  engine::RegisterType<Character>("Character");
  engine::RegisterType<SwerveRotate>("SwerveRotate");
  engine::RegisterType<BridgeCreator>("BridgeCreator");
  engine::RegisterType<PlatformInventory>("PlatformInventory");
  engine::RegisterType<PlatformInInventory>("PlatformInInventory");
  engine::RegisterType<LoosePlank>("LoosePlank");
  engine::RegisterType<Platform>("Platform");
  engine::RegisterType<ObstacleOvercomer>("ObstacleOvercomer");
  engine::RegisterType<Player>("Player");
  engine::RegisterType<RunnerSounds>("RunnerSounds");
  engine::RegisterType<AI>("AI");
  engine::RegisterType<PlatformPickup>("PlatformPickup");
  engine::RegisterType<PlatformSpawner>("PlatformSpawner");
  engine::RegisterType<DeathTrigger>("DeathTrigger");
  engine::RegisterType<Jumper>("Jumper");
  engine::RegisterType<MovingPlatforme>("MovingPlatforme");
  engine::RegisterType<CamController>("CamController");
  engine::RegisterType<AnimatorStopper>("AnimatorStopper");
  engine::RegisterType<DelayStartAnim>("DelayStartAnim");
  // Event handlers add up with every registration; tests register the types once per test.
  static const bool eventsRegistered = [] {
    // Handlers for further animation events belong inside this initialiser too; placed outside it,
    // they would be added again by each call.
    engine::AnimationEvents::Register<AnimatorStopper>("StopAnimator",
                                                       &AnimatorStopper::StopAnimator);
    return true;
  }();
  (void)eventsRegistered;
}

}  // namespace game
