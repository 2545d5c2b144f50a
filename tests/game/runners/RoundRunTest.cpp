// Plank spawners in a real round's section.

#include "engine/core/Time.h"
#include "game/round/WinHandler.h"
#include "game/round/WinZone.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/Platform.h"
#include "game/runners/PlatformInventory.h"
#include "game/runners/PlatformPickup.h"
#include "game/runners/PlatformSpawner.h"
#include "game/runners/SwerveRotate.h"
#include "tests/game/round/RoundTestFixture.h"

namespace sbtest {
namespace {

class RoundRunTest : public RoundTest {
 protected:
  // Ground, four rows of pickups across the whole width, a gap of `gap` units, ground.
  // Never run in reverse: the pickups lie before the water.
  void GapSection(float gap) {
    game::CoursePiece planks = Piece("planks", 1.0f, 8.0f);
    planks.count = 8;
    planks.rows = 8;
    AddSection("Gap", 1, 15.0f + gap,
               {Piece("ground", 0.0f, 9.0f), planks, Piece("water", 9.0f, 9.0f + gap),
                Piece("ground", 9.0f + gap, 15.0f + gap)})
        .allowMirrorZ = false;
  }
  std::string State() const {
    const game::GameStateType* s = core->GameStateMachine.CurrentState();
    if (s == &core->GS_STARTED) return "started";
    if (s == &core->GS_WON) return "won";
    if (s == &core->GS_GAME_OVER) return "over";
    return "other";
  }
};

TEST_F(RoundRunTest, SpawnersBringAPlankBackAfterTheDelayAndNeverTwo) {
  GapSection(1.5f);
  coreDef->respawnPickupDelay = 0.5f;
  game::CoreController& c = BuildScene();
  c.Warmup(0, "Ada", 0);
  auto spawners = c.CurrentSection()->gameObject().GetComponentsInChildren<game::PlatformSpawner>();
  ASSERT_EQ(spawners.size(), 64u);
  game::PlatformSpawner& s = *spawners[0];
  auto pickupsUnder = [&] {
    return s.gameObject().GetComponentsInChildren<game::PlatformPickup>().size();
  };
  ASSERT_TRUE(s.currentPickup);
  EXPECT_EQ(pickupsUnder(), 1u);
  EXPECT_FALSE(s.tickEnabled()) << "nothing to do while its pickup lies there";
  s.currentPickup->WasPickedUp();
  const float takenAt = engine::Time::time();
  EXPECT_FALSE(s.currentPickup);
  EXPECT_TRUE(s.tickEnabled());
  Step();
  EXPECT_EQ(pickupsUnder(), 0u);
  while (engine::Time::time() - takenAt <= 0.5f) {
    EXPECT_FALSE(s.currentPickup) << "back too early at " << engine::Time::time() - takenAt;
    Step();
  }
  Step();
  ASSERT_TRUE(s.currentPickup);
  EXPECT_FALSE(s.tickEnabled());
  Step(120);
  EXPECT_EQ(pickupsUnder(), 1u) << "one pickup at a time";

  // A pickup that goes without being taken wakes its spawner too, which brings one back.
  engine::Destroy(s.currentPickup->gameObject());
  Step();
  EXPECT_FALSE(s.currentPickup);
  Step();
  ASSERT_TRUE(s.currentPickup);
  EXPECT_EQ(pickupsUnder(), 1u);
  EXPECT_FALSE(s.tickEnabled());
}

// Every runner stands still but the player, which runs straight ahead from its start slot: it
// picks up the planks of its lane, bridges the water with them and finishes. The player takes
// the slot after the last AI, so the AI count moves it across the start line.
TEST_F(RoundRunTest, ARunnerDrivenStraightAheadPicksUpBridgesAndFinishes) {
  GapSection(3.0f);
  coreDef->respawnPickupDelay = 30.0f;  // each plank once
  game::CoreController& c = BuildScene();
  for (int32_t aiCount : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(aiCount);
    coreDef->ai.aiCount = aiCount;
    c.Warmup(0, "Ada", 0);
    c.StartCounter();
    c.Go();
    for (const auto& ai : c.AIs()) ai->StopRunning(), ai->character->swerve->CanRun = false;
    game::Character& player = *c.CurrentPlayer()->character;
    const float startX = player.transform().position().x;
    int most = 0;
    float drift = 0.0f;
    for (int i = 0; i < 600 && State() == "started"; ++i) {
      Step();
      most = std::max(most, player.bridgeCreator->inventory->GetPlateformCount());
      if (!player.WinHandler->WinZone) {
        drift = std::max(drift, std::abs(player.transform().position().x - startX));
      }
    }
    EXPECT_EQ(State(), "won") << "from x = " << startX << ", most planks carried " << most;
    EXPECT_GE(most, 6) << "a 3-unit gap takes 6 planks";
    EXPECT_LT(drift, 0.25f) << "ran straight";
    EXPECT_LT(player.bridgeCreator->inventory->GetPlateformCount(), most) << "laid some";
    for (const auto& ai : c.AIs())
      EXPECT_EQ(ai->character->bridgeCreator->inventory->GetPlateformCount(), 0);
  }
}

}  // namespace
}  // namespace sbtest
