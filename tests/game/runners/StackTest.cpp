// The plank stack: pooled planks in a column, the sway, the see-through test, throwing.

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/runners/PlatformInInventory.h"
#include "tests/game/runners/RunnerFixture.h"

namespace sbtest {
namespace {

using engine::Vector3;

class StackTest : public RunnerTest {};

TEST_F(StackTest, AddAndRemoveKeepPlanksColumnAndPoolInStep) {
  game::Character& c = Runner(0.0f, 0, false);
  game::PlatformInventory& s = *c.bridgeCreator->inventory;
  s.Remove();  // empty: nothing happens
  EXPECT_EQ(s.GetPlateformCount(), 0);
  for (int i = 0; i < 4; ++i) s.Add();
  ASSERT_EQ(s.GetPlateformCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const game::PlatformInInventory& p = s.GetPlateformIdx(i);
    EXPECT_EQ(p.transform().parent(), &s.transform());
    EXPECT_NEAR(p.transform().localPosition().y, s.platformsOffset.y * static_cast<float>(i),
                1e-5f);
    // Carried planks wear the runner's colour.
    ASSERT_FALSE(p.renderer->sharedMaterials.empty());
    EXPECT_EQ(p.renderer->sharedMaterials[0].Get(), s.coloredMaterial());
  }
  EXPECT_EQ(s.coloredMaterial()->color().r, 1.0f);
  EXPECT_EQ(s.coloredMaterial()->color().g, 0.0f);
  // The see-through copy keeps its own alpha.
  EXPECT_LT(s.coloredMaterialTransparent()->color().a, 1.0f);
  engine::GameObject* top = &s.GetPlateformIdx(3).gameObject();
  s.Remove();
  EXPECT_EQ(s.GetPlateformCount(), 3);
  EXPECT_FALSE(top->activeSelf()) << "the top plank went back to the pool";
  s.Add();
  EXPECT_EQ(&s.GetPlateformIdx(3).gameObject(), top) << "and is handed out again";
  // Checked in every build, not only where asserts are compiled in.
  EXPECT_THROW(s.GetPlateformIdx(4), std::out_of_range);
  EXPECT_THROW(s.GetPlateformIdx(-1), std::out_of_range);
}

TEST_F(StackTest, SeeThroughWhenTheStackIsNearerTheCameraThanThePlayer) {
  struct Case {
    Vector3 stack, human, cam;
    bool transparent;
  };
  const Case cases[] = {
      {{0, 1, 2}, {0, 0, 5}, {0, 6, -4}, true},     // between camera and player
      {{0, 1, 8}, {0, 0, 5}, {0, 6, -4}, false},    // ahead of the player
      {{3, 1, 5}, {0, 0, 5}, {0, 6, -4}, false},    // level with the player, to the side
      {{3, 1, 4.9f}, {0, 0, 5}, {0, 6, -4}, true},  // just nearer
      {{0, 1, -6}, {0, 0, 5}, {0, 6, -4}, true},    // behind the camera
      {{0, 9, 2}, {0, 0, 5}, {0, 6, -4}, true},     // heights of stack and camera don't count
      {{0, 1, 4}, {0, 3, 5}, {0, 0, 0}, true},      // the player's own height does
      {{0, 1, 5.5f}, {0, 3, 5}, {0, 0, 0}, true},  {{0, 1, 7}, {0, 3, 5}, {0, 0, 0}, false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(game::PlatformInventory::ShouldBeTransparent(k.stack, k.human, k.cam), k.transparent)
        << "stack z " << k.stack.z << " human y " << k.human.y;
  }
}

TEST_F(StackTest, AnAiColumnFlipsMaterialOncePerChange) {
  game::Character& ai = Runner(0.0f, 3, false);
  game::PlatformInventory& s = *ai.bridgeCreator->inventory;
  engine::GameObject& human = scene().CreateGameObject("Human");
  engine::GameObject& cam = scene().CreateGameObject("Cam");
  cam.transform().SetPosition(Vector3(0, 6, -6));
  human.transform().SetPosition(Vector3(0, 0, 4));
  s.SetupTransparency(&human.transform(), &cam.transform());
  Step();
  EXPECT_TRUE(s.transparent);
  EXPECT_EQ(s.GetPlateformIdx(2).renderer->sharedMaterials[0].Get(),
            s.coloredMaterialTransparent());
  s.Add();  // new planks take the current material
  EXPECT_EQ(s.GetPlateformIdx(3).renderer->sharedMaterials[0].Get(),
            s.coloredMaterialTransparent());
  // A material set by hand stays until the answer changes: the flip is not redone every frame.
  s.GetPlateformIdx(0).renderer->sharedMaterials = {s.coloredMaterial()};
  Step(3);
  EXPECT_EQ(s.GetPlateformIdx(0).renderer->sharedMaterials[0].Get(), s.coloredMaterial());
  human.transform().SetPosition(Vector3(0, 0, -2));
  Step();
  EXPECT_FALSE(s.transparent);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.GetPlateformIdx(i).renderer->sharedMaterials[0].Get(), s.coloredMaterial());
  }
}

// Planks thrown while the column was see-through land opaque, like every other loose plank.
TEST_F(StackTest, ThrownPlanksOfASeeThroughColumnAreOpaque) {
  game::Character& ai = Runner(0.0f, 3, false);
  game::PlatformInventory& s = *ai.bridgeCreator->inventory;
  engine::GameObject& human = scene().CreateGameObject("Human");
  engine::GameObject& cam = scene().CreateGameObject("Cam");
  cam.transform().SetPosition(Vector3(0, 6, -6));
  human.transform().SetPosition(Vector3(0, 0, 4));
  s.SetupTransparency(&human.transform(), &cam.transform());
  Step();
  ASSERT_TRUE(s.transparent);
  std::vector<engine::Renderer*> thrown;
  for (int i = 0; i < 3; ++i) thrown.push_back(s.GetPlateformIdx(i).renderer.Get());
  s.ThrowAll();
  Step(3);
  for (engine::Renderer* r : thrown) EXPECT_EQ(r->sharedMaterials[0].Get(), s.coloredMaterial());
}

TEST_F(StackTest, SwayIsHeldWithinItsLimitPerPlankAndASinglePlankStaysPut) {
  game::Character& c = Runner(0.0f, 1, false);
  game::PlatformInventory& s = *c.bridgeCreator->inventory;
  s.currentTop = s.transform().position() + Vector3(5, 0, 0);
  Step();
  Vector3 p = s.transform().position();
  EXPECT_LT(glm::distance(s.GetPlateformIdx(0).transform().position(), p), 1e-4f)
      << "one plank: rest top is the stack itself";

  for (int i = 0; i < 9; ++i) s.Add();
  for (int n : {10}) {
    Step();
    s.currentTop = s.transform().position() + Vector3(50, 0, 0);
    s.stackTopVelocity = Vector3(0.0f);
    Step();
    p = s.transform().position();
    const Vector3 rest = s.transform().position() + s.platformsOffset * static_cast<float>(n - 1);
    const float d = glm::distance(s.currentTop, rest);
    EXPECT_LE(d, s.stackTopMaxDeltaPerIdx * static_cast<float>(n) + 1e-4f);
    EXPECT_GT(d, 0.5f * s.stackTopMaxDeltaPerIdx * static_cast<float>(n));
    EXPECT_FLOAT_EQ(s.currentTop.y, rest.y) << "the sway is horizontal";
    // Planks below the bend start stay straight; the top ones lean towards the swayed top.
    EXPECT_NEAR(s.GetPlateformIdx(0).transform().position().x, p.x, 1e-4f);
    EXPECT_NEAR(s.GetPlateformIdx(s.stackCurveStartIdx - 1).transform().position().x, p.x, 1e-4f);
    EXPECT_GT(s.GetPlateformIdx(n - 1).transform().position().x, p.x + 0.05f);
  }
  // Left alone the spring brings the top back to rest.
  Step(240);
  const Vector3 rest = s.transform().position() + s.platformsOffset * 9.0f;
  EXPECT_LT(glm::distance(s.currentTop, rest), 0.01f);
}

// A scene nobody sees moves its planks only when they are read, to where a seen column would
// have them: a plank asked for, a plank added since the last sway (still at its spawn pose)
// and planks thrown (leaving from the swayed column) alike.
TEST_F(StackTest, AnUnseenColumnIsWhereASeenOneWouldBeWhenRead) {
  Ground(-10.0f, 10.0f);
  auto play = [&](bool presented) {
    scene().SetPresented(presented);
    game::Character& c = Runner(0.0f, 8, false);
    game::PlatformInventory& s = *c.bridgeCreator->inventory;
    std::vector<Vector3> seen;
    auto look = [&] {
      for (int i = 0; i < s.GetPlateformCount(); ++i)
        seen.push_back(s.GetPlateformIdx(i).transform().position());
    };
    s.currentTop = s.transform().position() + Vector3(3, 0, 1);
    Step(4);
    look();
    s.Add();  // unswayed until the next step
    look();
    Step(3);
    s.Remove();
    s.Remove();
    Step();
    s.Add();
    std::vector<engine::GameObject*> planks;
    for (int i = 0; i < s.GetPlateformCount(); ++i)
      planks.push_back(&s.GetPlateformIdx(i).gameObject());
    Step(2);
    s.ThrowAll();
    for (auto* go : planks) seen.push_back(go->transform().position());
    for (auto* go : planks) engine::DestroyImmediate(*go);
    engine::DestroyImmediate(c.gameObject());
    return seen;
  };
  const std::vector<Vector3> shown = play(true);
  const std::vector<Vector3> unseen = play(false);
  ASSERT_EQ(shown.size(), unseen.size());
  ASSERT_GT(shown.size(), 20u);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_LT(glm::distance(shown[i], unseen[i]), 1e-5f) << "plank pose " << i;
  }
  // The column did sway: its top leans off the line of its bottom.
  EXPECT_GT(std::abs(shown[7].x - shown[0].x), 0.05f);
}

