/*
 * Checks how an Animator follows its controller: parameters and triggers, exit times, cross-fades,
 * any-state transitions, disabling and time scaling. A test fills a controller, attaches an
 * animator to a new object, then sets parameters, lets time pass and reads the current state's
 * name or the object's local x. Step runs whole engine frames, while Advance moves a single
 * animator by an exact number of seconds. Clips from MoveX turn clip time into a position, so x
 * tells which pose was applied. Transitions of zero duration switch at once, which lets a test
 * read the new state right after the step.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/engine/anim/AnimTestUtil.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using PT = engine::AnimatorControllerParameterType;
using engine::LogLevel;

class AnimatorTest : public sbtest::AnimTest {};

// The text is hashed as given, so a state's short name and its name with the layer in front have
// different hashes. The CRC-32 of no bytes is 0.
TEST(AnimatorHash, IsCrc32OfTheName) {
  EXPECT_EQ(Animator::StringToHash("Idle"), 2081823275);
  EXPECT_EQ(Animator::StringToHash("Base Layer.Idle"), 1432961145);
  EXPECT_EQ(Animator::StringToHash(""), 0);
}

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
  AnimatorController& c = Controller();
  // Defaults are written to the controller's parameter before the animator is made, and the
  // animator starts from them.
  c.AddParameter("Speed", PT::Float).defaultFloat = 1.5f;
  c.AddParameter("Rank", PT::Int).defaultInt = 3;
  c.AddParameter("HasPlanks", PT::Bool).defaultBool = true;
  c.AddParameter("Win", PT::Trigger);
  c.AddState("Idle");
  Animator& a = Animate(c);
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 1.5f);
  EXPECT_EQ(a.GetInteger("Rank"), 3);
  EXPECT_TRUE(a.GetBool("HasPlanks"));
  // A trigger is read with GetBool, like a bool.
  EXPECT_FALSE(a.GetBool("Win"));
  a.SetFloat("Speed", 4.0f);
  // Names and hashes reach the same parameter: it is set by hash here and read by name below.
  a.SetInteger(Animator::StringToHash("Rank"), 1);
  a.SetBool("HasPlanks", false);
  a.SetTrigger("Win");
  EXPECT_FLOAT_EQ(a.GetFloat(Animator::StringToHash("Speed")), 4.0f);
  EXPECT_EQ(a.GetInteger("Rank"), 1);
  EXPECT_FALSE(a.GetBool("HasPlanks"));
  EXPECT_TRUE(a.GetBool("Win"));  // set, and no transition used it

  ASSERT_EQ(a.parameterCount(), 4);
  EXPECT_EQ(a.GetParameter(1).name, "Rank");
  EXPECT_EQ(a.parameters()[3].type, PT::Trigger);
  EXPECT_EQ(a.parameters()[0].nameHash(), Animator::StringToHash("Speed"));
  // Valid indices are 0 to 3, so 4 is the first one out of range.
  EXPECT_THROW(a.GetParameter(4), std::out_of_range);
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOnceAndChangeNothing) {
  AnimatorController& c = Controller();
  c.AddParameter("Speed", PT::Float);
  c.AddState("Idle");
  Animator& a = Animate(c);
  for (int i = 0; i < 3; ++i) a.SetFloat("Sped", 2.0f);
  EXPECT_FLOAT_EQ(a.GetFloat("Sped"), 0.0f);
  // Three writes and one read of the same unknown name, but a single warning.
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Warning, "'Sped' does not exist"));
  a.SetBool("Speed", true);
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Warning, "'Speed' is a float, not a bool"));
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.0f);
}

TEST_F(AnimatorTest, TriggersStayUntilATransitionUsesThemOrTheyAreReset) {
  AnimatorController& c = Controller();
  c.AddParameter("Go", PT::Trigger);
  c.AddParameter("Other", PT::Trigger);
  c.AddState("Wait");
  c.AddState("Run");
  c.AddState("Back");
  c.AddTransition("Wait", "Run").When("Go").Duration(0.0f);
  c.AddTransition("Run", "Back").When("Go").Duration(0.0f);
  Animator& a = Animate(c);
  a.SetTrigger("Other");
  Step(3);
  EXPECT_EQ(a.currentStateName(), "Wait");
  EXPECT_TRUE(a.GetBool("Other"));  // no transition tests it: it stays set
  a.SetTrigger("Go");
  Step();
  EXPECT_EQ(a.currentStateName(), "Run");  // one trigger moves one step only
  EXPECT_FALSE(a.GetBool("Go"));
  Step(2);
  EXPECT_EQ(a.currentStateName(), "Run");
  a.SetTrigger("Go");
  // Set and reset between two steps, so no transition gets to see it.
  a.ResetTrigger("Go");
  Step();
  EXPECT_EQ(a.currentStateName(), "Run");
  EXPECT_TRUE(a.GetBool("Other"));
}

// The animator remembers which state and parameters its transitions name; a controller
// edited while in use (states reordered, a transition added, a condition pointed at another
// parameter) must still be followed by name.
TEST_F(AnimatorTest, TransitionsFollowAControllerEditedInUse) {
  AnimatorController& c = Controller();
  c.AddParameter("Go", PT::Trigger);
  c.AddParameter("Stop", PT::Trigger);
  c.AddState("Wait");
  c.AddState("Run");
  c.AddState("Rest");
  c.AddTransition("Wait", "Run").When("Go").Duration(0.0f);
  Animator& a = Animate(c);
  Step();
  EXPECT_EQ(a.currentStateName(), "Wait");
  // "Run" moves from index 1 to 2 and "Rest" takes its place. An animator that kept the old index
  // would end up in "Rest".
  std::swap(c.states[1], c.states[2]);  // "Run" now at another index
  a.SetTrigger("Go");
  Step();
  EXPECT_EQ(a.currentStateName(), "Run");
  // Added while "Run" is the current state. The earlier "Go" was used up, so the next step must
  // stay.
  c.AddTransition("Run", "Rest").When("Go").Duration(0.0f);
  Step();
  EXPECT_EQ(a.currentStateName(), "Run");
  // Index 1 is the transition from "Run" to "Rest". Setting "Go" must no longer fire it, which
  // would happen if the animator held on to the parameter it had looked up before.
  c.transitions[1].conditions[0].parameter = "Stop";
  a.SetTrigger("Go");
  Step();
  EXPECT_EQ(a.currentStateName(), "Run");
  a.SetTrigger("Stop");
  Step();
  EXPECT_EQ(a.currentStateName(), "Rest");
}

TEST_F(AnimatorTest, ConditionsOnFloatsIntsAndBoolsAllHaveToHold) {
  AnimatorController& c = Controller();
  c.AddParameter("Speed", PT::Float);
  c.AddParameter("Rank", PT::Int);
  c.AddParameter("Alive", PT::Bool);
  c.AddState("Idle");
  c.AddState("Run");
  c.AddState("Podium");
  // Chained conditions are joined by "and": speed 2 alone is not enough to leave "Idle".
  c.AddTransition("Idle", "Run").WhenGreater("Speed", 0.1f).When("Alive").Duration(0.0f);
  c.AddTransition("Run", "Idle").WhenLess("Speed", 0.1f).Duration(0.0f);
  c.AddTransition("Idle", "Podium").WhenEquals("Rank", 1).WhenNot("Alive").Duration(0.0f);
  Animator& a = Animate(c);
  a.SetFloat("Speed", 2.0f);
  Step();
  EXPECT_EQ(a.currentStateName(), "Idle");  // not alive yet
  a.SetBool("Alive", true);
  Step();
  EXPECT_EQ(a.currentStateName(), "Run");
  a.SetFloat("Speed", 0.0f);
  Step();
  EXPECT_EQ(a.currentStateName(), "Idle");
  // Both values change before the step, since the way to "Podium" needs rank 1 and not alive
  // together.
  a.SetInteger("Rank", 1);
  a.SetBool("Alive", false);
  Step();
  EXPECT_EQ(a.currentStateName(), "Podium");
}

TEST_F(AnimatorTest, ExitTimeBelowOneWaitsForTheNextLoopWhenConditionsFail) {
  AnimatorController& c = Controller();
  c.AddParameter("Done", PT::Bool);
  c.AddState("Loop", &MoveX("Loop", 0, 1, 1.0f, true));
  c.AddState("Next");
  c.AddTransition("Loop", "Next").ExitTime(0.5f).When("Done").Duration(0.0f);
  Animator& a = Animate(c);
  a.Advance(0.3f);
  a.SetBool("Done", true);
  a.Advance(0.1f);  // 0.4: before the exit point
  EXPECT_EQ(a.currentStateName(), "Loop");
  a.Advance(0.2f);  // passes 0.5 with the condition true
  EXPECT_EQ(a.currentStateName(), "Next");

  // A second animator on the same controller has parameters of its own: "Done" is false here
  // although it was set on the first.
  Animator& b = Animate(c, "B");
  b.Advance(0.6f);  // passes 0.5 with the condition false
  b.SetBool("Done", true);
  b.Advance(0.3f);  // 0.9: the exit point of this loop is behind us
  EXPECT_EQ(b.currentStateName(), "Loop");
  // Goes from 0.9 to 1.6 and so passes 1.5, the exit point of the second loop.
  b.Advance(0.7f);  // 1.6: the next loop's 0.5 goes by
  EXPECT_EQ(b.currentStateName(), "Next");
}

TEST_F(AnimatorTest, ExitTimeOfOneOrMoreFiresOnceReached) {
  AnimatorController& c = Controller();
  // The clip lasts half a second, so 0.45 s is 0.9 of it, and 0.55 s is 1.1, past the exit time of
  // 1.
  c.AddState("Intro", &MoveX("Intro", 0, 1, 0.5f));
  c.AddState("Main");
  c.AddTransition("Intro", "Main").ExitTime(1.0f).Duration(0.0f);
  Animator& a = Animate(c);
  a.Advance(0.45f);
  EXPECT_EQ(a.currentStateName(), "Intro");
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.9f, 1e-5f);
  a.Advance(0.1f);
  EXPECT_EQ(a.currentStateName(), "Main");
}

TEST_F(AnimatorTest, CrossFadesBlendTheTwoClips) {
  AnimatorController& c = Controller();
  c.AddParameter("Go", PT::Trigger);
  // Both clips hold x still, so during the fade x shows the blend weight alone: 0.25 s of 0.5 s is
  // half, and half of 10 is 5.
  c.AddState("A", &MoveX("AtZero", 0, 0, 1.0f, true));
  c.AddState("B", &MoveX("AtTen", 10, 10, 1.0f, true));
  c.AddTransition("A", "B").When("Go").Duration(0.5f);
  Animator& a = Animate(c);
  a.Advance(0.1f);
  EXPECT_FLOAT_EQ(X(a), 0.0f);
  a.SetTrigger("Go");
  a.Advance(0.0f);  // starts the cross-fade
  EXPECT_TRUE(a.IsInTransition(0));
  EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("B"));
  a.Advance(0.25f);
  EXPECT_NEAR(X(a), 5.0f, 1e-4f);
  EXPECT_NEAR(a.GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-5f);
  // 0.55 s in all, past the end of the 0.5 s fade.
  a.Advance(0.3f);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.B"));
  EXPECT_FALSE(a.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.A"));
  EXPECT_FLOAT_EQ(X(a), 10.0f);
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateButNotRestartTheirOwn) {
  AnimatorController& c = Controller();
  c.AddParameter("Die", PT::Bool);
  c.AddState("Idle");
  c.AddState("Run");
  c.AddState("Dead", &MoveX("Fall", 0, 1, 1.0f));
  c.AddTransition("Idle", "Run").ExitTime(0.1f).Duration(0.0f);
  c.AddAnyStateTransition("Dead").When("Die").Duration(0.0f);
  Animator& a = Animate(c);
  a.Advance(0.2f);
  EXPECT_EQ(a.currentStateName(), "Run");
  a.SetBool("Die", true);
  a.Advance(0.1f);
  EXPECT_EQ(a.currentStateName(), "Dead");
  a.Advance(0.5f);  // the bool stays true: the state is not entered again
  // Entering "Dead" again would have set the time back to 0. The 0.1 s step that entered it adds
  // nothing to the state's time either, or this would be 0.6.
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, PlayJumpsAndUnknownStatesWarn) {
  AnimatorController& c = Controller();
  c.AddState("Idle");
  c.AddState("Pose", &MoveX("Slide", 0, 4, 1.0f));
  Animator& a = Animate(c);
  // Starts halfway through a clip that goes from 0 to 4, hence x = 2.
  a.Play("Pose", -1, 0.5f);
  // Applies the pose without moving time on.
  a.Advance(0.0f);
  EXPECT_EQ(a.currentStateName(), "Pose");
  EXPECT_NEAR(X(a), 2.0f, 1e-5f);
  a.Play("Nope");
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Warning, "no state named 'Nope'"));
  EXPECT_EQ(a.currentStateName(), "Pose");
}

TEST_F(AnimatorTest, DisablingResetsParametersAndStateUnlessAskedToKeepThem) {
  AnimatorController& c = Controller();
  c.AddParameter("Show", PT::Trigger);
  c.AddParameter("Level", PT::Int);
  c.AddState("Hidden");
  c.AddState("Shown");
  c.AddTransition("Hidden", "Shown").When("Show").Duration(0.0f);
  Animator& a = Animate(c);
  a.SetInteger("Level", 7);
  a.SetTrigger("Show");
  Step();
  ASSERT_EQ(a.currentStateName(), "Shown");
  a.gameObject().SetActive(false);
  a.gameObject().SetActive(true);
  // Read without a step in between: the reset happens in the switch off and on itself.
  EXPECT_EQ(a.currentStateName(), "Hidden");
  EXPECT_EQ(a.GetInteger("Level"), 0);

  a.keepAnimatorStateOnDisable = true;
  a.SetTrigger("Show");
  Step();
  // Switches off the component this time, not the whole object.
  a.SetEnabled(false);
  a.SetEnabled(true);
  EXPECT_EQ(a.currentStateName(), "Shown");
}

TEST_F(AnimatorTest, AnimatorsStepAfterUpdateAndBeforeLateUpdate) {
  // Both fields start at -1, a value neither check accepts, so a callback that never ran fails the
  // test.
  struct Probe : engine::Behaviour {
    float inUpdate = -1.0f, inLate = -1.0f;
    void Update() override { inUpdate = transform().localPosition().x; }
    void LateUpdate() override { inLate = transform().localPosition().x; }
  };
  AnimatorController& c = Controller();
  c.AddState("Slide", &MoveX("Slide", 0, 60, 1.0f));
  Animator& a = Animate(c);
  auto& probe = a.gameObject().AddComponent<Probe>();
  // One frame of 1/60 s in a clip that moves 60 units a second gives x = 1.
  Step(1, 1.0f / 60.0f);
  EXPECT_NEAR(probe.inUpdate, 0.0f, 1e-4f);  // before this frame's pose
  EXPECT_NEAR(probe.inLate, 1.0f, 1e-3f);    // this frame's pose
}

TEST_F(AnimatorTest, UnscaledAnimatorsKeepPlayingWhileTimeIsFrozen) {
  AnimatorController& c = Controller();
  c.AddState("Slide", &MoveX("Slide", 0, 1, 1.0f));
  Animator& normal = Animate(c, "Normal");
  Animator& unscaled = Animate(c, "Unscaled");
  unscaled.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  engine::Time::SetTimeScale(0.0f);
  Step(30);
  // The time scale is shared by the whole engine, so it is put back before the checks.
  engine::Time::SetTimeScale(1.0f);
  EXPECT_FLOAT_EQ(X(normal), 0.0f);
  // Thirty frames carry the unscaled animator through half of its one-second clip.
  EXPECT_NEAR(X(unscaled), 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, SpeedAndSpeedParameterScaleTheClip) {
  AnimatorController& c = Controller();
  c.AddParameter("Pace", PT::Float).defaultFloat = 2.0f;
  // The state names the parameter that scales its speed. The animator's own speed multiplies it:
  // with only one of the two, x would be 0.125 or 0.5 instead of 0.25.
  c.AddState("Slide", &MoveX("Slide", 0, 1, 1.0f)).speedParameter = "Pace";
  Animator& a = Animate(c);
  a.speed = 0.5f;
  a.Advance(0.25f);  // 0.25 * 0.5 * 2
  EXPECT_NEAR(X(a), 0.25f, 1e-5f);
}

}  // namespace
