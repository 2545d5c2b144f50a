#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

namespace {

using engine::Time;

std::vector<std::string> order;

class PhaseSystem : public engine::SceneSystem {
 public:
  explicit PhaseSystem(engine::Scene&) {}
  void BeginFrame() override { order.push_back("begin"); }
  void FixedStep(float dt) override {
    order.push_back("system.fixed");
    EXPECT_FLOAT_EQ(dt, 0.02f);
    EXPECT_TRUE(Time::inFixedStep());
  }
  void Update(float) override { order.push_back("system.update"); }
  void LateUpdate(float) override { order.push_back("system.late"); }
  void Render() override { order.push_back("render"); }
};

class PhaseBehaviour : public engine::Behaviour {
 public:
  void FixedUpdate() override {
    order.push_back("FixedUpdate");
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::fixedDeltaTime());
  }
  void Update() override { order.push_back("Update"); }
  void LateUpdate() override { order.push_back("LateUpdate"); }
};

class FrameLoopTest : public sbtest::EngineTest {};

TEST_F(FrameLoopTest, PhasesRunInTheDocumentedOrder) {
  order.clear();
  scene().GetOrAddSystem<PhaseSystem>();
  EXPECT_EQ(&scene().GetOrAddSystem<PhaseSystem>(), scene().GetSystem<PhaseSystem>());
  scene().CreateGameObject("B").AddComponent<PhaseBehaviour>();
  Step(1, 0.02f);
  EXPECT_EQ(order,
            (std::vector<std::string>{"begin", "FixedUpdate", "system.fixed", "Update",
                                      "system.update", "LateUpdate", "system.late", "render"}));
}

TEST_F(FrameLoopTest, EachSceneFindsOnlyItsOwnSystemOfEachType) {
  struct OtherSystem : engine::SceneSystem {
    explicit OtherSystem(engine::Scene&) {}
  };
  engine::Scene other("Other");
  EXPECT_EQ(other.GetSystem<PhaseSystem>(), nullptr);
  auto& phase = other.GetOrAddSystem<PhaseSystem>();
  EXPECT_EQ(other.GetSystem<OtherSystem>(), nullptr);
  auto& second = other.GetOrAddSystem<OtherSystem>();
  EXPECT_EQ(other.GetSystem<PhaseSystem>(), &phase);
  EXPECT_EQ(other.GetSystem<OtherSystem>(), &second);
  EXPECT_EQ(scene().GetSystem<OtherSystem>(), nullptr);
  EXPECT_NE(scene().GetSystem<PhaseSystem>(), &phase);
}

TEST_F(FrameLoopTest, ClocksAdvanceAndLongFramesAreClamped) {
  Step(60);
  EXPECT_EQ(Time::frameCount(), 60u);
  EXPECT_NEAR(Time::timeAsDouble(), 1.0, 1e-5);
  EXPECT_NEAR(Time::realtimeAsDouble(), 1.0, 1e-5);
  Time::SetTimeScale(0.5f);
  Step(1, 2.0f);  // a 2 s hitch counts as a third of a second
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 6.0f, 1e-6f);
}

// A pause holds game time whatever scale is set meanwhile; unpausing runs at the scale in
// force before the pause, or at the one set during it.
TEST_F(FrameLoopTest, APauseHoldsGameTimeAndKeepsTheScaleForLater) {
  Time::SetTimeScale(0.1f);
  Time::SetPaused(true);
  Time::SetPaused(true);  // twice: still the scale from before the first
  const double held = Time::timeAsDouble();
  Step(30);
  EXPECT_EQ(Time::timeAsDouble(), held);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(Time::scaleAfterPause(), 0.1f);
  Time::SetPaused(false);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
  Time::SetPaused(true);
  Time::SetTimeScale(1.0f);
  Step(30);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Time::SetPaused(false);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  Step(60);
  EXPECT_GT(Time::timeAsDouble(), held + 0.9);
}

TEST_F(FrameLoopTest, FixedStepsAreDeterministicForAFrameDuration) {
  struct Counter : engine::Behaviour {
    int n = 0;
    void FixedUpdate() override { ++n; }
  };
  Counter& c = scene().CreateGameObject("C").AddComponent<Counter>();
  engine_.RunFrames(600, 1.0f / 60.0f);  // 10 s
  EXPECT_EQ(c.n, 500);
  EXPECT_NEAR(Time::fixedTime(), 10.0f, 1e-3f);
}

// Sleeping behaviours get no per-frame calls, keep their place in the order when woken (even
// after the lists were compacted around them), and a switch made during a loop counts when
// the loop reaches them. `enabled` and OnEnable/OnDisable are not involved.
TEST_F(FrameLoopTest, SleepingBehavioursKeepTheirPlaceInTheOrder) {
  struct Ticker : engine::Behaviour {
    std::string id;
    std::vector<std::string>* log = nullptr;
    std::function<void()> onUpdate;
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void FixedUpdate() override { log->push_back(id + ".fixed"); }
    void Update() override {
      log->push_back(id);
      if (onUpdate) onUpdate();
    }
    void LateUpdate() override { log->push_back(id + ".late"); }
  };
  std::vector<std::string> log;
  auto make = [&](const char* id) -> Ticker& {
    Ticker& t = scene().CreateGameObject(id).AddComponent<Ticker>();
    t.id = id;
    t.log = &log;
    return t;
  };
  Ticker& doomed = make("x");
  Ticker& a = make("a");
  Ticker& b = make("b");
  Ticker& c = make("c");
  Step(1, 1.0f / 60.0f);  // Start
  auto frame = [&] {
    log.clear();
    Step(1, 0.02f);
    return log;
  };
  using Log = std::vector<std::string>;

  b.SetTickEnabled(false);
  scene().DestroyImmediate(doomed.gameObject());  // compaction at the end of the frame
  EXPECT_EQ(frame(), (Log{"a.fixed", "c.fixed", "a", "c", "a.late", "c.late"}));
  EXPECT_FALSE(b.tickEnabled());
  EXPECT_TRUE(b.enabled());
  EXPECT_TRUE(b.isActiveAndEnabled());
  EXPECT_EQ(b.disables, 0);

  // Woken by one that runs before it: called in the same loop, at its own place.
  a.onUpdate = [&] { b.SetTickEnabled(true); };
  EXPECT_EQ(frame(), (Log{"a.fixed", "c.fixed", "a", "b", "c", "a.late", "b.late", "c.late"}));
  a.onUpdate = nullptr;

  // Put to sleep by one that runs after it: this loop has already called it.
  c.onUpdate = [&] { b.SetTickEnabled(false); };
  EXPECT_EQ(frame(), (Log{"a.fixed", "b.fixed", "c.fixed", "a", "b", "c", "a.late", "c.late"}));
  c.onUpdate = nullptr;

  // Asleep while disabled and re-enabled: OnEnable runs, the calls stay off.
  b.SetEnabled(false);
  b.SetEnabled(true);
  EXPECT_EQ(b.enables, 2);
  EXPECT_EQ(frame(), (Log{"a.fixed", "c.fixed", "a", "c", "a.late", "c.late"}));
  b.SetTickEnabled(true);
  EXPECT_EQ(frame(),
            (Log{"a.fixed", "b.fixed", "c.fixed", "a", "b", "c", "a.late", "b.late", "c.late"}));
}

}  // namespace
