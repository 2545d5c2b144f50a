// The bridge builder: planks laid under the feet over water, the last safe spot, the hop off
// the edge and the fall when the stack runs out, and the respawn that follows.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "game/runners/Platform.h"
#include "tests/game/runners/RunnerFixture.h"

namespace sbtest {
namespace {

constexpr float kStep = game::CourseMetrics::kBridgePlankStep;

class BridgeTest : public RunnerTest {
 protected:
  int LaidPlanks() {
    int n = 0;
    for (auto* p : root->GetComponentsInChildren<game::Platform>(true)) {
      if (p->gameObject().activeInHierarchy()) ++n;
    }
    return n;
  }
  // Runs until the runner is past `z`, dead, or `seconds` have gone by.
  void RunUntil(game::Character& c, float z, float seconds) {
    const int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames && !c.Dead() && c.transform().position().z < z; ++i) Step();
  }
};

// The hop off the edge carries a runner a little way, so the falling cases leave more water
// than one hop clears.
struct GapCase {
  int planks;
  int gapPlanks;  // gap length in plank lengths
  bool crosses;
};

class BridgeGapTest : public BridgeTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(BridgeGapTest, CrossesWhenTheStackCoversTheGapElseFallsAndRespawnsAtTheEdge) {
  const GapCase g = GetParam();
  const float gapEnd = static_cast<float>(g.gapPlanks) * kStep;
  Ground(-6.0f, 0.0f);
  Ground(gapEnd, gapEnd + 8.0f);
  DeathVolume();
  game::Character& c = Runner(-2.0f, g.planks);
  RunUntil(c, gapEnd + 2.0f, 8.0f);

  if (g.crosses) {
    EXPECT_FALSE(c.Dead());
    EXPECT_GT(c.transform().position().z, gapEnd + 1.9f);
    EXPECT_NEAR(c.transform().position().y, 0.0f, 1e-3f);
    const int laid = LaidPlanks();
    EXPECT_GE(laid, g.gapPlanks - 1);  // the far ground is found a little ahead of the feet
    EXPECT_LE(laid, g.gapPlanks);
    EXPECT_EQ(c.bridgeCreator->inventory->GetPlateformCount(), g.planks - laid);
    EXPECT_TRUE(c.bridgeCreator->OnGround());
    return;
  }
  ASSERT_TRUE(c.Dead()) << "fell no further than z " << c.transform().position().z;
  EXPECT_EQ(LaidPlanks(), g.planks);
  EXPECT_EQ(c.bridgeCreator->inventory->GetPlateformCount(), 0);
  // The last safe spot is where the last plank ended, facing the way the runner ran.
  const engine::Vector3 safe = c.bridgeCreator->LastValidPos();
  EXPECT_GT(safe.z, static_cast<float>(g.planks) * kStep - 0.5f);
  EXPECT_LT(safe.z, static_cast<float>(g.planks) * (kStep + 0.05f) + 0.3f);
  EXPECT_FLOAT_EQ(safe.y, 0.0f);
  EXPECT_NEAR(c.bridgeCreator->LastValidDirection().z, 1.0f, 1e-3f);

