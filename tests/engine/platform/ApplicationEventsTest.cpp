// Focus and pause reports of the window driver, through Engine::SetFocused/SetPaused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

std::vector<std::string>* gEvents = nullptr;

class Listener : public engine::Behaviour {
 public:
  void OnApplicationPause(bool paused) override {
    gEvents->push_back(name() + (paused ? " paused" : " resumed"));
  }
  void OnApplicationFocus(bool focused) override {
    gEvents->push_back(name() + (focused ? " focused" : " unfocused"));
  }
};

class ApplicationEventsTest : public sbtest::EngineTest {
 protected:
  void SetUp() override { gEvents = &events_; }
  void TearDown() override { gEvents = nullptr; }
  std::vector<std::string> events_;
};

TEST_F(ApplicationEventsTest, MinimiseAndFocusLossReachActiveBehavioursOncePerChange) {
  scene().CreateGameObject("A").AddComponent<Listener>();
  auto& hidden = scene().CreateGameObject("Hidden");
  hidden.AddComponent<Listener>();
  hidden.SetActive(false);
  auto& disabled = scene().CreateGameObject("Disabled").AddComponent<Listener>();
  disabled.SetEnabled(false);
  Step();

  // Minimising: focus goes first, then the application is paused; restoring reverses it.
  engine_.SetFocused(false);
  engine_.SetPaused(true);
  engine_.SetPaused(true);  // repeated reports change nothing
  Step();
  engine_.SetPaused(false);
  engine_.SetFocused(true);
  // Disabled behaviours still hear application events; inactive objects do not.
  EXPECT_EQ(events_, (std::vector<std::string>{"A unfocused", "Disabled unfocused", "A paused",
                                               "Disabled paused", "A resumed", "Disabled resumed",
                                               "A focused", "Disabled focused"}));
  EXPECT_FALSE(engine_.paused());
}

}  // namespace
