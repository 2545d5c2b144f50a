#pragma once
// MipChain: the smaller levels of an RGBA8 image, made on the CPU. Each level halves the
// one above it (rounded down, never below 1), every texel the straight average of the 2x2
// (or 2x1, 1x2 at an odd edge) block it covers, rounded to nearest. Back ends upload them
// instead of asking the driver, which on software GL compiles and runs a blit per level.
//
//   engine::MipLevel next = engine::HalveRgba8(width, height, pixels);   // 2x2 box filter

#include <cstdint>
#include <vector>

namespace engine {

struct MipLevel {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows in the source's order
};

// The level under a width x height image whose `rgba` holds width * height * 4 bytes. An
// image of 1x1 (or an empty one) gives an empty level.
MipLevel HalveRgba8(int width, int height, const uint8_t* rgba);

}  // namespace engine
