#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;

class Probe : public engine::Behaviour {
 public:
  int value = 7;
};

class ObjectTest : public sbtest::EngineTest {};

// A small family for the type look-ups: a base, two derived types, and an interface beside
// Component.
class Shape : public engine::Behaviour {};
class Round : public Shape {};
class Square : public Shape {};
class Tagged {
 public:
  virtual ~Tagged() = default;
};
class RoundTagged : public Round, public Tagged {};
class Panel : public engine::Transform {};

TEST_F(ObjectTest, InstanceIdsAreUniqueAndNonZero) {
  GameObject& a = scene().CreateGameObject("a");
  GameObject& b = scene().CreateGameObject("b");
  EXPECT_NE(a.GetInstanceID(), 0);
  EXPECT_NE(a.GetInstanceID(), b.GetInstanceID());
  EXPECT_NE(a.GetInstanceID(), a.transform().GetInstanceID());
}

TEST_F(ObjectTest, RefToDestroyedObjectIsDeadButStillSet) {
  GameObject& go = scene().CreateGameObject("go");
  Ref<Probe> probe = &go.AddComponent<Probe>();
  Ref<GameObject> goRef = &go;
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->value, 7);

  scene().DestroyImmediate(go);
  EXPECT_FALSE(probe);
  EXPECT_FALSE(goRef);
  EXPECT_TRUE(probe.IsSet());
  EXPECT_EQ(probe.Get(), nullptr);
  EXPECT_THROW((void)probe->value, engine::NullReferenceError);
  EXPECT_THROW((void)*goRef, engine::NullReferenceError);
}

TEST_F(ObjectTest, EmptyRefIsNeitherSetNorAlive) {
  Ref<GameObject> empty;
  EXPECT_FALSE(empty);
  EXPECT_FALSE(empty.IsSet());
  EXPECT_THROW((void)empty->name(), engine::NullReferenceError);
}

TEST_F(ObjectTest, ReusedSlotDoesNotReviveOldRef) {
  GameObject& first = scene().CreateGameObject("first");
  Ref<GameObject> old = &first;
  const uint32_t slot = first.tableSlot();
  scene().DestroyImmediate(first);
  // The freed slot is the next one handed out; the new object must not answer to `old`.
  GameObject& second = scene().CreateGameObject("second");
  ASSERT_EQ(second.tableSlot(), slot);
  EXPECT_FALSE(old);
  Ref<GameObject> fresh = &second;
  EXPECT_TRUE(fresh);
  EXPECT_FALSE(fresh == old);
}

TEST_F(ObjectTest, RefCastsAndCompares) {
  GameObject& go = scene().CreateGameObject("go");
  Probe& probe = go.AddComponent<Probe>();
  Ref<engine::Component> asComponent = Ref<Probe>(&probe);
  EXPECT_EQ(asComponent.As<Probe>().Get(), &probe);
  EXPECT_FALSE(asComponent.As<engine::Transform>());
  EXPECT_TRUE(asComponent == &probe);
}

// The answers are learnt per exact type on first use: every later object of that type, and
// every other query, must still get its own answer.
TEST_F(ObjectTest, ComponentLookupsAnswerByExactTypeAndItsBases) {
  for (int pass = 0; pass < 2; ++pass) {
    GameObject& go = scene().CreateGameObject("go");
    Probe& probe = go.AddComponent<Probe>();
    Square& square = go.AddComponent<Square>();
    RoundTagged& roundTagged = go.AddComponent<RoundTagged>();
    EXPECT_EQ(go.GetComponent<Probe>(), &probe);
    EXPECT_EQ(go.GetComponent<Shape>(), &square);  // first in order
    EXPECT_EQ(go.GetComponent<Square>(), &square);
    EXPECT_EQ(go.GetComponent<Round>(), &roundTagged);
    EXPECT_EQ(go.GetComponent<Tagged>(), static_cast<Tagged*>(&roundTagged));
    EXPECT_EQ(go.GetComponent<engine::Behaviour>(), &probe);
    EXPECT_EQ(go.GetComponent<engine::Component>(), &go.transform());
    EXPECT_EQ(go.GetComponents<Shape>().size(), 2u);
    EXPECT_EQ(go.GetComponents<engine::Behaviour>().size(), 3u);
    EXPECT_EQ(go.GetComponent<Panel>(), nullptr);
    GameObject& other = scene().CreateGameObject("other");
    EXPECT_EQ(other.GetComponent<Shape>(), nullptr);
    EXPECT_EQ(other.GetComponent<Tagged>(), nullptr);
  }
}

// Every component reaches its object's Transform directly; replacing the Transform with a
// derived one must move them all over, the ones added before and after.
TEST_F(ObjectTest, ComponentsFollowAReplacedTransform) {
  GameObject& parent = scene().CreateGameObject("parent");
  parent.transform().SetPosition(engine::Vector3(1.0f, 0.0f, 0.0f));
  GameObject& go = scene().CreateGameObject("go", &parent.transform());
  Probe& before = go.AddComponent<Probe>();
  EXPECT_EQ(&before.transform(), &go.transform());
  Panel& panel = go.AddComponent<Panel>();
  Square& after = go.AddComponent<Square>();
  EXPECT_EQ(&go.transform(), &panel);
  EXPECT_EQ(&before.transform(), &panel);
  EXPECT_EQ(&after.transform(), &panel);
  EXPECT_EQ(&panel.transform(), &panel);
  EXPECT_EQ(go.GetComponent<engine::Transform>(), &panel);
  EXPECT_EQ(before.transform().parent(), &parent.transform());
  EXPECT_FLOAT_EQ(before.transform().position().x, 1.0f);
}

TEST_F(ObjectTest, ComponentNameIsItsObjectName) {
  GameObject& go = scene().CreateGameObject("Runner");
  Probe& probe = go.AddComponent<Probe>();
  EXPECT_EQ(probe.name(), "Runner");
  probe.SetName("Renamed");
  EXPECT_EQ(go.name(), "Renamed");
}

}  // namespace
