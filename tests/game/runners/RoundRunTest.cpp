// Plank spawners in a real round's section.

#include "engine/core/Time.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/Platform.h"
#include "game/runners/PlatformPickup.h"
#include "game/runners/PlatformSpawner.h"
#include "game/runners/SwerveRotate.h"
#include "tests/game/round/RoundTestFixture.h"

namespace sbtest {
namespace {

class RoundRunTest : public RoundTest {
 protected:
  // Ground, four rows of pickups across the whole width, a gap of `gap` units, ground.
  void GapSection(float gap) {
    game::CoursePiece planks = Piece("planks", 1.0f, 8.0f);
    planks.count = 8;
    planks.rows = 8;
    AddSection("Gap", 1, 15.0f + gap,
               {Piece("ground", 0.0f, 9.0f), planks, Piece("water", 9.0f, 9.0f + gap),
                Piece("ground", 9.0f + gap, 15.0f + gap)});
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
  s.currentPickup->WasPickedUp();
  const float takenAt = engine::Time::time();
  EXPECT_FALSE(s.currentPickup);
  Step();
  EXPECT_EQ(pickupsUnder(), 0u);
  while (engine::Time::time() - takenAt <= 0.5f) {
    EXPECT_FALSE(s.currentPickup) << "back too early at " << engine::Time::time() - takenAt;
    Step();
  }
  Step();
  ASSERT_TRUE(s.currentPickup);
  Step(120);
  EXPECT_EQ(pickupsUnder(), 1u) << "one pickup at a time";
}

}  // namespace
}  // namespace sbtest
