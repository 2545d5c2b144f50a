// The camera rig: follows the player's runner and pulls back with its plank count.

#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "game/runners/CameraUtils.h"
#include "game/runners/CamController.h"
#include "game/runners/Player.h"
#include "tests/game/runners/RunnerFixture.h"

namespace sbtest {
namespace {

class CameraTest : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    Ground(-50.0f, 50.0f);
    engine::GameObject* prefab = engine_.assets().FindPrefab("Runner_Player");
    player = &engine::Instantiate(*prefab->GetComponent<game::Player>(), &root->transform());
    player->character->SetColor(engine::Color::blue);
    engine::GameObject& rig = scene().CreateGameObject("CamRig", &root->transform());
    engine::GameObject& camObject = scene().CreateGameObject("Camera", &rig.transform());
    camObject.transform().SetLocalPosition(engine::Vector3(0.0f, 6.0f, -8.0f));
    rigCam = &rig.AddComponent<game::CamController>();
    rigCam->cam = &camObject.AddComponent<engine::Camera>();
    rigCam->camDistMin = 10.0f;
    rigCam->camDistMax = 20.0f;
    rigCam->camDistStep = 5.0f;
    rigCam->camPoleSizeAddDist = 1.0f;
    rigCam->minY = -1.0f;
    rigCam->Setup(player);
  }
  float Distance() { return glm::length(rigCam->cam->transform().localPosition()); }
  void Planks(int n) {
    game::PlatformInventory& s = *player->character->bridgeCreator->inventory;
    while (s.GetPlateformCount() < n) s.Add();
    while (s.GetPlateformCount() > n) s.Remove();
    Step(240);  // the smoothing settles
  }

  game::Player* player = nullptr;
  game::CamController* rigCam = nullptr;
};

TEST_F(CameraTest, PullBackGrowsInStepsAndShrinksAtOnce) {
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "Init dist = 10"));
  struct Case {
    int planks;
    float distance;
  };
  // Growing from 0 to 4 steps down to 0; shrinking to 4 is followed at once.
  for (const Case k : {Case{0, 10.0f}, Case{4, 10.0f}, Case{7, 15.0f}, Case{6, 15.0f},
                       Case{4, 14.0f}, Case{12, 20.0f}, Case{30, 20.0f}}) {
    Planks(k.planks);
    EXPECT_NEAR(Distance(), k.distance, 0.05f) << k.planks << " planks";
  }
  // The camera keeps its initial viewing direction.
  const engine::Vector3 dir = glm::normalize(rigCam->cam->transform().localPosition());
  EXPECT_NEAR(dir.y, 0.6f, 1e-3f);
  EXPECT_NEAR(dir.z, -0.8f, 1e-3f);
}

TEST_F(CameraTest, FollowsTheRunnerDownToMinYOnlyAndThenAFixedSpotAtTheClosestDistance) {
  Planks(8);
  player->character->bridgeCreator->body->isKinematic = true;
  player->transform().SetPosition(engine::Vector3(3.0f, -3.0f, 20.0f));
  Step(240);
  EXPECT_NEAR(rigCam->transform().position().x, 3.0f, 0.05f);
  EXPECT_NEAR(rigCam->transform().position().z, 20.0f, 0.05f);
  EXPECT_NEAR(rigCam->transform().position().y, -1.0f, 0.05f) << "followed down to minY";
  engine::GameObject& spot = scene().CreateGameObject("EndCam");
  spot.transform().SetPosition(engine::Vector3(0.0f, 0.0f, 40.0f));
  rigCam->SetOtherTarget(&spot.transform());
  Step(240);
  EXPECT_NEAR(rigCam->transform().position().z, 40.0f, 0.05f);
  EXPECT_NEAR(Distance(), 10.0f, 0.05f);
}

// Following a fixed spot with a frame width, the camera pulls back until its view is that
// wide at the spot, within camDistMax; without one it stays at camDistMin.
TEST_F(CameraTest, AFixedSpotIsFramedAtLeastAsWideAsAsked) {
  engine::GameObject& spot = scene().CreateGameObject("EndCam");
  spot.transform().SetPosition(engine::Vector3(0.0f, 0.0f, 40.0f));
  rigCam->cam->SetAspect(0.5625f);  // portrait
  struct Case {
    float width, distance;
  };
  // The camera's direction is (0, 0.6, -0.8); tan(30) x 2 x 0.5625 = 0.6495 width per unit z.
  for (const Case k : {Case{0.0f, 10.0f}, Case{6.0f, 11.547f}, Case{9.0f, 17.320f},
                       Case{40.0f, 20.0f}}) {
    rigCam->otherTargetFrameWidth = k.width;
    rigCam->SetOtherTarget(&spot.transform());
    Step(240);
    EXPECT_NEAR(Distance(), k.distance, 0.05f) << k.width;
  }
}

// A 90-degree camera (tan 45 = 1) with aspect 2 at (0, 4, -10): at z = 0 the view is 20 high
// and 40 wide, whichever side of the camera z lies.
TEST_F(CameraTest, FrustumHelpersMeasureAlongWorldZ) {
  engine::GameObject& go = scene().CreateGameObject("FrustumCam");
  go.transform().SetPosition(engine::Vector3(0.0f, 4.0f, -10.0f));
  auto& cam = go.AddComponent<engine::Camera>();
  cam.fieldOfView = 90.0f;
  cam.SetAspect(2.0f);
  struct Case {
    float z, height, width, top, bottom;
  };
  for (const Case k : {Case{0.0f, 20.0f, 40.0f, 14.0f, -6.0f}, Case{-20.0f, 20.0f, 40.0f, 14.0f, -6.0f},
                       Case{-10.0f, 0.0f, 0.0f, 4.0f, 4.0f}, Case{5.0f, 30.0f, 60.0f, 19.0f, -11.0f}}) {
    EXPECT_NEAR(game::CameraUtils::GetFrustumHeightAtZ(cam, k.z), k.height, 1e-4f) << k.z;
    EXPECT_NEAR(game::CameraUtils::GetFrustumWidthAtZ(cam, k.z), k.width, 1e-4f) << k.z;
    const game::CamBounds b = game::CameraUtils::GetCamBounds(cam, k.z);
    EXPECT_NEAR(b.top, k.top, 1e-4f) << k.z;
    EXPECT_NEAR(b.bottom, k.bottom, 1e-4f) << k.z;
  }
  // 40 wide at z = 0 needs the camera 10 behind it; the width there then matches.
  EXPECT_NEAR(game::CameraUtils::GetCamZForFrustumWidthAtZ(cam, 0.0f, 40.0f), -10.0f, 1e-4f);
  EXPECT_NEAR(game::CameraUtils::GetCamZForFrustumWidthAtZ(cam, 30.0f, 12.0f), 27.0f, 1e-4f);
}

}  // namespace
}  // namespace sbtest
