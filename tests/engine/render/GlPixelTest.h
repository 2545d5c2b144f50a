#pragma once
// The fixture of the suites that draw with the GL back end into a small hidden window and read
// the frame back: one window per suite (the suite skips, with the reason, where no GL context
// can be made), the back end current for each test, and the pixels of the last frame.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/render/RenderBackend.h"
#include "engine/window/Window.h"
#include "support/HiddenGl.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace sbtest {

struct Pixel {
  int r, g, b;
};

class GlPixelTest : public RenderTest {
 protected:
  static constexpr int kSize = 96;

  static void SetUpTestSuite() { skipReason_ = OpenHiddenGl(kSize, kSize, window_, gl_); }
  static void TearDownTestSuite() { CloseHiddenGl(window_, gl_); }

  void SetUp() override {
    if (gl_ == nullptr) GTEST_SKIP() << skipReason_;
    RenderTest::SetUp();
    engine::Screen::SetSize(kSize, kSize);
    engine::RenderBackend::SetCurrent(gl_);
  }
  void TearDown() override {
    engine::RenderBackend::SetCurrent(nullptr);
    RenderTest::TearDown();
  }

  // Renders one frame with `backend` and reads it back.
  void Frame(engine::RenderBackend& backend) {
    Step();
    int w = 0, h = 0;
    ASSERT_TRUE(backend.ReadPixels(w, h, pixels_));
    ASSERT_EQ(w, kSize);
    ASSERT_EQ(h, kSize);
  }
  void Frame() { Frame(*gl_); }
  // (x, y) from the bottom-left, in 0..1 of the frame.
  Pixel At(float x, float y) const {
    const int px = static_cast<int>(x * (kSize - 1) + 0.5f);
    const int py = static_cast<int>(y * (kSize - 1) + 0.5f);
    const uint8_t* p = &pixels_[(static_cast<std::size_t>(py) * kSize + px) * 4];
    return {p[0], p[1], p[2]};
  }

  static inline engine::Window* window_ = nullptr;
  static inline engine::RenderBackend* gl_ = nullptr;
  static inline const char* skipReason_ = "";
  std::vector<uint8_t> pixels_;
};

}  // namespace sbtest
