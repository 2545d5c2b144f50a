#pragma once
// RGBA colour with float channels, nominally 0..1 (values above 1 are allowed for HDR).
// The four members and their order are read by reflection; do not add or reorder fields.

#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Types.h"

namespace engine {

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f)
      : r(red), g(green), b(blue), a(alpha) {}
  explicit constexpr Color(const Vector4& rgba) : r(rgba.x), g(rgba.y), b(rgba.z), a(rgba.w) {}

  constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
  // Implicit so a colour goes straight into vec4 uniforms and vertex data.
  constexpr operator Vector4() const { return ToVector4(); }

  // Named colours, components in [0, 1]. Note yellow is the warm (1, 0.92, 0.016), not pure
  // (1, 1, 0); grey is 0.5 and clear is transparent black.
  static const Color white;
  static const Color black;
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;
  static const Color cyan;
  static const Color magenta;
  static const Color gray;
  static const Color clear;

  // Channel-wise, alpha included. t clamped to 0..1 (or not).
  static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
  }
  static constexpr Color Lerp(const Color& from, const Color& to, float t) {
    return LerpUnclamped(from, to, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
  }

  // Hue, saturation and value all in 0..1 (hue 0 = red, 1/3 = green, 2/3 = blue). Alpha is
  // ignored going in and 1 coming out. Hue wraps, so 1 is red again.
  static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
  static Color HSVToRGB(float h, float s, float v);

  // "#RRGGBB" or "#RRGGBBAA", either case, the '#' optional. Anything else gives nullopt.
  static std::optional<Color> FromHex(std::string_view hex);
  // "#RRGGBBAA" (or "#RRGGBB"), upper case, channels clamped to 0..1 and rounded to bytes.
  std::string ToHex(bool includeAlpha = true) const;

  // Exact comparison, channel by channel.
  friend constexpr bool operator==(const Color&, const Color&) = default;

  friend constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
  }
  friend constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
  }
  // Channel-wise product (tinting), alpha included.
  friend constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  friend constexpr Color operator*(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a * k};
  }
  friend constexpr Color operator*(float k, const Color& c) { return c * k; }
  friend constexpr Color operator/(const Color& c, float k) {
    return {c.r / k, c.g / k, c.b / k, c.a / k};
  }
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace engine
