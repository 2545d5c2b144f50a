/*
 * Builds a jointed figure from simple meshes and checks how animator states become poses. The
 * animator chooses a state, the state's name or tag chooses a motion, and the poser turns the
 * joints for that motion while the scene is presented. With no controller, the poser's own motion
 * field decides instead. Limbs hang along -y at rest, so the tests rotate that direction by a
 * joint's local rotation and look at where it points: z tells forward from back, y tells up from
 * down.
 */
#include <gtest/gtest.h>

#include "engine/anim/ProceduralHumanoid.h"
#include "engine/math/Quat.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/Renderer.h"
#include "tests/engine/anim/AnimTestUtil.h"

namespace {

using engine::HumanoidMotion;
using engine::ProceduralHumanoid;
using PT = engine::AnimatorControllerParameterType;

class Humanoid : public sbtest::AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    // Keep owns the meshes and the material; parts_ holds plain pointers that Runner() hands to
    // BuildFigure, so they have to be filled in first.
    parts_ = {&Keep(engine::MeshFactory::RunnerBody(0.62f, 0.27f)),
              &Keep(engine::MeshFactory::Sphere(0.2f)),
              &Keep(engine::MeshFactory::Capsule(0.075f, 0.32f)),
              &Keep(std::make_unique<engine::Material>("Body", "Lit")), nullptr};
    auto& c = Controller("Runner");
    c.AddParameter("RunningSpeed", PT::Float);
    c.AddParameter("Win", PT::Trigger);
    c.AddState("Idle");
    c.AddState("Run");
    c.AddState("Victory").tag = "Dance";
    // Speeds above 0.1 start the run. No transition leads back to Idle, so lowering the speed
    // later would not end the state.
    c.AddTransition("Idle", "Run").WhenGreater("RunningSpeed", 0.1f).Duration(0.1f);
    c.AddAnyStateTransition("Victory").When("Win").Duration(0.2f);
    controller_ = &c;
  }

  // May be called several times in one test. The figures share the controller and the meshes, but
  // each animator keeps its own parameter values, so two runners can have different speeds.
  ProceduralHumanoid& Runner() {
    engine::Animator& a = Animate(*controller_, "Runner");
    ProceduralHumanoid& p = ProceduralHumanoid::BuildFigure(a.gameObject(), parts_);
    p.speedParameter = "RunningSpeed";
    return p;
  }
  // The joint must exist, as it is dereferenced unchecked; pass one of the joint constants.
  static engine::Quaternion Rot(const ProceduralHumanoid& p, int joint) {
    return p.joints[joint]->localRotation();
  }

  engine::HumanoidFigure parts_;
  engine::AnimatorController* controller_ = nullptr;
};

TEST_F(Humanoid, BuildFigureMakesAJointedBodyStandingOnItsOrigin) {
  ProceduralHumanoid& p = Runner();
  // Stops at the first missing joint, since the hips are dereferenced below.
  for (int j = 0; j < ProceduralHumanoid::kJointCount; ++j) ASSERT_TRUE(p.joints[j]) << j;
  EXPECT_NE(p.transform().Find("Body/Hips/Spine/Head"), nullptr);
  EXPECT_NEAR(p.joints[ProceduralHumanoid::kHips]->position().y, 0.58f, 1e-5f);
  auto renderers = p.gameObject().GetComponentsInChildren<engine::Renderer>();
  EXPECT_EQ(renderers.size(), 10u);  // torso, head and eight limb parts
}

TEST_F(Humanoid, StateNamesAndTagsPickTheMotion) {
  EXPECT_EQ(ProceduralHumanoid::MotionFromName("Run"), HumanoidMotion::Run);
  EXPECT_EQ(ProceduralHumanoid::MotionFromName("InAir"), HumanoidMotion::Fall);
  EXPECT_EQ(ProceduralHumanoid::MotionFromName("Grip"), HumanoidMotion::Climb);
  EXPECT_EQ(ProceduralHumanoid::MotionFromName("Win"), HumanoidMotion::Dance);
  EXPECT_EQ(ProceduralHumanoid::MotionFromName("Die"), HumanoidMotion::Die);
  // Starts as true so that the check below proves the call wrote false. An unknown name falls back
  // to Idle, and this flag is what tells that apart from a real Idle.
  bool known = true;
  EXPECT_EQ(ProceduralHumanoid::MotionFromName("Whatever", &known), HumanoidMotion::Idle);
  EXPECT_FALSE(known);

  ProceduralHumanoid& p = Runner();
  auto* a = p.GetComponent<engine::Animator>();
  EXPECT_EQ(p.currentMotion(), HumanoidMotion::Idle);
  a->SetFloat("RunningSpeed", 5.0f);
  // Twenty frames are a third of a second, longer than either blend (0.1 s into Run, 0.2 s into
  // Victory).
  Step(20);
  EXPECT_EQ(p.currentMotion(), HumanoidMotion::Run);
  a->SetTrigger("Win");
  Step(20);
  EXPECT_EQ(p.currentMotion(), HumanoidMotion::Dance);  // by its tag
}

