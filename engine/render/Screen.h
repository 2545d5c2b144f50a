#pragma once
// Screen: the size in pixels of what the game draws into (the window's drawable area, or the
// headless frame). Cameras and the interface read it; the window driver sets it. Headless
// runs keep the portrait default so projections still mean something.

namespace engine {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  // Drivers only. Sizes below 1 are raised to 1.
  static void SetSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
  }
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

 private:
  static inline int width_ = kDefaultWidth;
  static inline int height_ = kDefaultHeight;
};

}  // namespace engine
