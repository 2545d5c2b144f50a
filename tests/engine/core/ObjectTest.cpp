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

TEST_F(ObjectTest, ComponentNameIsItsObjectName) {
  GameObject& go = scene().CreateGameObject("Runner");
  Probe& probe = go.AddComponent<Probe>();
  EXPECT_EQ(probe.name(), "Runner");
  probe.SetName("Renamed");
  EXPECT_EQ(go.name(), "Renamed");
}

}  // namespace
