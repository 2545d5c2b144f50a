#pragma once
// TextGenerator: lays a text out in a rectangle (canvas units) without drawing it: lines,
// wrapping, alignment, best fit, and where each character lands. Text draws from its
// result; layouts and input fields measure with it; it needs no GPU.
//
//   engine::TextSettings s;
//   s.font = &engine::Font::Default();
//   s.fontSize = 40;
//   s.wrap = true;
//   engine::TextLayout l = engine::TextGenerator::Layout("Hello world", s, {0, 0, 200, 300});
//   l.lines.size();                    // 2 when "Hello world" is wider than 200 units
//
// Wrapping breaks after spaces and hyphens, and between CJK characters; a word longer than
// the line is broken where it overflows. Explicit "\n" always breaks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Types.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Font;

struct TextSettings {
  const Font* font = nullptr;
  int fontSize = 40;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;               // wrap at the rectangle's width (else lines overflow it)
  bool truncateVertical = false;  // drop the lines that do not fit the rectangle's height
  float lineSpacing = 1.0f;       // times the font's line height
  bool bestFit = false;           // the largest size in [minSize, maxSize] that fits
  int minSize = 10;
  int maxSize = 40;
};

struct TextGlyph {
  char32_t codepoint = 0;
  const Font* font = nullptr;  // the font (or fallback) that draws it
  uint32_t glyph = 0;
  float x = 0.0f;         // pen position, local units
  float baseline = 0.0f;  // local y of the line's baseline
  float advance = 0.0f;
  int line = 0;
  bool visible = true;  // false for spaces and line breaks
};

struct TextLine {
  int firstGlyph = 0;  // index into glyphs (one glyph per character)
  int glyphCount = 0;
  float width = 0.0f;  // without trailing spaces
  float baseline = 0.0f;
  float top = 0.0f;     // local y of the line's top
  float height = 0.0f;  // line height
};

struct TextLayout {
  std::vector<TextGlyph> glyphs;  // one per character of the text, in order
  std::vector<TextLine> lines;
  int fontSize = 0;      // the size used (best fit may change it)
  float width = 0.0f;    // widest line
  float height = 0.0f;   // lines x line height
  int visibleChars = 0;  // characters of the lines kept (vertical truncation)

  // Local position of a caret before character `index` (0..glyphs.size()): x and the line.
  Vector2 CaretPosition(int index, int* line = nullptr) const;
  // The character index nearest to a local point (for tapping into an input field).
  int CharIndexAt(const Vector2& local) const;
};

class TextGenerator {
 public:
  static TextLayout Layout(std::string_view utf8, const TextSettings& settings, const Rect& rect);
  static TextLayout Layout(std::u32string_view text, const TextSettings& settings,
                           const Rect& rect);
  // Width of the widest line with no wrapping.
  static float PreferredWidth(std::string_view utf8, const TextSettings& settings);
  // Height of the text wrapped at `width` (no wrapping when `width` <= 0).
  static float PreferredHeight(std::string_view utf8, const TextSettings& settings, float width);
};

}  // namespace engine
