/*
 * Checks which component a per-type instance lookup answers, how component searches treat empty
 * and destroyed references, and in what order a state machine runs its callbacks and timed moves.
 * The scene tests build objects through the fixture and read the outcome from the references or
 * the captured log. The state tests collect callback names in one shared list, so a whole sequence
 * is compared at once. Time has two drivers there: Step advances the engine clock, and the tests
 * call Update on the machine by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/foundation/ComponentsUtils.h"
#include "game/foundation/GameStateType.h"
#include "game/foundation/UniqueInstance.h"
#include "support/EngineFixture.h"

namespace {

using engine::LogLevel;
using engine::Ref;
using game::FiniteStateMachine;
using game::GameStateType;

class Settings : public game::UniqueInstance<Settings> {
 public:
  int awakened = 0;
  // The base class calls this at start-up; the count shows whether a duplicate gets that call too.
  void AwakeInstance() override { ++awakened; }
};

// Has no behaviour of its own; it only gives the component searches something to find.
class Marker : public engine::Behaviour {};

class SingletonTest : public sbtest::EngineTest {};

TEST_F(SingletonTest, DuplicateWarnsRunsItsStartUpAndFirstStaysRegistered) {
  Settings& first = scene().CreateGameObject("A").AddComponent<Settings>();
  EXPECT_EQ(Settings::Instance().Get(), &first);
  Settings& second = scene().CreateGameObject("B").AddComponent<Settings>();
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "There is more than one instance of type Settings"));
  // The duplicate is warned about but not held back: it starts up like the first and merely stays
  // unregistered.
  EXPECT_EQ(second.awakened, 1);
  EXPECT_EQ(Settings::Instance().Get(), &first);
}

TEST_F(SingletonTest, DestroyedInstanceIsAbsentAndTheNextRegistersSilently) {
  Settings& first = scene().CreateGameObject("A").AddComponent<Settings>();
  scene().DestroyImmediate(first.gameObject());
  // Converting the reference to bool asks whether its target is alive, while IsSet asks whether
  // one was ever stored. After a destroy the two disagree.
  EXPECT_FALSE(Settings::Instance());
  EXPECT_TRUE(Settings::Instance().IsSet());  // the stored reference stays
  Settings& next = scene().CreateGameObject("B").AddComponent<Settings>();
  EXPECT_EQ(Settings::Instance().Get(), &next);
  // Registration has to go by the live test: a check with IsSet would take the destroyed component
  // for a rival and log a warning.
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0u);
}

TEST_F(SingletonTest, SingletonOnInactiveObjectRegistersWhenItWakes) {
  engine::GameObject& go = scene().CreateGameObject("Off");
  // Switched off before the component is added, so the component's start-up waits for
  // SetActive(true) below.
  go.SetActive(false);
  Settings& s = go.AddComponent<Settings>();
  EXPECT_FALSE(Settings::Instance());
  go.SetActive(true);
  EXPECT_EQ(Settings::Instance().Get(), &s);
}

TEST_F(SingletonTest, ComponentsUtilsLiveAndSetTests) {
  engine::GameObject& root = scene().CreateGameObject("Root");
  engine::GameObject& child = scene().CreateGameObject("Child", &root.transform());
  Marker& onChild = child.AddComponent<Marker>();
  Marker& onRoot = root.AddComponent<Marker>();
  // A second Marker on the same object. The search from it gives onRoot, the one added first, not
  // the component that asks.
  Marker& probe = root.AddComponent<Marker>();

  EXPECT_EQ(game::ComponentsUtils::GetRequiredComponent<Marker>(probe), &onRoot);

  Ref<Marker> found;
  EXPECT_TRUE(game::ComponentsUtils::GetRequiredComponentInChildren(onChild, found));
  EXPECT_EQ(found.Get(), &onChild);
  // found still holds onChild from the call above, so this passes with a reference that is already
  // filled.
  EXPECT_TRUE(game::ComponentsUtils::GetRequiredComponentInParent(onChild, found));

  // A stored reference to a destroyed component: "InChildren" trusts it (set test only)...
  Ref<Marker> stale = &onChild;
  // Destroys only the component; the child object stays in the scene.
  scene().DestroyImmediate(onChild);
  EXPECT_TRUE(game::ComponentsUtils::GetRequiredComponentInChildren(probe, stale));
  // The call above returned true, yet the reference is dead. A caller that may hold an old
  // reference must test it before use.
  EXPECT_FALSE(stale);
  // ...while GetRequiredComponent searches again.
  EXPECT_TRUE(game::ComponentsUtils::GetRequiredComponent(probe, stale));
  EXPECT_EQ(stale.Get(), &onRoot);

  Ref<Settings> none;
  EXPECT_FALSE(game::ComponentsUtils::GetRequiredComponent(probe, none));
  // A failed search returns false and leaves the reference unset.
  EXPECT_FALSE(none.IsSet());
}

// ---- state machine ----

class StateMachineTest : public sbtest::EngineTest {
 protected:
  std::vector<std::string> calls;
  // The callbacks capture the fixture and their own copy of the name, so the state can be returned
  // by value. SetState takes a pointer, so each test keeps the result in a local variable.
  GameStateType Tracked(const std::string& name) {
    GameStateType s;
    s.startAction = [this, name] { calls.push_back(name + ".enter"); };
    s.updateAction = [this, name] { calls.push_back(name + ".update"); };
    s.leaveAction = [this, name] { calls.push_back(name + ".leave"); };
    return s;
  }
};

TEST_F(StateMachineTest, EmptyStateChangesNothing) {
  FiniteStateMachine<GameStateType> fsm;
  fsm.Update();  // no current state: nothing happens
  GameStateType a = Tracked("a");
  // Moves the clock before the state is set, so the start time is not 0. The duration below can
  // then tell the cases apart: 30 steps of 1/60 s give 0.5, a start time reset by the null call
  // would give 0, and one never set would give 1.0.
  Step(30);
  fsm.SetState(&a);
  Step(30);
  fsm.SetState(nullptr);
  EXPECT_EQ(fsm.CurrentState(), &a);
  EXPECT_NEAR(fsm.GetCurrentStateDuration(), 0.5f, 1e-4f);  // start time untouched
  EXPECT_EQ(calls, (std::vector<std::string>{"a.enter"}));
}

TEST_F(StateMachineTest, DurationBeforeAnyStateIsTheClock) {
  FiniteStateMachine<GameStateType> fsm;
  Step(60);
  // With no state set, the start time still counts as 0, so 60 steps read as 1 second.
  EXPECT_NEAR(fsm.GetCurrentStateDuration(), 1.0f, 1e-4f);
}

TEST_F(StateMachineTest, SettingTheCurrentStateLeavesAndEntersAgain) {
  FiniteStateMachine<GameStateType> fsm;
  GameStateType a = Tracked("a");
  fsm.SetState(&a);
  Step(30);
  // The same pointer is not skipped: the state is left, entered again and its duration starts
  // over.
  fsm.SetState(&a);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.enter", "a.leave", "a.enter"}));
  EXPECT_FLOAT_EQ(fsm.GetCurrentStateDuration(), 0.0f);
}

TEST_F(StateMachineTest, AutoTransitionAtMaxDurationAndNeverWhileTimeIsStopped) {
  FiniteStateMachine<GameStateType> fsm;
  GameStateType a = Tracked("a");
  GameStateType b = Tracked("b");
  a.SetAutoTransition(&b, 2.0f);
  fsm.SetState(&a);
  engine::Time::SetTimeScale(0.0f);
  // With a time scale of 0 the clock stands still, so the duration stays 0 however often Update
  // runs.
  for (int i = 0; i < 300; ++i) {
    Step();
    fsm.Update();
  }
  EXPECT_EQ(fsm.CurrentState(), &a);
  engine::Time::SetTimeScale(1.0f);
  int steps = 0;
  // The limit of 500 ends the loop if the move never comes; the step count below then fails.
  while (fsm.CurrentState() == &a && steps < 500) {
    Step(1, 0.25f);  // exact binary fractions: 2 s is reached at the 8th step
    fsm.Update();
    ++steps;
  }
  EXPECT_EQ(steps, 8);
  EXPECT_EQ(fsm.CurrentState(), &b);
  // b's update first runs at the next step.
  EXPECT_EQ(calls.back(), "b.enter");
}

TEST_F(StateMachineTest, ZeroDurationMovesOnAtTheFirstStep) {
  FiniteStateMachine<GameStateType> fsm;
  GameStateType a = Tracked("a");
  GameStateType b = Tracked("b");
  a.SetAutoTransition(&b, 0.0f);
  fsm.SetState(&a);
  // No Step comes first, so the duration is 0, and 0 >= 0 is enough to move on. The state's own
  // update still runs before the timed test.
  fsm.Update();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.enter", "a.update", "a.leave", "b.enter"}));
}

TEST_F(StateMachineTest, UpdateThatSetsAStateAppliesTheTimedTestToTheNewState) {
  FiniteStateMachine<GameStateType> fsm;
  GameStateType a = Tracked("a");
  GameStateType b = Tracked("b");
  GameStateType c = Tracked("c");
  b.SetAutoTransition(&c, 0.0f);  // duration 0 >= 0: b moves on in that same step
  // Replaces the tracked update, which is why no "a.update" appears in the list below.
  a.updateAction = [&] { fsm.SetState(&b); };
  fsm.SetState(&a);
  // Gives a some age, while b starts at 0 inside Update. The timed test then reads b, which is due
  // at once, so one Update goes from a through b to c and b never gets an update of its own.
  Step(10);
  fsm.Update();
  EXPECT_EQ(fsm.CurrentState(), &c);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"a.enter", "a.leave", "b.enter", "b.leave", "c.enter"}));
}

TEST_F(StateMachineTest, NextStateOfAnotherTypeIsABadCast) {
  // A sibling of GameStateType under the same base. SetAutoTransition accepts it through that
  // base, so the mismatch shows only when the move falls due.
  struct OtherState : game::StateBase<GameStateType> {};
  FiniteStateMachine<GameStateType> fsm;
  GameStateType a;
  OtherState other;
  a.SetAutoTransition(&other, 0.0f);
  fsm.SetState(&a);
  EXPECT_THROW(fsm.Update(), std::bad_cast);
}

TEST_F(StateMachineTest, InputsListenerFunctionNamesTheReceiver) {
  struct Receiver : game::IInputsListener {
    int downs = 0;
    void InputDown(const engine::Vector3&) override { ++downs; }
    void InputMove(const engine::Vector3&) override {}
    void InputUp() override {}
    void InputCancel() override {}
  } receiver;
  GameStateType started;
  GameStateType menu;  // no function: input ignored
  started.getInputsListenerFunc = [&] { return &receiver; };
  // An unset function tests false, and the caller has to check that before calling it.
  EXPECT_FALSE(menu.getInputsListenerFunc);
  started.getInputsListenerFunc()->InputDown({10, 20, 0});
  EXPECT_EQ(receiver.downs, 1);
}

}  // namespace
