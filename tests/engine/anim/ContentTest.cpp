/*
 * Takes authored content through loading or cloning and on to a moving pose. One test writes JSON
 * to a temporary folder, loads it and plays it; the other clones a figure prefab and runs the
 * clone. Both are about links between objects: names in the JSON must resolve to the loaded
 * assets, and a cloned component's references must point into the clone. In both, the content is
 * complete before a parameter is set, and frames are then stepped before the pose is read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/ProceduralHumanoid.h"
#include "engine/core/Instantiate.h"
#include "engine/math/Quat.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "tests/engine/anim/AnimTestUtil.h"

namespace {

namespace fs = std::filesystem;
using engine::Animator;

class AnimContent : public sbtest::AnimTest {};

// Authored content: a clip and a controller read from JSON drive an animator.
TEST_F(AnimContent, ControllersAndClipsLoadFromJson) {
  const fs::path root = fs::path(::testing::TempDir()) / "sb_anim_content";
  // A failed ASSERT leaves the test before the clean-up at its end, so files from an earlier run
  // may still be here and would be loaded too.
  fs::remove_all(root);
  fs::create_directories(root / "defs");
  // The stream is a temporary, closed and flushed at the end of this statement, before LoadContent
  // reads the file. The controller names its clip by the string "MenuShow".
  std::ofstream(root / "defs" / "menu.json") << R"([
    {"asset": "AnimationClip", "name": "MenuShow", "duration": 0.2,
     "curves": [{"path": "", "type": "Transform", "property": "localScale.x",
                 "curve": {"keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": 1}]}}],
     "events": [{"time": 0.2, "functionName": "Shown"}]},
    {"asset": "AnimatorController", "name": "Menu",
     "parameters": [{"name": "Show", "type": "Trigger"}, {"name": "Hide", "type": "Trigger"}],
     "states": [{"name": "Hidden"}, {"name": "Shown", "motion": "MenuShow"}],
     "transitions": [{"from": "Hidden", "to": "Shown", "duration": 0,
                      "conditions": [{"mode": "If", "parameter": "Show"}]}]}
  ])";
  const auto result = engine_.assets().LoadContent(root);
  ASSERT_EQ(result.errors, 0) << (engine_.assets().errors().empty() ? ""
                                                                    : engine_.assets().errors()[0]);
  auto* menu = engine_.assets().Find<engine::AnimatorController>("Menu");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->states.size(), 2u);
  // Set only if the motion name was resolved to the clip from the same file.
  ASSERT_TRUE(menu->states[1].motion);

  Animator& a = Animate(*menu);
  a.transform().SetLocalScale(engine::Vector3(0.0f));
  // Binds again so that the zero scale counts as the starting value.
  a.Rebind();
  ASSERT_EQ(a.parameterCount(), 2);
  a.SetTrigger("Show");
  // The first of the six frames goes to taking the transition, which leaves five for the clip.
  Step(6);  // 0.1 s
  EXPECT_EQ(a.currentStateName(), "Shown");
  // Five frames into the 0.2 s clip, on a curve with flat tangents: 3t^2 - 2t^3 at t = 5/12.
  EXPECT_NEAR(a.transform().localScale().x, 0.376f, 0.01f);
  fs::remove_all(root);
}

// Runners are prefabs: a cloned figure poses its own joints, not the template's.
TEST_F(AnimContent, ACloneOfAFigurePrefabAnimatesItsOwnJoints) {
  // The struct only points to the meshes and the material; Keep owns them for the length of the
  // test.
  engine::HumanoidFigure parts{&Keep(engine::MeshFactory::RunnerBody()),
                               &Keep(engine::MeshFactory::Sphere(0.2f)),
                               &Keep(engine::MeshFactory::Capsule(0.075f, 0.32f)),
                               &Keep(std::make_unique<engine::Material>("Body", "Lit")), nullptr};
  auto& ctrl = Controller("Runner");
  ctrl.AddParameter("RunningSpeed", engine::AnimatorControllerParameterType::Float);
  // The state's name picks the running motion.
  ctrl.AddState("Run");
  engine::GameObject& prefab = engine_.assets().CreatePrefab("Runner");
  prefab.AddComponent<Animator>().runtimeAnimatorController = &ctrl;
  auto& poser = engine::ProceduralHumanoid::BuildFigure(prefab, parts);
  poser.speedParameter = "RunningSpeed";
  // Created in the prefab scene under the figure, so it is cloned along with it and its burst list
  // has to come across.
  auto& fx = engine_.assets().prefabScene().CreateGameObject("Fire", &prefab.transform());
  fx.AddComponent<engine::ParticleSystem>().bursts = {{0.0f, 5, 5, 1, 0.01f}};

  engine::GameObject& clone = engine::Instantiate(prefab);
  auto* cloned = clone.GetComponent<engine::ProceduralHumanoid>();
  ASSERT_NE(cloned, nullptr);
  engine::Transform* leg = cloned->joints[engine::ProceduralHumanoid::kUpperLegL].Get();
  ASSERT_NE(leg, nullptr);
  // Fails if the clone still refers to the template's joints.
  EXPECT_TRUE(leg->IsChildOf(clone.transform()));
  ASSERT_TRUE(poser.body);
  ASSERT_TRUE(cloned->body);
  EXPECT_TRUE(cloned->body->transform().IsChildOf(clone.transform()));
  EXPECT_EQ(cloned->parts.size(), 9u);
  EXPECT_EQ(clone.GetComponentInChildren<engine::ParticleSystem>()->bursts.size(), 1u);

  // Set on the clone's animator alone, so only the clone has a speed to run at.
  clone.GetComponent<Animator>()->SetFloat("RunningSpeed", 5.0f);
  const engine::Quaternion before = leg->localRotation();
  Step(15);
  EXPECT_GT(engine::Quat::Angle(before, leg->localRotation()), 5.0f);
  // The template's leg must still be unturned. A clone that posed the wrong joints would move this
  // one.
  const auto* prefabLeg = poser.joints[engine::ProceduralHumanoid::kUpperLegL].Get();
  EXPECT_LT(engine::Quat::Angle(engine::QuaternionIdentity(), prefabLeg->localRotation()), 1e-3f);
}

}  // namespace