TEST_F(Humanoid, RunningSwingsTheLegsBackAndForth) {
  ProceduralHumanoid& p = Runner();
  p.GetComponent<engine::Animator>()->SetFloat("RunningSpeed", 5.0f);
  const int leg = ProceduralHumanoid::kUpperLegL;
  // Start outside the possible range of -1 to 1, so the first frame replaces both.
  float minPitch = 1e9f, maxPitch = -1e9f;
  // One second at 5 units/s and 1.5 units per cycle is about 3.3 cycles, enough to see both ends
  // of the swing.
  for (int i = 0; i < 60; ++i) {
    Step();
    // Forward of the leg's swing: the z of the thigh's down direction.
    const engine::Vector3 down = Rot(p, leg) * engine::Vector3(0, -1, 0);
    minPitch = std::min(minPitch, down.z);
    maxPitch = std::max(maxPitch, down.z);
  }
  EXPECT_LT(minPitch, -0.3f);  // swung back
  EXPECT_GT(maxPitch, 0.3f);   // and forward
}

// A scene nobody sees is not posed; its animators still run, so the figure takes up the
// pose of the current state once it is seen again.
TEST_F(Humanoid, FiguresOfAnUnseenSceneStayUnposed) {
  ProceduralHumanoid& p = Runner();
  auto* a = p.GetComponent<engine::Animator>();
  a->SetFloat("RunningSpeed", 5.0f);
  // Taken before any frame has run. It can be compared exactly while the scene is unseen, because
  // nothing writes the joint.
  const engine::Quaternion rest = Rot(p, ProceduralHumanoid::kUpperLegL);
  scene().SetPresented(false);
  Step(30);
  EXPECT_EQ(Rot(p, ProceduralHumanoid::kUpperLegL), rest);
  EXPECT_EQ(p.currentMotion(), HumanoidMotion::Run) << "the animator went on";
  scene().SetPresented(true);
  Step(10);
  EXPECT_GT(engine::Quat::Angle(Rot(p, ProceduralHumanoid::kUpperLegL), rest), 5.0f);
}

TEST_F(Humanoid, FasterRunsTakeMoreStridesInTheSameTime) {
  ProceduralHumanoid& slow = Runner();
  ProceduralHumanoid& fast = Runner();
  slow.GetComponent<engine::Animator>()->SetFloat("RunningSpeed", 2.0f);
  fast.GetComponent<engine::Animator>()->SetFloat("RunningSpeed", 6.0f);
  // Both step in the same frames; count each one's swings through the vertical.
  int slowN = 0, fastN = 0;
  float lastSlow = 0.0f, lastFast = 0.0f;
  for (int i = 0; i < 180; ++i) {
    Step();
    const float zs = (Rot(slow, ProceduralHumanoid::kUpperLegR) * engine::Vector3(0, -1, 0)).z;
    const float zf = (Rot(fast, ProceduralHumanoid::kUpperLegR) * engine::Vector3(0, -1, 0)).z;
    // A change of sign in z means the thigh passed the vertical. The first eleven frames are
    // skipped, which covers the 0.1 s blend out of Idle and the made-up starting value of 0.
    if (i > 10 && (zs > 0.0f) != (lastSlow > 0.0f)) ++slowN;
    if (i > 10 && (zf > 0.0f) != (lastFast > 0.0f)) ++fastN;
    // Updated in the skipped frames as well, so the first counted frame is compared with its real
    // neighbour.
    lastSlow = zs;
    lastFast = zf;
  }
  // 3 s at 2 and 6 units/s over 1.5 units per cycle: 4 and 12 cycles, two crossings each.
  EXPECT_NEAR(slowN, 8, 2);
  // The 169 counted frames last 2.82 s: about 7.5 crossings for the slow runner and 22.5 for the
  // fast one, both inside the tolerances.
  EXPECT_NEAR(fastN, 24, 3);
}

TEST_F(Humanoid, DyingDropsTheHipsAndDancingRaisesTheArms) {
  ProceduralHumanoid& p = Runner();
  p.motion = HumanoidMotion::Die;
  // While a controller is set, its state picks the motion and the field above has no say.
  p.GetComponent<engine::Animator>()->runtimeAnimatorController = nullptr;  // use `motion`
  // Read before the first step, while the hips are still at their built height.
  const float standing = p.joints[ProceduralHumanoid::kHips]->localPosition().y;
  Step(60);
  EXPECT_LT(p.joints[ProceduralHumanoid::kHips]->localPosition().y, standing - 0.15f);
  p.motion = HumanoidMotion::Dance;
  Step(60);
  const engine::Vector3 arm = Rot(p, ProceduralHumanoid::kUpperArmR) * engine::Vector3(0, -1, 0);
  EXPECT_GT(arm.y, 0.3f);  // pointing up rather than hanging down
}

TEST_F(Humanoid, HidingOrRecolouringTheBodyTakesTheWholeFigure) {
  ProceduralHumanoid& p = Runner();
  ASSERT_TRUE(p.body);
  // The figure's ten renderers are the body and these nine.
  ASSERT_EQ(p.parts.size(), 9u);
  p.body->SetEnabled(false);  // a runner waiting to appear
  p.body->material().SetColor(engine::Color::red);
  // The parts take over the body's enabled flag and colour during a frame, not at the moment of
  // the call, so a step has to come before the checks.
  Step();
  for (const auto& part : p.parts) {
    EXPECT_FALSE(part->enabled());
    EXPECT_EQ(part->sharedMaterial()->color(), engine::Color::red);
  }
  p.body->SetEnabled(true);
  Step();
  EXPECT_TRUE(p.parts[3]->enabled());
}

}  // namespace
