/*
 * Makes one smaller RGBA8 level from the one above it with a box filter over integer sums; the
 * caller gets the level by value and can feed it back in to make the next.
 */
#include "engine/render/MipChain.h"

#include <algorithm>

namespace engine {

MipLevel HalveRgba8(int width, int height, const uint8_t* rgba) {
  MipLevel out;
  if (width <= 0 || height <= 0 || rgba == nullptr || (width == 1 && height == 1)) return out;
  out.width = std::max(1, width / 2);
  out.height = std::max(1, height / 2);
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  // A side that is already 1 keeps its one row or column; an odd side drops its last one
  // into the block before it.
  const int spanX = width > 1 ? 2 : 1, spanY = height > 1 ? 2 : 1;
  for (int y = 0; y < out.height; ++y) {
    const int y0 = y * spanY;
    // The last row also takes what halving leaves over: with height 5 the output has 2 rows, the
    // first averaging rows 0 to 1 and the second rows 2 to 4. Columns follow the same rule.
    const int y1 = std::min(y0 + spanY - 1 + (y == out.height - 1 ? height - (y0 + spanY) : 0),
                            height - 1);
    for (int x = 0; x < out.width; ++x) {
      const int x0 = x * spanX;
      const int x1 = std::min(x0 + spanX - 1 + (x == out.width - 1 ? width - (x0 + spanX) : 0),
                              width - 1);
      uint32_t sum[4] = {0, 0, 0, 0};
      uint32_t count = 0;
      for (int sy = y0; sy <= y1; ++sy) {
        const uint8_t* row = rgba + static_cast<std::size_t>(sy) * width * 4;
        for (int sx = x0; sx <= x1; ++sx) {
          for (int c = 0; c < 4; ++c) sum[c] += row[sx * 4 + c];
          ++count;
        }
      }
      uint8_t* px = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
      // Adding half the count rounds to nearest: a sum of 10 over 4 texels gives 3, not 2.
      for (int c = 0; c < 4; ++c) px[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return out;
}

}  // namespace engine
