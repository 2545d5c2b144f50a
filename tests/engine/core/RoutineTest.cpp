/*
 * Checks when coroutines started on a behaviour resume, and what stops them. Each test starts a
 * Routine on a Host and advances frames with Step; Host and the routines write to the same list of
 * marks, each ending in the current frame number, so one comparison shows both order and frame. A
 * routine runs at once up to its first wait, and the scene's routine list then resumes it at the
 * point that its wait asks for.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace {

using engine::Routine;
using engine::Time;

class Host : public engine::Behaviour {
 public:
  std::vector<std::string> marks;
  int updates = 0;
  void Update() override {
    ++updates;
    marks.push_back("update" + std::to_string(Time::frameCount()));
  }
  void Mark(const std::string& m) { marks.push_back(m + std::to_string(Time::frameCount())); }
};

class RoutineTest : public sbtest::EngineTest {
 protected:
  // Created on first use and then reused, so a test has a single Host. The fixture is new for each
  // test, so the pointer starts out null.
  Host& host() {
    if (!host_) host_ = &scene().CreateGameObject("Host").AddComponent<Host>();
    return *host_;
  }
  Host* host_ = nullptr;
};

using Marks = std::vector<std::string>;

Routine NextFrames(Host& h) {
  h.Mark("a");
  co_await engine::NextFrame();
  h.Mark("b");
  co_await engine::NextFrame();
  h.Mark("c");
}

TEST_F(RoutineTest, RunsAtOnceThenResumesAfterUpdateEachFrame) {
  Host& h = host();
  Step();  // frame 1
  h.StartRoutine(NextFrames(h));
  // "a1" is there without another Step because the body runs up to its first co_await inside
  // StartRoutine.
  EXPECT_EQ(h.marks, (Marks{"update1", "a1"}));
  Step(2);
  EXPECT_EQ(h.marks, (Marks{"update1", "a1", "update2", "b2", "update3", "c3"}));
  EXPECT_EQ(scene().routines().count(), 0u);
}

Routine WaitSeconds(Host& h, float s) {
  co_await engine::Seconds(s);
  h.Mark("s");
}
Routine WaitRealSeconds(Host& h, float s) {
  co_await engine::RealSeconds(s);
  h.Mark("r");
}

// The frame in which a mark was made, or -1.
int FrameOf(const Host& h, char tag) {
  for (const auto& m : h.marks) {
    // Expects tags of one letter, since what follows the first character must parse as a number:
    // "s90" gives 90.
    if (m[0] == tag) return std::stoi(m.substr(1));
  }
  return -1;
}

TEST_F(RoutineTest, SecondsFollowsGameTimeAndStopsAtTimeScaleZeroButRealSecondsDoesNot) {
  Host& h = host();
  h.StartRoutine(WaitSeconds(h, 0.5f));
  h.StartRoutine(WaitRealSeconds(h, 0.5f));
  Time::SetTimeScale(0.0f);
  Step(60);  // a real second, no game time
  // 0.5 s of real time is reached in frame 30 (30 x 1/60 s, give or take a float ulp: 30 or 31).
  EXPECT_GE(FrameOf(h, 'r'), 30);
  EXPECT_LE(FrameOf(h, 'r'), 31);
  EXPECT_EQ(FrameOf(h, 's'), -1);
  EXPECT_FLOAT_EQ(Time::time(), 0.0f);
  Time::SetTimeScale(1.0f);
  // 28 frames make 0.467 s of game time, still short of 0.5 s. The wait is due about 30 frames
  // after frame 60, so around frame 90.
  Step(28);
  EXPECT_EQ(FrameOf(h, 's'), -1);
  Step(4);
  EXPECT_GE(FrameOf(h, 's'), 89);
  EXPECT_LE(FrameOf(h, 's'), 91);
}

TEST_F(RoutineTest, TimeScaleZeroStopsFixedSteps) {
  struct Fixed : engine::Behaviour {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  Fixed& f = scene().CreateGameObject("F").AddComponent<Fixed>();
  Step(30);  // 0.5 s = 25 fixed steps of 0.02 s
  EXPECT_EQ(f.steps, 25);
  Time::SetTimeScale(0.0f);
  Step(30);
  EXPECT_EQ(f.steps, 25);
  Time::SetTimeScale(2.0f);
  Step(30);  // 1 s of game time
  // 1 s of game time holds 50 steps of 0.02 s, added to the 25 from before the pause.
  EXPECT_EQ(f.steps, 75);
}

// The count is held by reference across waits, so the caller's variable must outlive the routine.
Routine FixedSteps(Host& h, int& count) {
  for (int i = 0; i < 3; ++i) {
    co_await engine::FixedStep();
    ++count;
  }
  h.Mark("fixed");
}

TEST_F(RoutineTest, FixedStepResumesOncePerFixedStep) {
  Host& h = host();
  int count = 0;
  h.StartRoutine(FixedSteps(h, count));
  Step();  // 1/60 s: no fixed step yet
  EXPECT_EQ(count, 0);
  Step();  // one fixed step
  EXPECT_EQ(count, 1);
  Step(2);
  // Four frames are 0.067 s, which holds three steps of 0.02 s.
  EXPECT_EQ(count, 3);
}

Routine EndOfFrames(Host& h) {
  co_await engine::EndOfFrame();
  h.Mark("eof");
  // Waiting again while already at the end of a frame means the end of the next one, hence eof1
  // and then eof2.
  co_await engine::EndOfFrame();
  h.Mark("eof");
}

TEST_F(RoutineTest, EndOfFrameResumesAfterTheFramesUpdates) {
  Host& h = host();
  h.StartRoutine(EndOfFrames(h));  // frame 0, before any Step
  Step();
  Step();
  EXPECT_EQ(h.marks, (Marks{"update1", "eof1", "update2", "eof2"}));
}

Routine UntilFlag(Host& h, const bool& flag) {
  co_await engine::Until([&flag] { return flag; });
  h.Mark("until");
}

TEST_F(RoutineTest, UntilWaitsForThePredicate) {
  Host& h = host();
  bool flag = false;
  h.StartRoutine(UntilFlag(h, flag));
  Step(5);
  // Five updates and nothing else: the predicate is still false.
  EXPECT_EQ(h.marks.size(), 5u);
  flag = true;
  Step();
  EXPECT_EQ(h.marks.back(), "until6");
}

Routine Inner(Host& h) {
  h.Mark("in");
  co_await engine::NextFrame();
  h.Mark("inner-done");
}
Routine Outer(Host& h) {
  // Starts Inner at once, and Outer goes on in the same frame in which Inner ends, with no extra
  // frame between them.
  co_await Inner(h);
  h.Mark("outer-done");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd) {
  Host& h = host();
  h.StartRoutine(Outer(h));
  Step();
  EXPECT_EQ(h.marks, (Marks{"in0", "update1", "inner-done1", "outer-done1"}));
}

Routine Forever(Host& h) {
  // Has no end of its own, so it goes away only when something stops it.
  for (;;) {
    co_await engine::NextFrame();
    h.Mark("tick");
  }
}

TEST_F(RoutineTest, DeactivationStopsRoutinesDisablingDoesNot) {
  Host& h = host();
  h.StartRoutine(Forever(h));
  Step();
  h.SetEnabled(false);
  Step();  // disabled: no Update, but the routine still ticks
  EXPECT_EQ(h.marks.back(), "tick2");
  h.SetEnabled(true);
  h.gameObject().SetActive(false);
  EXPECT_EQ(scene().routines().count(), 0u);
  h.gameObject().SetActive(true);
  Step();
  // A surviving routine would have added "tick3" after this mark.
  EXPECT_EQ(h.marks.back(), "update3");
}

TEST_F(RoutineTest, StopRoutineAndStartOnInactiveObject) {
  Host& h = host();
  auto handle = h.StartRoutine(Forever(h));
  EXPECT_TRUE(scene().routines().IsRunning(handle));
  h.StopRoutine(handle);
  EXPECT_FALSE(scene().routines().IsRunning(handle));
  h.gameObject().SetActive(false);
  // The returned handle tests false, and the refusal is logged as a warning.
  EXPECT_FALSE(h.StartRoutine(Forever(h)));
  EXPECT_TRUE(log_.ContainsSubstring(engine::LogLevel::Warning, "couldn't be started"));
}

Routine SelfStopping(Host& h) {
  co_await engine::NextFrame();
  // The body is not cut off here; it runs on to its next co_await and is never resumed from there.
  h.gameObject().SetActive(false);  // stops this very routine while it runs
  h.Mark("after-stop");
  co_await engine::NextFrame();
  h.Mark("never");
}

TEST_F(RoutineTest, RoutineDeactivatingItsOwnObjectEndsAtItsNextWait) {
  Host& h = host();
  h.StartRoutine(SelfStopping(h));
  Step(3);
  EXPECT_EQ(h.marks, (Marks{"update1", "after-stop1"}));
  EXPECT_EQ(scene().routines().count(), 0u);
}

Routine Failing(Host& h) {
  co_await engine::NextFrame();
  h.Mark("x");
  throw std::runtime_error("routine broke");
}
Routine CatchesChild(Host& h) {
  try {
    // Failing's exception comes out of this co_await, so an ordinary catch block can handle it.
    co_await Failing(h);
  } catch (const std::runtime_error& e) {
    h.Mark(e.what());
  }
}

TEST_F(RoutineTest, ExceptionsAreLoggedOrReachTheAwaitingRoutine) {
  Host& h = host();
  h.StartRoutine(Failing(h));
  Step();
  EXPECT_TRUE(log_.ContainsSubstring(engine::LogLevel::Error, "routine broke"));
  // Drops the error of the first routine, so the count below covers only the one that was caught.
  log_.Clear();
  h.StartRoutine(CatchesChild(h));
  Step();
  EXPECT_EQ(h.marks.back(), "routine broke2");
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0u);
}

TEST_F(RoutineTest, DestroyingTheOwnerDropsItsRoutines) {
  Host& h = host();
  h.StartRoutine(Forever(h));
  engine::Destroy(h.gameObject());
  Step(2);
  EXPECT_EQ(scene().routines().count(), 0u);
}

}  // namespace
