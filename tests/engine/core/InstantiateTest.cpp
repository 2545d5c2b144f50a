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

// Records the order of Update calls across objects.
std::vector<std::string> updated;
class Ticker : public engine::Behaviour {
 public:
  void Update() override { updated.push_back(gameObject().name()); }
};

// What a clone looks like from outside once it is in the scene: its objects' instance ids
// counted from an object made just before it, the object made just after it, and the order
// in which the scene updates behaviours around it.
struct Entry {
  std::vector<int> idOffsets;  // root, its components, then the child and its components
  int nextOffset = 0;          // the first object made after the clone
  std::vector<std::string> updateOrder;
  std::vector<std::string> woke;
  bool handRemapped = false;
  engine::Vector3 childPosition{0.0f};
};

class PreparedCloneTest : public InstantiateTest {
 protected:
  GameObject& MakePrefab() {
    GameObject& prefab = engine_.assets().CreatePrefab("Pickup");
    GameObject& child =
        engine_.assets().prefabScene().CreateGameObject("Plank", &prefab.transform());
    Linker& root = prefab.AddComponent<Linker>();
    prefab.AddComponent<Ticker>();
    child.AddComponent<Ticker>();
    root.speed = 4;
    root.hand = &child.transform();
    return prefab;
  }

  // Instantiates `prefab` between two plain objects that tick, and steps a frame.
  Entry Enter(GameObject& prefab, Transform& parent) {
    Entry e;
    woke.clear();
    updated.clear();
    GameObject& before = scene().CreateGameObject("Before");
    before.AddComponent<Ticker>();
    const int base = before.GetInstanceID();
    GameObject& clone = engine::Instantiate(prefab, &parent);
    GameObject& after = scene().CreateGameObject("After");
    after.AddComponent<Ticker>();
    for (const auto& c : clone.components()) e.idOffsets.push_back(c->GetInstanceID() - base);
    e.idOffsets.insert(e.idOffsets.begin(), clone.GetInstanceID() - base);
    GameObject& child = clone.transform().GetChild(0).gameObject();
    e.idOffsets.push_back(child.GetInstanceID() - base);
    for (const auto& c : child.components()) e.idOffsets.push_back(c->GetInstanceID() - base);
    e.nextOffset = after.GetInstanceID() - base;
    e.woke = woke;
    e.handRemapped = clone.GetComponent<Linker>()->hand.Get() == &child.transform();
    e.childPosition = child.transform().position();
    Step();
    e.updateOrder = updated;
    for (GameObject* go : {&before, &clone, &after}) engine::DestroyImmediate(*go);
    return e;
  }
};

TEST_F(PreparedCloneTest, EntersTheSceneExactlyAsACloneBuiltOnTheSpot) {
  GameObject& prefab = MakePrefab();
  GameObject& parent = scene().CreateGameObject("Parent");
  parent.transform().SetPosition({5, 0, 0});
  const Entry built = Enter(prefab, parent.transform());

  woke.clear();
  scene().PrepareClones(prefab, 2);
  EXPECT_EQ(scene().preparedCount(prefab), 2u);
  EXPECT_TRUE(woke.empty());  // prepared clones wake only when handed out
  Step();
  const Entry first = Enter(prefab, parent.transform());
  const Entry second = Enter(prefab, parent.transform());
  EXPECT_EQ(scene().preparedCount(prefab), 0u);
  const Entry builtAgain = Enter(prefab, parent.transform());  // none left: built as before

  for (const Entry* e : {&first, &second, &builtAgain}) {
    EXPECT_EQ(e->idOffsets, built.idOffsets);
    EXPECT_EQ(e->nextOffset, built.nextOffset);
    EXPECT_EQ(e->woke, built.woke);
    EXPECT_TRUE(e->handRemapped);
    EXPECT_EQ(e->childPosition, engine::Vector3(5, 0, 0));  // under its parent
  }
  // Made before "Before", yet updated after it, in the place of a fresh clone.
  EXPECT_EQ(first.updateOrder, (std::vector<std::string>{"Before", "Pickup(Clone)", "Plank",
                                                         "After"}));
  EXPECT_EQ(first.updateOrder, built.updateOrder);
}

TEST_F(PreparedCloneTest, UnusedPreparedClonesGoWithTheirSceneOrWhenDropped) {
  GameObject& prefab = MakePrefab();
  const std::size_t live = engine::detail::LiveObjectCount();
  const std::size_t inScene = scene().objectCount();
  scene().PrepareClones(prefab, 3);
  EXPECT_EQ(scene().objectCount(), inScene);  // not in the scene
  EXPECT_GT(engine::detail::LiveObjectCount(), live);
  scene().DropPreparedClones();
  EXPECT_EQ(engine::detail::LiveObjectCount(), live);
  scene().PrepareClones(prefab, 1);  // and the scene's end deletes any left
}

}  // namespace
