/*
 * Converts colours between RGB, HSV and hex text. The hex functions work in bytes of 0..255 and
 * the channels in floats, so text read by FromHex and written by ToHex keeps its byte values.
 */
#include "engine/math/Color.h"

#include <algorithm>

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int ToByte(float channel) {
  // NaN would pass through to lround, which has no defined result for it. Otherwise 0.5 gives
  // 127.5 and rounds to 128.
  if (std::isnan(channel)) return 0;
  return static_cast<int>(std::lround(Mathf::Clamp01(channel) * 255.0f));
}

}  // namespace

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
  const float max = std::max({rgb.r, rgb.g, rgb.b});
  const float min = std::min({rgb.r, rgb.g, rgb.b});
  const float delta = max - min;
  v = max;
  s = max > 0.0f ? delta / max : 0.0f;
  // Greys have no hue; returning 0 here also avoids dividing by a zero delta below.
  if (delta <= 0.0f) {
    h = 0.0f;
    return;
  }
  // Sixths of the hue circle, measured from the dominant channel.
  float sixths = 0.0f;
  if (max == rgb.r) {
    sixths = (rgb.g - rgb.b) / delta;
  } else if (max == rgb.g) {
    sixths = 2.0f + (rgb.b - rgb.r) / delta;
  } else {
    sixths = 4.0f + (rgb.r - rgb.g) / delta;
  }
  h = sixths / 6.0f;
  // Red dominant with more blue than green gives a negative hue: (1, 0, 0.5) gives -0.083, wrapped
  // to 0.917.
  if (h < 0.0f) h += 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
  if (s <= 0.0f) return {v, v, v, 1.0f};
  const float sixths = Mathf::Repeat(h, 1.0f) * 6.0f;
  // The remainder keeps the sector in 0..5 even if rounding brings sixths up to 6.
  const int sector = static_cast<int>(std::floor(sixths)) % 6;
  const float f = sixths - std::floor(sixths);
  // Within a sector one channel is v, one is the low p, and one either falls (q) or rises (t) with
  // f. Hue 0.5 at full s and v is sector 3 with f = 0, giving (0, 1, 1), cyan.
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

std::optional<Color> Color::FromHex(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha stays 1 when only six digits are given.
  float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (std::size_t i = 0; i < hex.size() / 2; ++i) {
    const int high = HexDigit(hex[2 * i]);
    const int low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return Color(channels[0], channels[1], channels[2], channels[3]);
}

std::string Color::ToHex(bool includeAlpha) const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "#";
  const int bytes[4] = {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
  for (int i = 0; i < (includeAlpha ? 4 : 3); ++i) {
    // High digit first: byte 128 is 8 * 16 + 0 and prints as 80.
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  return out;
}

}  // namespace engine