TEST_F(StackTest, ThrowAllLaunchesEveryPlankHarderThanTheLast) {
  game::Character& c = Runner(0.0f, 5, false);
  game::PlatformInventory& s = *c.bridgeCreator->inventory;
  std::vector<engine::GameObject*> planks;
  for (int i = 0; i < 5; ++i) planks.push_back(&s.GetPlateformIdx(i).gameObject());
  s.ThrowAll();
  EXPECT_EQ(s.GetPlateformCount(), 0);
  Step();
  float last = 0.0f;
  for (auto* go : planks) {
    auto* body = go->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(go->transform().parent(), &root->transform());
    const float speed = glm::length(body->velocity());
    EXPECT_GT(speed, last);
    last = speed;
  }
}

// A thrown stack bursts apart: each plank leaves on a heading of its own, spinning, and the
// planks come down scattered and turned every way rather than as one stiff line. The same seed
// throws the same way; another seed, another way.
TEST_F(StackTest, AThrownStackBurstsApartTheSameWayForTheSameSeed) {
  engine::LayerMask::SetLayerName(15, "RestingDebris");
  Ground(-10.0f, 90.0f);
  struct Throw {
    std::vector<engine::GameObject*> planks;
    Vector3 origin{0.0f};
  };
  auto start = [&](float z, int32_t seed) {
    game::Character& c = Runner(z, 6, false);
    game::PlatformInventory& s = *c.bridgeCreator->inventory;
    s.SeedThrows(seed);
    Throw t;
    t.origin = c.transform().position();
    for (int i = 0; i < 6; ++i) t.planks.push_back(&s.GetPlateformIdx(i).gameObject());
    s.ThrowAll();
    return t;
  };
  const Throw a = start(0.0f, 7), b = start(30.0f, 7), other = start(60.0f, 8);
  Step();
  float widest = 0.0f;
  for (auto* go : a.planks) {
    const auto* body = go->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(glm::length(body->angularVelocity()), 1.0f) << "every plank tumbles";
    const Vector3 v0 = a.planks[0]->GetComponent<engine::Rigidbody>()->velocity();
    const Vector3 v = body->velocity();
    const float cosine =
        glm::dot(glm::normalize(Vector3(v.x, 0, v.z)), glm::normalize(Vector3(v0.x, 0, v0.z)));
    widest = std::max(widest, glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f))));
  }
  EXPECT_GT(widest, 10.0f) << "the planks fly apart, not along one line";
  Step(300);  // 5 s: all at rest
  float turned = 0.0f, moved = 0.0f;
  for (std::size_t i = 0; i < a.planks.size(); ++i) {
    const Vector3 pa = a.planks[i]->transform().position() - a.origin;
    const Vector3 pb = b.planks[i]->transform().position() - b.origin;
    const Vector3 po = other.planks[i]->transform().position() - other.origin;
    EXPECT_LT(glm::distance(pa, pb), 1e-3f) << "plank " << i << " lands where it did";
    moved = std::max(moved, glm::distance(pa, po));
    const Vector3 f0 = a.planks[0]->transform().right();
    const Vector3 f = a.planks[i]->transform().right();
    turned = std::max(turned,
                      glm::degrees(std::acos(std::clamp(std::abs(glm::dot(f, f0)), 0.0f, 1.0f))));
  }
  EXPECT_GT(turned, 15.0f) << "the planks lie turned every way";
  EXPECT_GT(moved, 0.2f) << "another seed scatters them elsewhere";
  engine::Physics::ResetSettings();
}

