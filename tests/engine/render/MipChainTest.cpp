#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/MipChain.h"

namespace {

using engine::HalveRgba8;

std::vector<uint8_t> Grey(const std::vector<uint8_t>& values) {
  std::vector<uint8_t> rgba;
  for (uint8_t v : values) rgba.insert(rgba.end(), {v, v, v, 255});
  return rgba;
}

struct HalveCase {
  const char* name;
  int width, height;
  std::vector<uint8_t> in;  // grey values, rows bottom first
  int outWidth, outHeight;
  std::vector<uint8_t> out;
};

class Halve : public ::testing::TestWithParam<HalveCase> {};

// Each texel of the level below is its block's average, rounded to nearest; odd edges fold
// their last row or column into the block beside it, and a side of 1 stays 1.
TEST_P(Halve, AveragesEachBlock) {
  const HalveCase& c = GetParam();
  const auto level = HalveRgba8(c.width, c.height, Grey(c.in).data());
  ASSERT_EQ(level.width, c.outWidth);
  ASSERT_EQ(level.height, c.outHeight);
  EXPECT_EQ(level.rgba, Grey(c.out));
}

INSTANTIATE_TEST_SUITE_P(
    MipChain, Halve,
    ::testing::Values(
        HalveCase{"square", 2, 2, {0, 255, 255, 255}, 1, 1, {191}},
        HalveCase{"rounds_half_up", 2, 2, {0, 0, 0, 2}, 1, 1, {1}},
        HalveCase{"four_blocks", 4, 2, {10, 20, 100, 100, 30, 40, 200, 200}, 2, 1, {25, 150}},
        HalveCase{"odd_width", 3, 2, {0, 30, 60, 0, 30, 60}, 1, 1, {30}},
        HalveCase{"odd_height_last_block_takes_three", 2, 5,
                  {0, 0, 0, 0, 90, 90, 90, 90, 90, 90}, 1, 2, {0, 90}},
        HalveCase{"one_row", 4, 1, {0, 100, 200, 250}, 2, 1, {50, 225}},
        HalveCase{"one_column", 1, 2, {40, 80}, 1, 1, {60}}),
    [](const ::testing::TestParamInfo<HalveCase>& p) { return std::string(p.param.name); });

TEST(MipChain, AlphaIsAveragedLikeColourAndTheChainEndsAtOneTexel) {
  // Straight (not premultiplied) channels: alpha averages on its own.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0, 0};
  const auto level = HalveRgba8(2, 2, rgba.data());
  EXPECT_EQ(level.rgba, (std::vector<uint8_t>{255, 0, 0, 128}));
  EXPECT_TRUE(HalveRgba8(1, 1, level.rgba.data()).rgba.empty());

  // 8x3 -> 4x1 -> 2x1 -> 1x1, then nothing.
  std::vector<uint8_t> big(8 * 3 * 4, 7);
  int levels = 0, w = 8, h = 3;
  for (auto l = HalveRgba8(w, h, big.data()); !l.rgba.empty(); l = HalveRgba8(w, h, big.data())) {
    w = l.width;
    h = l.height;
    big = std::move(l.rgba);
    ++levels;
    EXPECT_EQ(big, std::vector<uint8_t>(static_cast<std::size_t>(w) * h * 4, 7));
  }
  EXPECT_EQ(levels, 3);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
}

}  // namespace
