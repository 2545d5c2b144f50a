/*
 * Builds procedural textures from per-texel formulas: patterns, noise, sprites, text labels and
 * the six faces of a sky. Each builder hands a lambda to Make, which wraps it as the fill of a
 * generated Texture2D, so the formulas run when the pixels are first needed and not when the
 * builder returns. By then the arguments are gone, so the lambdas capture by value. Randomness
 * comes from hashing coordinates with a seed, with no stored state, so the same arguments give the
 * same image on whichever thread fills it.
 */
#include "engine/render/TextureFactory.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"

namespace engine::TextureFactory {

namespace {

// Unsigned arithmetic wraps by definition, so the overflow in these products is harmless and
// repeatable. The shifts fold high bits into the low ones, which Hash01 keeps.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Keeps 24 bits because a float represents every integer of that size exactly. Both ends, 0 and 1,
// can occur.
float Hash01(uint32_t x, uint32_t y, uint32_t seed) {
  return static_cast<float>(Hash(x, y, seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Tileable value noise with `period` cells across 0..1.
float ValueNoise(float u, float v, int period, uint32_t seed) {
  const float x = u * period, y = v * period;
  // Wrapping the lattice points makes opposite edges match. With period 4, u = 0.9 gives x = 3.6,
  // between points 3 and 4, and point 4 wraps to 0, the same point that starts the next repeat.
  // The period must be at least 1, since it is a divisor.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float tx = x - x0, ty = y - y0;
  auto at = [&](int cx, int cy) {
    cx = ((cx % period) + period) % period;
    cy = ((cy % period) + period) % period;
    return Hash01(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), seed);
  };
  // Smoothed weights have zero slope at the lattice points, which hides the grid that plain linear
  // blending would show. A tx of 0.25 becomes 0.15625.
  const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
  const float a = Mathf::LerpUnclamped(at(x0, y0), at(x0 + 1, y0), sx);
  const float b = Mathf::LerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
  return Mathf::LerpUnclamped(a, b, sy);
}

// Adds octaves that double the period and halve the weight; doubling a whole period keeps the sum
// tileable. Dividing by the total weight (0.875 for three octaves) keeps the result in 0..1. At
// least one octave is needed, or this would be 0 / 0.
float Fbm(float u, float v, int period, uint32_t seed, int octaves) {
  float sum = 0.0f, amp = 0.5f, norm = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise(u, v, period << o, seed + static_cast<uint32_t>(o) * 101u);
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

// The texture's pixels are texel(u, v, x, y) at texel centres, made when first needed (see
// Texture2D::Generated): `texel` must hold copies of what it reads.
template <class Fn>
std::unique_ptr<Texture2D> Make(int width, int height, const char* name, Fn texel) {
  return Texture2D::Generated(width, height, name, [width, height, texel](Texture2D& tex) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / width;
        const float v = (static_cast<float>(y) + 0.5f) / height;
        tex.SetPixel(x, y, texel(u, v, x, y));
      }
    }
  });
}

// Leaves alpha alone. Channels may pass 1 here; SetPixel clamps them when it stores bytes.
Color Scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace

std::unique_ptr<Texture2D> Checker(int size, int cells, const Color& a, const Color& b) {
  cells = std::max(1, cells);
  // Texel centres keep u and v below 1, so the cell indices stay under cells. The bottom-left cell
  // takes colour a, and an even count also alternates across the seam when the texture repeats.
  return Make(size, size, "Checker", [=](float u, float v, int, int) {
    const int cu = static_cast<int>(u * cells), cv = static_cast<int>(v * cells);
    return ((cu + cv) % 2 == 0) ? a : b;
  });
}

std::unique_ptr<Texture2D> VerticalGradient(int width, int height, const Color& bottom,
                                            const Color& top) {
  // Sampling at texel centres means the end colours are approached but not reached: with height 2,
  // the rows use v = 0.25 and 0.75.
  return Make(width, height, "Gradient",
              [=](float, float v, int, int) { return Color::Lerp(bottom, top, v); });
}

std::unique_ptr<Texture2D> Tiles(int size, int tiles, const Color& base, const Color& grout,
                                 float variation, uint32_t seed) {
  tiles = std::max(1, tiles);
  return Make(size, size, "Tiles", [=](float u, float v, int, int) {
    const float fu = u * tiles, fv = v * tiles;
    const int tu = static_cast<int>(fu), tv = static_cast<int>(fv);
    const float du = fu - tu, dv = fv - tv;
    // Distance to the nearest side in fractions of a tile, from 0 at the border to 0.5 in the
    // middle.
    const float edge = std::min({du, 1.0f - du, dv, 1.0f - dv});
    // One hash per tile gives the whole tile a single brightness in 1 - variation to 1 +
    // variation; 0.1 gives 0.9 to 1.1. The finer speckle adds at most 0.03 either way.
    const float k =
        1.0f + (Hash01(static_cast<uint32_t>(tu), static_cast<uint32_t>(tv), seed) - 0.5f) * 2.0f *
                   variation;
    const float speck = (Fbm(u, v, 16, seed + 7, 2) - 0.5f) * 0.06f;
    const Color tile = Scale(base, k + speck);
    // A soft bevel towards the grout.
    const float g = Mathf::SmoothStep(0.0f, 1.0f, (edge - 0.015f) / 0.03f);
    return Color::Lerp(grout, tile, g);
  });
}

std::unique_ptr<Texture2D> WoodGrain(int width, int height, const Color& light, const Color& dark,
                                     uint32_t seed) {
  return Make(width, height, "WoodGrain", [=](float u, float v, int, int) {
    // Shifts the rings by up to 0.175 of the height either way. There are seven rings over the
    // height, and a whole number lets them meet at top and bottom.
    const float warp = (Fbm(u, v, 4, seed, 3) - 0.5f) * 0.35f;
    const float rings = std::sin((v + warp) * 2.0f * Mathf::kPI * 7.0f);
    // Quartering u stretches this noise into streaks along u: its first octave has 8 cells across
    // the width but 32 up the height.
    const float fine = Fbm(u * 0.25f, v, 32, seed + 3, 2);
    const float t = std::clamp(0.5f + 0.35f * rings + (fine - 0.5f) * 0.6f, 0.0f, 1.0f);
    // Squaring favours the light colour: a midway t of 0.5 mixes in only a quarter of the dark
    // one.
    return Color::Lerp(light, dark, t * t);
  });
}

std::unique_ptr<Texture2D> Noise(int size, int scale, const Color& a, const Color& b,
                                 uint32_t seed) {
  scale = std::max(1, scale);
  return Make(size, size, "Noise", [=](float u, float v, int, int) {
    // The four octaves use scale, 2, 4 and 8 times as many cells, so scale sets the size of the
    // largest blotches.
    return Color::Lerp(a, b, Fbm(u, v, scale, seed, 4));
  });
}

std::unique_ptr<Texture2D> Ripples(int size, uint32_t seed) {
  return Make(size, size, "Ripples", [=](float u, float v, int, int) {
    // Thin bright lines where the noise crosses its middle: a caustic-like web.
    const float n = Fbm(u, v, 6, seed, 3);
    // The line fades out once n is 1/18 (about 0.056) from 0.5. For n = 0.52 this gives 0.64, and
    // squaring it to about 0.41 narrows the line further.
    const float line = 1.0f - std::clamp(std::abs(n - 0.5f) * 18.0f, 0.0f, 1.0f);
    const float k = line * line;
    return Color(k, k, k, k);
  });
}

std::unique_ptr<Texture2D> SoftCircle(int size, float hardness) {
  // Stopping at 0.99 keeps the divisor 1 - hardness above zero.
  hardness = std::clamp(hardness, 0.0f, 0.99f);
  return Make(size, size, "SoftCircle", [=](float u, float v, int, int) {
    // Scaled so that d is 1 at the middle of each side; the corners lie beyond and stay
    // transparent. With hardness 0.5, alpha is full up to d = 0.5 and one half at 0.75.
    const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2.0f;
    const float a = 1.0f - Mathf::SmoothStep(0.0f, 1.0f, (d - hardness) / (1.0f - hardness));
    return Color(1.0f, 1.0f, 1.0f, std::clamp(a, 0.0f, 1.0f));
  });
}

std::unique_ptr<Texture2D> Flame(int size) {
  return Make(size, size, "Flame", [=](float u, float v, int, int) {
    // A soft teardrop: round at the bottom, drawn up into a tip, hottest low in the middle.
    const float dx = (u - 0.5f) / (0.42f - 0.22f * v);
    // Different divisors below and above the centre at v = 0.32 put d = 1 at v = 0.02 and v = 1,
    // so the flame fades out inside the texture.
    const float dy = (v - 0.32f) / (v < 0.32f ? 0.3f : 0.68f);
    const float d = std::sqrt(dx * dx + dy * dy);
    const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
    const float glow = a * a * (3.0f - 2.0f * a);
    const float core = glow * glow;
    // Green and blue rise with powers of the glow, so the colour runs from orange at the rim to
    // pale yellow (1, 1, 0.8) at the centre, while alpha follows the glow.
    return Color(1.0f, 0.45f + 0.55f * core, 0.1f + 0.7f * core * core, glow);
  });
}

// Returns a point on a cube of half-size 1, not a unit vector; SkyFaces normalises it.
// Neighbouring faces must agree along shared edges: front at u = 1 and right at u = 0 both give
// (1, y, 1). Changing a sign here would open a seam.
Vector3 SkyFaceDirection(int face, float u, float v) {
  const float x = 2.0f * u - 1.0f, y = 2.0f * v - 1.0f;
  switch (face) {
    case 0: return {x, y, 1.0f};    // front: right is +x
    case 1: return {-x, y, -1.0f};  // back: right is -x
    case 2: return {-1.0f, y, x};   // left: right is +z
    case 3: return {1.0f, y, -x};   // right: right is -z
    case 4: return {-x, 1.0f, y};   // up: screen-up is +z, right is -x
    default: return {x, -1.0f, y};  // down: screen-up is +z, right is +x
  }
}

namespace {

// Rows top first, five bits each (bit 4 the left column).
const uint8_t* Glyph(char c) {
  static const uint8_t digits[10][7] = {
      {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
      {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
      {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
      {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
      {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}};
  static const uint8_t times[7] = {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11};
  static const uint8_t plus[7] = {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00};
  static const uint8_t minus[7] = {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00};
  static const uint8_t dot[7] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C};
  static const uint8_t colon[7] = {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00};
  if (c >= '0' && c <= '9') return digits[c - '0'];
  switch (c) {
    case 'x': case 'X': return times;
    case '+': return plus;
    case '-': return minus;
    case '.': return dot;
    case ':': return colon;
    default: return nullptr;
  }
}

}  // namespace

std::unique_ptr<Texture2D> Label(const std::string& text, int width, int height,
                                 const Color& fill, const Color& outline) {
  // The font's cells, in label units: glyphs 5 wide with one cell between them, 7 high, and
  // a margin of one cell all round for the outline.
  struct Cell {
    float x, y;
  };
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const uint8_t* g = Glyph(text[i]);
    // A character without a glyph draws nothing but still takes up its six columns, because the
    // position comes from i.
    if (g == nullptr) continue;
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        if ((g[row] >> (4 - col)) & 1) {
          cells.push_back({static_cast<float>(i) * 6.0f + static_cast<float>(col),
                           6.0f - static_cast<float>(row)});
        }
      }
    }
  }
  // Two characters need 11 columns plus 2 of margin, so 13. The max keeps empty text from giving a
  // negative width; it has no cells, so its texture comes out fully transparent.
  const float spanX = std::max(1.0f, static_cast<float>(text.size()) * 6.0f - 1.0f) + 2.0f;
  const float spanY = 9.0f;
  // Fit the label into the texture keeping the cells square.
  const float scale = std::min(static_cast<float>(width) / spanX, static_cast<float>(height) / spanY);
  // Centres the text and adds the margin. Two characters in 128x64 give scale 64 / 9, about 7.11,
  // so the texture is 18 by 9 cells, ox is 3.5 and oy is 1.
  const float ox = (static_cast<float>(width) / scale - spanX) * 0.5f + 1.0f;
  const float oy = (static_cast<float>(height) / scale - spanY) * 0.5f + 1.0f;
  return Make(width, height, "Label", [=](float, float, int px, int py) {
    // Distance from the texel centre to the nearest lit cell (boxes slightly rounded).
    const float x = (static_cast<float>(px) + 0.5f) / scale - ox;
    const float y = (static_cast<float>(py) + 0.5f) / scale - oy;
    float d = 1e9f;
    for (const Cell& c : cells) {
      const float dx = std::max(std::abs(x - (c.x + 0.5f)) - 0.45f, 0.0f);
      const float dy = std::max(std::abs(y - (c.y + 0.5f)) - 0.45f, 0.0f);
      d = std::min(d, std::sqrt(dx * dx + dy * dy));
    }
    const float aa = 1.0f / scale;  // one texel, in cells
    // The fill reaches 0.1 beyond each box, enough to close the 0.1 gap between adjoining lit
    // cells. Adding 0.5 centres the one-texel ramp on the boundary; the outline does the same at
    // 0.75.
    const float inFill = Mathf::Clamp01((0.1f - d) / aa + 0.5f);
    const float inOutline = Mathf::Clamp01((0.75f - d) / aa + 0.5f);
    Color c = Color::Lerp(outline, fill, inFill);
    c.a = inOutline * (inFill * fill.a + (1.0f - inFill) * outline.a);
    return c;
  });
}

std::array<std::unique_ptr<Texture2D>, 6> SkyFaces(int size, const SkyColors& colors,
                                                   uint32_t seed) {
  static const char* kNames[6] = {"SkyFront", "SkyBack", "SkyLeft", "SkyRight", "SkyUp", "SkyDown"};
  std::array<std::unique_ptr<Texture2D>, 6> faces;
  for (int f = 0; f < 6; ++f) {
    // The capture copies colors, although it is a reference parameter, so the caller's object may
    // be gone when the face is filled.
    faces[f] = Make(size, size, kNames[f], [=](float u, float v, int x, int y) {
      const Vector3 d = glm::normalize(SkyFaceDirection(f, u, v));
      const float e = d.y;
      Color c;
      if (e >= 0.0f) {
        // An exponent below 1 makes the colour leave the horizon quickly: at e = 0.25 it is
        // already about 47 percent top colour.
        c = Color::Lerp(colors.horizon, colors.top, std::pow(e, 0.55f));
        // Clouds on a plane above the world, thinning out towards the horizon.
        if (colors.cloudCover > 0.0f && e > 0.02f) {
          // Dividing by the height projects the direction onto a flat cloud layer; the 0.15 limits
          // how far it stretches near the horizon.
          const float px = d.x / (e + 0.15f) * 0.18f, pz = d.z / (e + 0.15f) * 0.18f;
          const float n = Fbm(px - std::floor(px), pz - std::floor(pz), 5, seed, 4);
          // A cloudCover of 0.4 leaves noise below 0.6 clear and reaches full cover at 0.78.
          const float cover =
              Mathf::SmoothStep(0.0f, 1.0f, (n - (1.0f - colors.cloudCover)) / 0.18f);
          const float fade = Mathf::SmoothStep(0.0f, 1.0f, e / 0.25f);
          c = Color::Lerp(c, colors.clouds, cover * fade * 0.85f);
        }
        if (colors.stars > 0.0f && e > 0.05f) {
          // Numbers the texels of all six faces in one sequence, so faces don't repeat each
          // other's stars. The pattern therefore depends on size as well as seed.
          const uint32_t cell = static_cast<uint32_t>(f * size * size + y * size + x);
          const float h = Hash01(cell, 977u, seed);
          // With stars at 1, roughly 1.2 percent of the texels pass. glow then spreads those over
          // 0..1, so the brightness varies between stars.
          const float threshold = 1.0f - 0.012f * colors.stars;
          if (h > threshold) {
            const float glow = (h - threshold) / (1.0f - threshold);
            const float fade = Mathf::SmoothStep(0.0f, 1.0f, (e - 0.05f) / 0.3f);
            c = Color::Lerp(c, Color::white, (0.45f + 0.55f * glow) * fade);
          }
        }
      } else {
        // e is negative here and is negated first, because pow of a negative base with a
        // fractional exponent is NaN.
        c = Color::Lerp(colors.horizon, colors.bottom, std::pow(-e, 0.6f));
      }
      c.a = 1.0f;
      return c;
    });
    // Clamping keeps filtering at a face's border from blending in the opposite edge, which would
    // show as a line where faces meet. Changing these settings does not trigger the fill.
    faces[f]->wrapMode = TextureWrapMode::Clamp;
    faces[f]->mipmaps = false;
    faces[f]->filterMode = FilterMode::Bilinear;
  }
  return faces;
}

}  // namespace engine::TextureFactory
