/*
 * Runs the object pools in a test scene: clones are requested from a prefab, handed out, released
 * into a container and handed out again. A pool is found by the instance id of its prefab, and
 * each clone carries that id. The fixture leaves the manager inactive so that a test can set its
 * fields before calling Wake. Later tests cover timed release, the spawner that keeps one clone as
 * its child, and clones prepared ahead of a round. Destruction and delays are checked after Step,
 * which advances the engine by frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/foundation/DelayedDestroy.h"
#include "game/foundation/FoundationTypes.h"
#include "game/foundation/PoolsManager.h"
#include "game/foundation/PrefabSpawner.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using game::PooledObject;
using game::PoolsManager;

const engine::Quaternion kIdentity(1, 0, 0, 0);

// Counts what its pooled object hears.
class Listener : public engine::Behaviour, public game::PooledObjectListener {
 public:
  int resets = 0;
  int releases = 0;
  void OnReset() override { ++resets; }
  void OnRelease() override { ++releases; }
};

class PoolsTest : public sbtest::EngineTest {
 protected:
  void SetUp() override {
    game::RegisterFoundationTypes();
    container_ = &scene().CreateGameObject("Pools").transform();
    GameObject& managerObject = scene().CreateGameObject("PoolsManager");
    managerObject.SetActive(false);  // authored fields first, then it wakes
    manager_ = &managerObject.AddComponent<PoolsManager>();
    manager_->poolsContainer = container_;
  }
  // Activating the manager is what starts the preloading, so preloadPrefabs has to be set before
  // this call.
  void Wake() { manager_->gameObject().SetActive(true); }

  // A pooled template in the asset scene, with a listener on the root and on an inactive child.
  PooledObject& MakePrefab(const std::string& name) {
    // The returned object is the template and not a clone: its instance id names the pool, and
    // tests pass it to InstantiatePrefab. The inactive child shows which callbacks reach objects
    // that are switched off.
    GameObject& root = engine_.assets().CreatePrefab(name);
    root.AddComponent<Listener>();
    GameObject& child = engine_.assets().prefabScene().CreateGameObject("Child", &root.transform());
    child.AddComponent<Listener>();
    child.SetActive(false);
    return root.AddComponent<PooledObject>();
  }
  // Dereferences the result unchecked, so it suits only objects with a Listener on the root, such
  // as clones of MakePrefab's templates.
  Listener& RootListener(PooledObject& p) { return *p.GetComponent<Listener>(); }

  Transform* container_ = nullptr;
  PoolsManager* manager_ = nullptr;
};

TEST_F(PoolsTest, ClonesAreNumberedAndRecycledOldestFirst) {
  Wake();
  PooledObject& prefab = MakePrefab("Plank");
  Transform& parent = scene().CreateGameObject("Stack").transform();
  PooledObject* a =
      PoolsManager::InstantiatePrefab(prefab, &parent, Vector3(0, 1, 0), kIdentity, true);
  PooledObject* b =
      PoolsManager::InstantiatePrefab(prefab, &parent, Vector3(0, 2, 0), kIdentity, true);
  ASSERT_NE(a, nullptr);
  // The number in the name counts the clones of the pool from 0.
  EXPECT_EQ(a->gameObject().name(), "Plank_0");
  EXPECT_EQ(b->gameObject().name(), "Plank_1");
  EXPECT_EQ(a->PoolId(), prefab.gameObject().GetInstanceID());
  EXPECT_EQ(a->transform().parent(), &parent);
  EXPECT_EQ(b->transform().localPosition(), Vector3(0, 2, 0));

  PoolsManager::ReleaseObject(a->gameObject());
  PoolsManager::ReleaseObject(b->gameObject());
  EXPECT_FALSE(a->gameObject().activeSelf());
  // A released clone is switched off and moved from its parent to the container, so it no longer
  // counts among the parent's children.
  EXPECT_EQ(a->transform().parent(), container_);
  EXPECT_FALSE(a->Used());
  const game::Pool& pool = manager_->pools.at(a->PoolId());
  ASSERT_EQ(pool.freeObjects.size(), 2u);

  PooledObject* again =
      PoolsManager::InstantiatePrefab(prefab, &parent, Vector3(0), kIdentity, true);
  EXPECT_EQ(again, a);  // free longest
  EXPECT_TRUE(again->Used());
  // The total covers free and used clones alike. Two were made and the third request reused one,
  // which leaves one used and one free.
  EXPECT_EQ(pool.totalObjectsCount, 2);
  EXPECT_EQ(pool.usedObjets.size(), 1u);
}

TEST_F(PoolsTest, ReleasingTwiceWarnsAndKeepsOneFreeEntry) {
  Wake();
  PooledObject& prefab = MakePrefab("Plank");
  PooledObject* a = PoolsManager::InstantiatePrefab(prefab, nullptr, Vector3(0), kIdentity, true);
  manager_->ReleaseObject(*a);
  manager_->ReleaseObject(*a);
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Releasing a non used object"));
  // The warning carries the id of the component concerned, so it can be traced to its object.
  EXPECT_EQ(log_.entries().back().contextId, a->GetInstanceID());
  // A second entry for the same clone would let the pool hand it to two users at once.
  EXPECT_EQ(manager_->pools.at(a->PoolId()).freeObjects.size(), 1u);
}

TEST_F(PoolsTest, ListenersHearResetOnlyWhenHandedOutActiveAndReleaseEvenWhenInactive) {
  Wake();
  PooledObject& prefab = MakePrefab("Fx");
  PooledObject* off =
      PoolsManager::InstantiatePrefab(prefab, nullptr, Vector3(0), kIdentity, false);
  EXPECT_FALSE(off->gameObject().activeSelf());
  EXPECT_EQ(RootListener(*off).resets, 0);

  // The first clone is still in use although it is inactive, so this is a second, new one whose
  // counters start at 0.
  PooledObject* on = PoolsManager::InstantiatePrefab(prefab, nullptr, Vector3(0), kIdentity, true);
  EXPECT_EQ(RootListener(*on).resets, 1);
  Listener* inactiveChild = on->transform().GetChild(0).gameObject().GetComponent<Listener>();
  // The child stays inactive when its root is handed out active, and so it isn't told of the
  // reset.
  EXPECT_EQ(inactiveChild->resets, 0);

  PoolsManager::ReleaseObject(on->gameObject());
  EXPECT_EQ(RootListener(*on).releases, 1);
  // Release differs from reset: the inactive child hears it too, so a listener can get a release
  // without a reset before it.
  EXPECT_EQ(inactiveChild->releases, 1);
}

TEST_F(PoolsTest, UnpooledObjectsAreDestroyedOnRelease) {
  Wake();
  GameObject& plain = scene().CreateGameObject("Plain");
  // A Ref turns false once its object is destroyed, so it can be tested where a plain pointer
  // would dangle. The destruction is complete only after the Step below.
  Ref<GameObject> ref = &plain;
  PoolsManager::ReleaseObject(plain);
  Step();
  EXPECT_FALSE(ref);
}

TEST_F(PoolsTest, WithoutAManagerPooledTemplatesAreClonedAndDestroyed) {
  // Removed before it was ever woken, so no manager exists when the static calls are made.
  scene().DestroyImmediate(manager_->gameObject());
  PooledObject& prefab = MakePrefab("Plank");
  Transform& parent = scene().CreateGameObject("Parent").transform();
  PooledObject* clone =
      PoolsManager::InstantiatePrefab(prefab, &parent, Vector3(1, 0, 0), kIdentity, false);
  EXPECT_TRUE(log_.Contains(
      LogLevel::Warning,
      "Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene"));
  ASSERT_NE(clone, nullptr);
  // The id -1 marks a clone that belongs to no pool. Releasing it therefore destroys it.
  EXPECT_EQ(clone->PoolId(), -1);
  EXPECT_FALSE(clone->gameObject().activeSelf());
  EXPECT_EQ(clone->transform().localPosition(), Vector3(1, 0, 0));
  Ref<GameObject> ref = &clone->gameObject();
  PoolsManager::ReleasePooledObject(*clone);
  Step();
  EXPECT_FALSE(ref);
}

TEST_F(PoolsTest, ReleaseAllPooledChildrenIncludesInactiveClones) {
  Wake();
  PooledObject& prefab = MakePrefab("Plank");
  Transform& bridge = scene().CreateGameObject("Bridge").transform();
  PooledObject* a = PoolsManager::InstantiatePrefab(prefab, &bridge, Vector3(0), kIdentity, true);
  // Handed out inactive, so a search over active children alone would miss it and leave it in use.
  PooledObject* b = PoolsManager::InstantiatePrefab(prefab, &bridge, Vector3(0), kIdentity, false);
  PoolsManager::ReleaseAllPooledChildren(bridge);
  EXPECT_FALSE(a->Used());
  EXPECT_FALSE(b->Used());
  // Both clones went back to the container, which leaves the bridge without children at once,
  // before any Step.
  EXPECT_EQ(bridge.childCount(), 0);
}

TEST_F(PoolsTest, PreloadFillsPoolsAndSaveRecordsTheCounts) {
  PooledObject& prefab = MakePrefab("Plank");
  manager_->preloadPrefabs = {{&prefab, 3}};
  Wake();
  const game::Pool& pool = manager_->pools.at(prefab.gameObject().GetInstanceID());
  EXPECT_EQ(pool.freeObjects.size(), 3u);
  EXPECT_EQ(container_->childCount(), 3);
  EXPECT_EQ(RootListener(*pool.freeObjects.front()).resets, 0);  // born inactive
  // Four requests against three preloaded clones use them all up and add one more. The pool now
  // holds 4, and saving raises the recorded count from 3 to 4.
  for (int i = 0; i < 4; ++i)
    PoolsManager::InstantiatePrefab(prefab, nullptr, Vector3(0), kIdentity, true);
  manager_->SaveCurrentToPreloading();
  ASSERT_EQ(manager_->preloadPrefabs.size(), 1u);
  EXPECT_EQ(manager_->preloadPrefabs[0].preloadCount, 4);
}

TEST_F(PoolsTest, ClearedClonesDieQuietlyButAStrayDestroyIsReported) {
  Wake();
  PooledObject& prefab = MakePrefab("Plank");
  PooledObject* stray =
      PoolsManager::InstantiatePrefab(prefab, nullptr, Vector3(0), kIdentity, true);
  // Destroys a clone in use without telling its pool, which is what the warning is about.
  engine::Destroy(stray->gameObject());
  Step();
  EXPECT_TRUE(
      log_.Contains(LogLevel::Warning,
                    "Pooled object Plank_0destroyed whereas not ready. You should not destroy "
                    "a pooled , but use the PoolsManager"));
  log_.Clear();
  PoolsManager::InstantiatePrefab(prefab, nullptr, Vector3(0), kIdentity, true);
  // Quitting empties the pools first, so the clones that die with them aren't reported. The pool's
  // entry itself stays in the map with a total of 0, which is why at() still finds it below.
  engine_.Quit();  // clears the pools
  Step();
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0u);
  EXPECT_EQ(manager_->pools.at(prefab.gameObject().GetInstanceID()).totalObjectsCount, 0);
}

TEST_F(PoolsTest, DelayedDestroyInRealTimeIgnoresStoppedGameTime) {
  Wake();
  GameObject& root = engine_.assets().CreatePrefab("Puff");
  root.AddComponent<PooledObject>();
  auto& dd = root.AddComponent<game::DelayedDestroy>();
  dd.delay = 2.0f;
  dd.unscaledTime = true;
  PooledObject* puff = PoolsManager::InstantiatePrefab(*root.GetComponent<PooledObject>(), nullptr,
                                                       Vector3(0), kIdentity, true);
  // With game time stopped, a delay counted in scaled time would never run out. Only unscaledTime
  // lets the release happen.
  engine::Time::SetTimeScale(0.0f);
  Step(100);  // 1.67 s
  EXPECT_TRUE(puff->Used());
  // 130 frames make 2.17 s at 60 frames a second, past the delay of 2 s.
  Step(30);
  EXPECT_FALSE(puff->Used());
  // Handed out again, it counts its delay afresh.
  engine::Time::SetTimeScale(1.0f);
  PoolsManager::InstantiatePrefab(*root.GetComponent<PooledObject>(), nullptr, Vector3(0),
                                  kIdentity, true);
  // The pool's only clone was free, so puff is the one handed out again. Its remaining time must
  // be the full 2 s and not what the first run left over.
  EXPECT_FLOAT_EQ(puff->GetComponent<game::DelayedDestroy>()->remainingDelay, 2.0f);
}

TEST_F(PoolsTest, ADelayedReleaseThePoolsRefuseWarnsOnce) {
  Wake();
  GameObject& root = engine_.assets().CreatePrefab("Puff");
  root.AddComponent<PooledObject>();
  root.AddComponent<game::DelayedDestroy>().delay = 0.1f;
  PooledObject* puff = PoolsManager::InstantiatePrefab(*root.GetComponent<PooledObject>(), nullptr,
                                                       Vector3(0), kIdentity, true);
  puff->Release();  // taken for free behind the pools' back: they will refuse it
  log_.Clear();
  // 60 frames last 1 s, ten times the delay. A component that tried again on each frame would log
  // dozens of warnings and not one.
  Step(60);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Releasing a non used object"));
}

TEST_F(PoolsTest, DelayReleaseObjectRoutine) {
  Wake();
  PooledObject& prefab = MakePrefab("Plank");
  PooledObject* a = PoolsManager::InstantiatePrefab(prefab, nullptr, Vector3(0), kIdentity, true);
  manager_->StartRoutine(PoolsManager::DelayReleaseObject(a->gameObject(), 0.5f));
  // 29 frames are 0.483 s, just short of the 0.5 s delay. Two more make 0.517 s, so the release
  // falls within the second Step.
  Step(29);
  EXPECT_TRUE(a->Used());
  Step(2);
  EXPECT_FALSE(a->Used());
}

TEST_F(PoolsTest, SpawnerKeepsOneCloneAndLeavesAReparentedOneAlone) {
  Wake();
  GameObject& plank = engine_.assets().CreatePrefab("PlankModel");
  plank.AddComponent<PooledObject>();
  // A scale other than 1 on the template shows that the spawner sets its clone's local scale to 1
  // and doesn't keep the prefab's.
  plank.transform().SetLocalScale({3, 3, 3});
  GameObject& spawnerObject = scene().CreateGameObject("Spawner");
  // Kept inactive until the prefab is assigned, because the spawner makes its clone as soon as it
  // wakes.
  spawnerObject.SetActive(false);
  auto& spawner = spawnerObject.AddComponent<game::PrefabSpawner>();
  spawner.prefab = &plank.transform();
  spawnerObject.SetActive(true);  // autoSpawn at creation

  ASSERT_TRUE(spawner.instance);
  Transform* first = spawner.instance.Get();
  EXPECT_EQ(first->parent(), &spawnerObject.transform());
  EXPECT_EQ(first->localScale(), Vector3(1, 1, 1));
  EXPECT_TRUE(first->gameObject().activeSelf());

  // Someone takes the clone away (a runner picked the plank up).
  Transform& elsewhere = scene().CreateGameObject("Stack").transform();
  first->SetParent(&elsewhere);
  GameObject& leftover = scene().CreateGameObject("Leftover", &spawnerObject.transform());
  Ref<GameObject> leftoverRef = &leftover;
  // Spawning again clears what is still under the spawner, then makes a new clone. The first one
  // has another parent by now, so it must be neither released nor reused.
  spawner.Spawn();
  EXPECT_EQ(first->parent(), &elsewhere);
  EXPECT_TRUE(first->GetComponent<PooledObject>()->Used());
  EXPECT_NE(spawner.instance.Get(), first);
  Step();
  EXPECT_FALSE(leftoverRef);  // not pooled: destroyed
  // Checked after the Step, when the leftover is gone and only the new clone remains.
  EXPECT_EQ(spawnerObject.transform().childCount(), 1);
}

}  // namespace

namespace {

TEST_F(PoolsTest, RoundPrefabsAreBuiltAheadLessThePoolsFreeClones) {
  Wake();
  PooledObject& pooled = MakePrefab("Plank");
  GameObject& plain = engine_.assets().CreatePrefab("Pickup");  // cloned and destroyed
  // The row without a prefab must be passed over, and the rows beside it still count.
  manager_->roundPrefabs = {{&pooled.gameObject(), 3}, {&plain, 2}, {nullptr, 4}};
  Transform& parent = scene().CreateGameObject("Stack").transform();
  PooledObject* first =
      PoolsManager::InstantiatePrefab(pooled, &parent, Vector3(0), kIdentity, true);
  PoolsManager::ReleaseObject(first->gameObject());  // one free clone in the pool

  manager_->PrepareForRound();
  // Three are wanted and one is free in the pool, so two are prepared. The plain prefab has no
  // pool to draw on and gets its full two.
  EXPECT_EQ(scene().preparedCount(pooled.gameObject()), 2u);
  EXPECT_EQ(scene().preparedCount(plain), 2u);
  manager_->PrepareForRound();  // tops up, never doubles
  EXPECT_EQ(scene().preparedCount(pooled.gameObject()), 2u);

  // The free clone first, then the prepared ones, named and woken as clones made now.
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    // Each request takes a clone that stays in use, so the three come from different places: the
    // pool's free one first, then both prepared ones.
    PooledObject* p = PoolsManager::InstantiatePrefab(pooled, &parent, Vector3(0), kIdentity, true);
    names.push_back(p->gameObject().name());
    EXPECT_EQ(RootListener(*p).resets, i == 0 ? 2 : 1);  // the free clone was handed out before
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Plank_0", "Plank_1", "Plank_2"}));
  // The prepared stock is used up, which proves that the last two clones came from it and weren't
  // made anew.
  EXPECT_EQ(scene().preparedCount(pooled.gameObject()), 0u);
}

}  // namespace