  c.Respawn();
  Step();
  EXPECT_FALSE(c.Dead());
  EXPECT_NEAR(c.transform().position().z, safe.z, 0.1f);
  EXPECT_EQ(c.bridgeCreator->inventory->GetPlateformCount(), coreDef->respawnPlateformsCount);
}

INSTANTIATE_TEST_SUITE_P(Gaps, BridgeGapTest,
                         ::testing::Values(GapCase{4, 4, true}, GapCase{7, 4, true},
                                           GapCase{12, 12, true}, GapCase{3, 8, false},
                                           GapCase{0, 6, false}, GapCase{9, 14, false}));

TEST_F(BridgeTest, ThreePlanksOverOpenWaterAreLaidOneByOneThenTheRunnerHopsAndFalls) {
  Ground(-6.0f, 0.0f);
  game::Character& c = Runner(-1.0f, 3);
  game::BridgeCreator& b = *c.bridgeCreator;
  std::vector<float> laidAt;
  float lastDrop = b.lastDropTime;
  for (int i = 0; i < 200 && !b.inJump; ++i) {
    Step();
    if (b.lastDropTime != lastDrop) {
      lastDrop = b.lastDropTime;
      laidAt.push_back(c.transform().position().z);
    }
  }
  ASSERT_EQ(laidAt.size(), 3u);
  EXPECT_EQ(LaidPlanks(), 3);
  for (std::size_t i = 1; i < laidAt.size(); ++i) {
    EXPECT_NEAR(laidAt[i] - laidAt[i - 1], kStep, 0.05f) << i;
  }
  EXPECT_TRUE(b.inJump);
  EXPECT_FALSE(b.OnGround());
  EXPECT_FALSE(b.OnBridge());
  // Laid planks follow each other edge to edge from the bank (a moving runner overshoots a
  // little each time), their tops at the course's plane.
  std::vector<float> zs;
  for (auto* p : root->GetComponentsInChildren<game::Platform>(true)) {
    zs.push_back(p->transform().position().z);
    EXPECT_FLOAT_EQ(p->transform().position().y, 0.0f);
  }
  std::sort(zs.begin(), zs.end());
  ASSERT_EQ(zs.size(), 3u);
  EXPECT_NEAR(zs[0] - kStep * 0.5f, 0.0f, 0.05f) << "the first plank starts at the bank";
  for (std::size_t i = 1; i < zs.size(); ++i) {
    EXPECT_GE(zs[i] - zs[i - 1], kStep - 1e-3f);
    EXPECT_LT(zs[i] - zs[i - 1], kStep + 0.05f);
  }
  Step(150);
  EXPECT_LT(c.transform().position().y, -1.0f) << "a runner without planks keeps falling";
}

TEST_F(BridgeTest, ARunnerInTheAirIsNotHeldAtTheCoursePlaneAndLaysNothing) {
  Ground(-6.0f, 0.0f);
  game::Character& c = Runner(-0.5f, 5);
  game::BridgeCreator& b = *c.bridgeCreator;
  b.Jump(engine::Vector3(0.0f, 6.0f, 0.0f));
  Step(10);
  EXPECT_GT(c.transform().position().y, 0.5f);
  EXPECT_TRUE(b.inJump);
  EXPECT_EQ(LaidPlanks(), 0);
  // With planks it lands on the course's plane over the water and builds on from there.
  for (int i = 0; i < 200 && b.inJump; ++i) Step();
  EXPECT_FALSE(b.inJump);
  Step(10);
  EXPECT_GT(LaidPlanks(), 0);
  EXPECT_NEAR(c.transform().position().y, 0.0f, 0.05f);
}

TEST_F(BridgeTest, PickupRatioAddsWholePlanksAndAlwaysPlaysTheGrowth) {
  struct Case {
    float ratio;
    int carried;
    int added;
  };
  for (const Case k : {Case{0.5f, 0, 0}, Case{0.5f, 7, 0}, Case{1.0f, 2, 1}, Case{1.5f, 0, 1},
                       Case{1.5f, 3, 1}, Case{2.0f, 1, 2}, Case{0.0f, 4, 0}}) {
    game::Character& c = Runner(0.0f, k.carried, false);
    c.bridgeCreator->pickupRatio = k.ratio;
    c.bridgeCreator->AddPlatforms(1);
    EXPECT_EQ(c.bridgeCreator->inventory->GetPlateformCount(), k.carried + k.added)
        << "ratio " << k.ratio << " carried " << k.carried;
  }
}

TEST_F(BridgeTest, BridgeLengthIsOnePlankStepPerCarriedPlank) {
  game::Character& c = Runner(0.0f, 6, false);
  EXPECT_NEAR(c.bridgeCreator->GetBridgeLength(), 6.0f * kStep, 0.01f);
}

}  // namespace
}  // namespace sbtest
