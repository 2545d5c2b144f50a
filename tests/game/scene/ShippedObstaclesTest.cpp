// The shipped sections' jump pads drop a runner running over them onto the ledge after them,
// where it grips and climbs: pads and ledges are authored together.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/PoolsManager.h"
#include "game/round/CoreDef.h"
#include "game/round/CoreDefProvider.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/ObstacleOvercomer.h"
#include "game/runners/SwerveRotate.h"
#include "game/scene/MainScene.h"
#include "support/EngineFixture.h"

namespace sbtest {
namespace {

// One case per shipped section. The distances are tuned to the authored pieces: the runner starts
// 12 units short of the Reef ledge (62 to 74) and 11.5 short of the Harbor one (27.5 to 39), so
// moving a pad or a ledge in the content means changing the numbers here too.
struct PadAndLedge {
  const char* section;
  float x;       // the pad's lane
  float startZ;  // where the runner starts, a little before the pad
  float ledgeZ;  // the ledge's near face
  float top;     // the ledge's height
};

class ShippedObstaclesTest : public EngineTest, public testing::WithParamInterface<PadAndLedge> {};

TEST_P(ShippedObstaclesTest, ARunnerThrownByThePadGripsTheLedgeAndRunsOnItsTop) {
  const PadAndLedge& c = GetParam();
  game::RegisterTypes();
  ASSERT_EQ(game::LoadGameContent(engine_, SB_CONTENT_DIR), 0);
  engine::GameObject& root = scene().CreateGameObject("Game");
  // The definitions and the pools are in the scene before the section and the runner are
  // instantiated, so both are there for them to find.
  root.AddComponent<game::CoreDefProvider>().coreDef =
      engine_.assets().Find<game::CoreDef>("CoreDef");
  root.AddComponent<game::PoolsManager>();
  engine::GameObject* section = engine_.assets().FindPrefab(c.section);
  ASSERT_NE(section, nullptr);
  engine::Instantiate(*section, &root.transform());

  engine::GameObject* prefab = engine_.assets().FindPrefab("Runner_AI");
  auto& runner = engine::Instantiate(*prefab->GetComponent<game::Character>(), &root.transform());
  runner.GetComponent<engine::Rigidbody>()->SetPosition(engine::Vector3(c.x, 0.0f, c.startZ));
  runner.Setup(nullptr);
  runner.Go();
  runner.swerve->StartMoving(true);
  // The identity rotation, w first: the runner heads straight along +z, the direction in which the
  // ledge lies ahead of the start.
  runner.swerve->SetTargetRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  runner.bridgeCreator->IsActive = true;

  bool gripped = false;
  bool onTop = false;
  // At most 300 fixed steps, so a runner that misses the ledge and runs on fails the checks below
  // instead of looping forever.
  for (int i = 0; i < 300 && !runner.Dead(); ++i) {
    Step(1, engine::Time::fixedDeltaTime());
    const engine::Vector3 p = runner.transform().position();
    if (runner.obstacleOvercomer->isOvercoming()) {
      gripped = true;
      // The margin covers a grip that begins before the near face: in Reef anything beyond z 72.5
      // counts as the ledge at 74.
      EXPECT_GT(p.z, c.ledgeZ - 1.5f) << "gripped the ledge, not something before it";
    }
    // Being on top counts only after a grip that has ended, so a runner thrown clean over the
    // ledge doesn't pass. For a top of 1.0 the height has to lie between 0.9 and 1.1.
    if (gripped && !runner.obstacleOvercomer->isOvercoming() && p.z > c.ledgeZ &&
        std::abs(p.y - c.top) < 0.1f) {
      onTop = true;
      break;
    }
  }
  EXPECT_FALSE(runner.Dead());
  EXPECT_TRUE(gripped);
  EXPECT_TRUE(onTop) << "ended at " << runner.transform().position().z << ", "
                     << runner.transform().position().y;
}

INSTANTIATE_TEST_SUITE_P(Sections, ShippedObstaclesTest,
                         testing::Values(PadAndLedge{"Section_Reef", 3.0f, 62.0f, 74.0f, 1.0f},
                                         PadAndLedge{"Section_Harbor", 3.25f, 27.5f, 39.0f, 1.0f}),
                         [](const testing::TestParamInfo<PadAndLedge>& param) {
                           // Drops the eight characters of "Section_", leaving "Reef" and
                           // "Harbor": GoogleTest wants each generated name unique and made of
                           // letters, digits and underscores.
                           return std::string(param.param.section).substr(8);
                         });

}  // namespace
}  // namespace sbtest
