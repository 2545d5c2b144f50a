#pragma once
// TextureFactory: procedural textures for the game's look (no photographs): gradients,
// tiles, wood grain, ripples, soft particle sprites and gradient sky box faces. All sizes in
// texels; the same seed gives the same texture on every machine.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Types.h"
#include "engine/render/Texture2D.h"

namespace engine::TextureFactory {

std::unique_ptr<Texture2D> Checker(int size, int cells, const Color& a, const Color& b);

// Bottom row `bottom`, top row `top`.
std::unique_ptr<Texture2D> VerticalGradient(int width, int height, const Color& bottom,
                                            const Color& top);

// Square tiles with grout lines and a little brightness variation per tile.
std::unique_ptr<Texture2D> Tiles(int size, int tiles, const Color& base, const Color& grout,
                                 float variation = 0.08f, uint32_t seed = 1);

// Grain stripes along u (the plank's length), wavy and uneven.
std::unique_ptr<Texture2D> WoodGrain(int width, int height, const Color& light, const Color& dark,
                                     uint32_t seed = 1);

// Tileable soft noise between two colours (`scale` cells across the texture).
std::unique_ptr<Texture2D> Noise(int size, int scale, const Color& a, const Color& b,
                                 uint32_t seed = 1);

// Tileable bright ripple lines on black (water highlights); alpha follows the brightness.
std::unique_ptr<Texture2D> Ripples(int size, uint32_t seed = 1);

// White disk fading to transparent at the rim; hardness 0 (all fade) .. 1 (hard edge).
std::unique_ptr<Texture2D> SoftCircle(int size, float hardness = 0.0f);

// A flame tongue: white-hot at the bottom, fading up and out (for additive fire).
std::unique_ptr<Texture2D> Flame(int size);

// A short label (digits, 'x', '+', '-', '.', ':' and spaces; other characters draw as
// spaces) in a bold built-in 5 x 7 pixel font with an outline, centred on a transparent
// texture: numbers painted on things in the world.
std::unique_ptr<Texture2D> Label(const std::string& text, int width, int height,
                                 const Color& fill, const Color& outline);

// Sky box faces in the order front (+z), back (-z), left (-x), right (+x), up (+y),
// down (-y), coloured by height from `bottom` through `horizon` to `top`, with soft clouds
// above the horizon (cloudCover 0..1) and stars (stars 0..1).
struct SkyColors {
  Color top{0.30f, 0.58f, 0.95f, 1.0f};
  Color horizon{0.80f, 0.91f, 1.0f, 1.0f};
  Color bottom{0.62f, 0.78f, 0.92f, 1.0f};
  Color clouds{1.0f, 1.0f, 1.0f, 1.0f};
  float cloudCover = 0.45f;
  // 0..1: a night sky's scattered stars, fading out towards the horizon.
  float stars = 0.0f;
};
std::array<std::unique_ptr<Texture2D>, 6> SkyFaces(int size, const SkyColors& colors,
                                                   uint32_t seed = 1);

// The direction (not unit length) seen through texel (u, v) of a sky box face: the
// convention every back end's sky box uses. u runs right and v up as seen from inside.
Vector3 SkyFaceDirection(int face, float u, float v);

}  // namespace engine::TextureFactory
