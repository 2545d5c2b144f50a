#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Instantiate.h"
#include "engine/core/Reflection.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

std::vector<std::string> woke;

// Holds references inside and outside its own hierarchy.
class Linker : public engine::Behaviour {
 public:
  int speed = 1;
  Ref<engine::Transform> hand;       // inside the hierarchy
  Ref<GameObject> world;             // outside it
  std::vector<Ref<Linker>> friends;  // inside, in a list
  int runtimeOnly = 0;               // not reflected: starts fresh in a clone
  int seenSpeedAtAwake = -1;

  void Awake() override {
    seenSpeedAtAwake = speed;
    woke.push_back(gameObject().name());
  }
  static void Reflect(engine::Fields<Linker>& f) {
    f("speed", &Linker::speed);
    f("hand", &Linker::hand);
    f("world", &Linker::world);
    f("friends", &Linker::friends);
  }
};

class Unregistered : public engine::Behaviour {
 public:
  int x = 0;
  static void Reflect(engine::Fields<Unregistered>& f) { f("x", &Unregistered::x); }
};

class InstantiateTest : public sbtest::EngineTest {
 protected:
  void SetUp() override {
    woke.clear();
    engine::RegisterType<Linker>("Linker");
  }
};

TEST_F(InstantiateTest, DeepCloneRemapsInnerReferencesAndKeepsOuterOnes) {
  GameObject& world = scene().CreateGameObject("World");
  GameObject& prefab = engine_.assets().CreatePrefab("Runner");
  GameObject& body = engine_.assets().prefabScene().CreateGameObject("Body", &prefab.transform());
  GameObject& hand = engine_.assets().prefabScene().CreateGameObject("Hand", &body.transform());
  hand.transform().SetLocalPosition({0.5f, 1, 0});
  hand.SetLayer(3);
  Linker& root = prefab.AddComponent<Linker>();
  Linker& bodyLinker = body.AddComponent<Linker>();
  root.speed = 9;
  root.runtimeOnly = 5;
  root.hand = &hand.transform();
  root.world = &world;
  root.friends = {&bodyLinker, &root};
  EXPECT_TRUE(woke.empty());  // prefabs never wake

  GameObject& parent = scene().CreateGameObject("Parent");
  parent.transform().SetPosition({10, 0, 0});
  Linker& clone = engine::Instantiate(root, &parent.transform());

  EXPECT_EQ(clone.gameObject().name(), "Runner(Clone)");
  EXPECT_EQ(&clone.gameObject().scene(), &scene());
  EXPECT_EQ(clone.speed, 9);
  EXPECT_EQ(clone.seenSpeedAtAwake, 9);  // fields are in place before Awake
  EXPECT_EQ(clone.runtimeOnly, 0);
  EXPECT_EQ(clone.world.Get(), &world);
  Transform* cloneHand = clone.transform().Find("Body/Hand");
  ASSERT_NE(cloneHand, nullptr);
  EXPECT_EQ(clone.hand.Get(), cloneHand);
  EXPECT_NE(clone.hand.Get(), &hand.transform());
  EXPECT_EQ(cloneHand->gameObject().layer(), 3);
  EXPECT_EQ(cloneHand->position(), engine::Vector3(10.5f, 1, 0));
  ASSERT_EQ(clone.friends.size(), 2u);
  EXPECT_EQ(clone.friends[0].Get(), cloneHand->parent()->gameObject().GetComponent<Linker>());
  EXPECT_EQ(clone.friends[1].Get(), &clone);
  EXPECT_EQ(woke, (std::vector<std::string>{"Runner(Clone)", "Body"}));
  // The original is untouched.
  EXPECT_EQ(root.hand.Get(), &hand.transform());
}

TEST_F(InstantiateTest, InactiveOriginalGivesAnInactiveCloneThatWakesWhenActivated) {
  GameObject& original = scene().CreateGameObject("Proto");
  original.AddComponent<Linker>();
  original.SetActive(false);
  woke.clear();
  GameObject& clone = engine::Instantiate(original);
  EXPECT_FALSE(clone.activeSelf());
  EXPECT_TRUE(woke.empty());
  clone.SetActive(true);
  EXPECT_EQ(woke.size(), 1u);
}

TEST_F(InstantiateTest, PositionOverloadPlacesTheCloneInWorldSpace) {
  GameObject& original = scene().CreateGameObject("Proto");
  GameObject& clone =
      engine::Instantiate(original, {1, 2, 3}, engine::Quat::Euler(0, 90, 0), nullptr);
  EXPECT_EQ(clone.transform().position(), engine::Vector3(1, 2, 3));
  EXPECT_NEAR(clone.transform().forward().x, 1.0f, 1e-5f);
}

TEST_F(InstantiateTest, UnregisteredReflectedTypeIsReportedNotSilentlyBroken) {
  GameObject& original = scene().CreateGameObject("Proto");
  original.AddComponent<Unregistered>().x = 4;
  GameObject& clone = engine::Instantiate(original);
  ASSERT_NE(clone.GetComponent<Unregistered>(), nullptr);
  EXPECT_TRUE(log_.ContainsSubstring(engine::LogLevel::Error, "was never registered"));
}

}  // namespace