// Thrown planks land, come to rest and stay there as fixed obstacles, no longer simulated.
TEST_F(StackTest, ThrownPlanksComeToRestAndStayWhereTheyLie) {
  engine::LayerMask::SetLayerName(15, "RestingDebris");
  Ground(-10.0f, 30.0f);
  game::Character& thrower = Runner(0.0f, 6, false);
  std::vector<engine::GameObject*> planks;
  for (int i = 0; i < 6; ++i)
    planks.push_back(&thrower.bridgeCreator->inventory->GetPlateformIdx(i).gameObject());
  thrower.bridgeCreator->inventory->ThrowAll();
  Step(10);
  for (auto* go : planks) EXPECT_NE(go->GetComponent<engine::Rigidbody>(), nullptr) << "flying";
  Step(300);  // 5 s
  std::vector<Vector3> rest;
  for (auto* go : planks) {
    EXPECT_EQ(go->GetComponent<engine::Rigidbody>(), nullptr) << "still simulated";
    EXPECT_NE(go->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(go->layer(), 15) << "on the layer of planks at rest";
    const Vector3 p = go->transform().position();
    EXPECT_GT(p.y, -0.1f) << "on the ground, not in it";
    EXPECT_LT(p.y, 1.0f);
    rest.push_back(p);
  }
  Step(60);
  for (std::size_t i = 0; i < planks.size(); ++i) {
    EXPECT_LT(glm::distance(planks[i]->transform().position(), rest[i]), 1e-4f)
        << "left where it lay";
  }
  engine::Physics::ResetSettings();
}

}  // namespace
}  // namespace sbtest
