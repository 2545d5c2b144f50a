// Frames of play that clone and destroy objects, once warm, ask the heap for nothing: a
// prepared clone handed out and woken (its listeners subscribed, a routine started), a pooled
// clone taken and given back, the clone destroyed at the end of the frame.

#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "game/foundation/FoundationTypes.h"
#include "game/foundation/PoolsManager.h"
#include "support/CountingMalloc.h"
#include "support/EngineFixture.h"

// Every allocation of this thread is counted while `counting` is set. Under AddressSanitizer
// nothing is counted and the test is skipped.
namespace {
thread_local bool counting = false;
thread_local long counted = 0;
}  // namespace

void sbtest::CountAllocation() {
  if (counting) ++counted;
}

namespace {

using engine::GameObject;

// Listens to its own event from when it wakes and runs a short routine each time it is
// enabled, as pickups and effects do.
class Pickup : public engine::Behaviour {
 public:
  engine::Event<> onPicked;
  int picked = 0;
  int ticks = 0;
  void Awake() override { onPicked.AddListener([this] { ++picked; }); }
  void OnEnable() override { StartRoutine(Blink()); }
  engine::Routine Blink() {
    ++ticks;
    co_await engine::NextFrame();
    ++ticks;
  }
};

class FrameAllocationTest : public sbtest::EngineTest {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator is not counted";
#endif
    game::RegisterFoundationTypes();
    GameObject& managerObject = scene().CreateGameObject("PoolsManager");
    managerObject.SetActive(false);
    pools_ = &managerObject.AddComponent<game::PoolsManager>();
    pools_->poolsContainer = &scene().CreateGameObject("Pools").transform();
    managerObject.SetActive(true);

    pickup_ = &engine_.assets().CreatePrefab("PlankPickup");
    pickup_->AddComponent<Pickup>();
    engine_.assets().prefabScene().CreateGameObject("Plank", &pickup_->transform());
    effect_ = &engine_.assets().CreatePrefab("Fx_PickupSpawn").AddComponent<game::PooledObject>();
    effect_->gameObject().AddComponent<Pickup>();
    pools_->roundPrefabs = {{pickup_, kCycles}, {&effect_->gameObject(), 2}};
    pools_->PrepareForRound();
    spot_ = &scene().CreateGameObject("Spot").transform();
  }

  // One pickup comes, is taken and goes, with an effect played and given back.
  void Cycle() {
    GameObject& clone = engine::Instantiate(*pickup_, spot_);
    auto* effect = game::PoolsManager::InstantiatePrefab(*effect_, spot_, engine::Vector3(0),
                                                         engine::Quaternion(1, 0, 0, 0), true);
    Step();
    clone.GetComponent<Pickup>()->onPicked.Invoke();
    engine::Destroy(clone);
    game::PoolsManager::ReleaseObject(effect->gameObject());
    Step();
  }

  static constexpr int kCycles = 12;
  game::PoolsManager* pools_ = nullptr;
  GameObject* pickup_ = nullptr;
  game::PooledObject* effect_ = nullptr;
  engine::Transform* spot_ = nullptr;
};

TEST_F(FrameAllocationTest, WarmFramesThatCloneAndDestroyAskTheHeapForNothing) {
  for (int i = 0; i < 4; ++i) Cycle();  // the lists reach their sizes
  counting = true;
  counted = 0;
  for (int i = 0; i < 6; ++i) Cycle();
  counting = false;
  EXPECT_EQ(counted, 0);
  EXPECT_EQ(scene().preparedCount(*pickup_), static_cast<std::size_t>(kCycles - 10));
}

}  // namespace
