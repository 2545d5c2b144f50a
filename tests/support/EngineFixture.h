#pragma once
// Shared fixture: a fresh engine (main scene, assets, clocks) per test, stepped at 60 fps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

namespace sbtest {

class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  engine::Scene& scene() { return engine_.scene(); }
  void Step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine_.Step(dt);
  }

  engine::LogCapture log_;  // first: captures what the engine logs while it is built too
  engine::Engine engine_;
};

}  // namespace sbtest
