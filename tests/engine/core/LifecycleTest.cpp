/*
 * Runs a scene frame by frame through the test fixture and compares the order of callbacks with an
 * expected list. Recorder components append to one shared vector, and Take moves that vector out
 * and leaves it empty, so an expectation covers only what happened since the previous Take. Tests
 * therefore often call Take once just to discard the setup callbacks before the step they care
 * about. Other tests look at what remains in the scene, at the log, or at component lookups.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Ref;

// Shared by the Recorders of a test and kept outside them, so that OnDisable and OnDestroy entries
// can still be read once the component is gone.
std::vector<std::string> events;

// Records every callback as "<object>.<callback>".
class Recorder : public engine::Behaviour {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    // Runs after the "Update" entry is noted, so callbacks triggered by the hook appear after it
    // in the list.
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  std::function<void()> onUpdate;

 private:
  void Note(const char* what) { events.push_back(name() + "." + what); }
};

// Overrides nothing per frame: must never be put in the frame lists.
class Quiet : public engine::Behaviour {};

// Fails in each Update it gets, to show that one broken behaviour does not stop the others.
class Thrower : public engine::Behaviour {
 public:
  void Update() override { throw std::runtime_error("boom"); }
};

class LifecycleTest : public sbtest::EngineTest {
 protected:
  // The vector is a global and outlives each fixture, so entries left by an earlier test have to
  // be dropped here.
  void SetUp() override { events.clear(); }
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
  GameObject& go = scene().CreateGameObject("A");
  go.AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Events{"A.Awake", "A.OnEnable"}));
  // 1/60 s is under one 0.02 s fixed step: no FixedUpdate in the first frame.
  Step();
  EXPECT_EQ(Take(), (Events{"A.Start", "A.Update", "A.LateUpdate"}));
  Step();
  // Two frames add up to 0.033 s, which holds one 0.02 s step, so FixedUpdate appears once, ahead
  // of Update. Start is not repeated.
  EXPECT_EQ(Take(), (Events{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenActivatedParentFirst) {
  GameObject& parent = scene().CreateGameObject("P");
  parent.SetActive(false);
  // The child's own active flag is never touched; it is inactive only because its parent is.
  GameObject& child = scene().CreateGameObject("C", &parent.transform());
  parent.AddComponent<Recorder>();
  child.AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child.activeInHierarchy());

  parent.SetActive(true);
  // Each object finishes its Awake and OnEnable pair before its child begins, rather than all
  // Awakes running first.
  EXPECT_EQ(Take(), (Events{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
  parent.SetActive(false);
  EXPECT_EQ(Take(), (Events{"P.OnDisable", "C.OnDisable"}));
  parent.SetActive(true);  // Awake runs once only
  EXPECT_EQ(Take(), (Events{"P.OnEnable", "C.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButGetsNoFrames) {
  GameObject& go = scene().CreateGameObject("A");
  Recorder& r = go.AddComponent<Recorder>();
  Take();
  // Disabled before the first Step, so Start is still owed and comes only in the first frame after
  // enabling.
  r.SetEnabled(false);
  EXPECT_EQ(Take(), (Events{"A.OnDisable"}));
  Step(3);
  EXPECT_TRUE(Take().empty());  // not even Start
  r.SetEnabled(true);
  EXPECT_EQ(Take(), (Events{"A.OnEnable"}));
  Step();
  // Time went on while the behaviour was disabled: frame 4 reaches 0.067 s and crosses the third
  // 0.02 s boundary, hence the one FixedUpdate.
  EXPECT_EQ(Take(), (Events{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, CallOrderWithinAPhaseIsCreationOrder) {
  for (const char* n : {"A", "B", "C"}) scene().CreateGameObject(n).AddComponent<Recorder>();
  Take();
  Step(2);
  const Events got = Take();
  // The last six entries are the second frame's three Updates and three LateUpdates. Cutting from
  // the end skips the first frame and the FixedUpdates.
  const Events updates(got.end() - 6, got.end());
  EXPECT_EQ(updates, (Events{"A.Update", "B.Update", "C.Update", "A.LateUpdate", "B.LateUpdate",
                             "C.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringFrameIsDeferredToItsEnd) {
  GameObject& a = scene().CreateGameObject("A");
  Recorder& ra = a.AddComponent<Recorder>();
  GameObject& b = scene().CreateGameObject("B");
  b.AddComponent<Recorder>();
  Step();
  Take();
  // A plain reference would dangle after the Step; a Ref can still be asked whether its object is
  // alive.
  Ref<GameObject> bRef = &b;
  ra.onUpdate = [&] { engine::Destroy(b); };
  Step();
  // B still updates in the frame it was destroyed, then goes at the end of the frame.
  EXPECT_EQ(Take(), (Events{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                            "A.LateUpdate", "B.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
  EXPECT_FALSE(bRef);
}

TEST_F(LifecycleTest,
       DestroyingParentMidFrameDestroysChildrenDisableParentFirstDestroyChildrenFirst) {
  GameObject& parent = scene().CreateGameObject("P");
  parent.AddComponent<Recorder>();
  GameObject& child = scene().CreateGameObject("C", &parent.transform());
  child.AddComponent<Recorder>();
  GameObject& killer = scene().CreateGameObject("K");
  // K is created last, so P and C have already had their Update when the parent is destroyed.
  killer.AddComponent<Recorder>().onUpdate = [&] { engine::Destroy(parent); };
  Ref<GameObject> childRef = &child;
  Step();
  ASSERT_FALSE(childRef);  // gone after the first frame...
  const Events got = Take();
  // ...after every Update and LateUpdate of that frame ran.
  const Events tail(got.end() - 4, got.end());
  // Disabling goes down from parent to child, destroying goes up, so a child's OnDestroy still
  // runs before its parent's.
  EXPECT_EQ(tail, (Events{"P.OnDisable", "C.OnDisable", "C.OnDestroy", "P.OnDestroy"}));
  EXPECT_NE(std::find(got.begin(), got.end(), "C.LateUpdate"), got.end());
  // Only K is left at the top level.
  EXPECT_EQ(scene().rootGameObjects().size(), 1u);
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsForGameTime) {
  GameObject& go = scene().CreateGameObject("A");
  Ref<GameObject> ref = &go;
  engine::Destroy(go, 0.5f);
  Step(29);  // 0.483 s
  EXPECT_TRUE(ref);
  // 31 frames make 0.517 s. Frame 30 would land on 0.5 s itself, where float rounding could decide
  // either way, so the test steps past it.
  Step(2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
  scene().CreateGameObject("Bad").AddComponent<Thrower>();
  scene().CreateGameObject("Good").AddComponent<Recorder>();
  Take();
  Step();
  // Bad was created first and throws before Good's turn, yet Good still gets both its Update and
  // its LateUpdate.
  EXPECT_EQ(Take(), (Events{"Good.Start", "Good.Update", "Good.LateUpdate"}));
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "Exception in Update of 'Bad': boom"));
  ASSERT_FALSE(log_.entries().empty());
  EXPECT_EQ(log_.entries().back().contextName, "Bad");
}

TEST_F(LifecycleTest, BehaviourAddedDuringUpdateStartsNextFrame) {
  GameObject& go = scene().CreateGameObject("A");
  Recorder& r = go.AddComponent<Recorder>();
  Step();
  Take();
  r.onUpdate = [&] {
    r.onUpdate = nullptr;
    scene().CreateGameObject("New").AddComponent<Recorder>();
  };
  Step();
  // Awake and OnEnable run inside the AddComponent call, so they fall between A's Update and
  // LateUpdate. New gets no LateUpdate in this frame.
  EXPECT_EQ(Take(),
            (Events{"A.FixedUpdate", "A.Update", "New.Awake", "New.OnEnable", "A.LateUpdate"}));
  Step();
  const Events next = Take();
  EXPECT_EQ(next.front(), "New.Start");
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObject) {
  GameObject& go = scene().CreateGameObject("A");
  Recorder& r = go.AddComponent<Recorder>();
  go.AddComponent<Quiet>();
  Take();
  // Destroys the component, not its object. It is still pending during the Step, so the component
  // gets its Start and a full frame before it goes.
  engine::Destroy(r);
  Step();
  EXPECT_EQ(Take(), (Events{"A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
  EXPECT_NE(go.GetComponent<Quiet>(), nullptr);
}

TEST_F(LifecycleTest, TransformCannotBeDestroyedAlone) {
  GameObject& go = scene().CreateGameObject("A");
  // The request is refused with a logged error, and the object keeps the same Transform.
  scene().DestroyImmediate(go.transform());
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, "Can't destroy the Transform of 'A'"));
  EXPECT_EQ(&go.transform(), go.GetComponent<engine::Transform>());
}

TEST_F(LifecycleTest, ComponentLookupsHonourActiveState) {
  GameObject& root = scene().CreateGameObject("Root");
  GameObject& mid = scene().CreateGameObject("Mid", &root.transform());
  GameObject& leaf = scene().CreateGameObject("Leaf", &mid.transform());
  Quiet& q = leaf.AddComponent<Quiet>();
  EXPECT_EQ(root.GetComponentInChildren<Quiet>(), &q);
  // The search upwards begins at the object itself, so the leaf's own Transform is found before
  // Mid's.
  EXPECT_EQ(leaf.GetComponentInParent<engine::Transform>(), &leaf.transform());
  mid.SetActive(false);
  // Leaf is inactive through Mid, so the default lookup passes over it; passing true includes
  // inactive objects.
  EXPECT_EQ(root.GetComponentInChildren<Quiet>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Quiet>(true), &q);
  EXPECT_EQ(root.GetComponentsInChildren<Quiet>(true).size(), 1u);
  EXPECT_EQ(scene().FindObjectOfType<Quiet>(), nullptr);
  EXPECT_EQ(scene().FindObjectOfType<Quiet>(true), &q);
  // The path starts at a root object, and the lookup succeeds although Mid is inactive.
  EXPECT_EQ(scene().Find("Root/Mid/Leaf"), &leaf);
}

TEST_F(LifecycleTest, ApplicationEventsReachActiveBehaviours) {
  struct App : engine::Behaviour {
    // Kept per instance, so the active and the inactive object can be checked separately.
    std::vector<std::string> got;
    void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { got.push_back("quit"); }
  };
  App& app = scene().CreateGameObject("App").AddComponent<App>();
  GameObject& off = scene().CreateGameObject("Off");
  App& inactive = off.AddComponent<App>();
  off.SetActive(false);
  engine_.SetPaused(true);
  engine_.SetPaused(true);  // no change, no event
  engine_.SetFocused(false);
  engine_.SetPaused(false);
  engine_.Quit();
  engine_.Quit();
  // The repeated SetPaused and Quit calls leave no second entry.
  EXPECT_EQ(app.got, (std::vector<std::string>{"pause", "blur", "resume", "quit"}));
  EXPECT_TRUE(inactive.got.empty());
  EXPECT_TRUE(engine_.quitRequested());
}

}  // namespace
