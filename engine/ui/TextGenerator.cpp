/*
 * Measures characters, splits them into lines and places them in a rectangle whose y axis points
 * up. Every public entry ends in LayoutAt, which works at one fixed size; best fit calls it
 * repeatedly to search for a size, and the preferred sizes call it with a stripped-down copy of
 * the settings. The result keeps one glyph per decoded character, visible or not, so a text index
 * is also a glyph index. CaretPosition and CharIndexAt rely on that to convert between indices and
 * points.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {

constexpr float kFitSlack = 0.01f;  // canvas units a line may overflow by rounding

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }

// Ideographs, kana, Hangul and full-width forms: a line may break between any two.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation that must not start a line (a small kinsoku set).
bool NoBreakBefore(char32_t c) {
  // Such a character stays with the one before it: when a full stop overflows after two
  // ideographs, the second ideograph moves down with it.
  switch (c) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF1A:
    case 0xFF1B:
    case 0x300D:
    case 0x300F:
    case 0x3009:
    case 0x300B:
    case 0xFF09:
    case 0x30FC:
    case 0x2026:
    case U'!':
    case U'?':
    case U'.':
    case U',':
    case U':':
    case U';':
    case U')': return true;
    default: return false;
  }
}

struct Measured {
  TextLayout layout;
  bool brokeInsideWord = false;
};

// The steps depend on their order: advances must be final before lines are split, and lines must
// be dropped before the block is aligned.
Measured LayoutAt(std::u32string_view text, const TextSettings& s, const Rect& rect, int size) {
  Measured m;
  TextLayout& out = m.layout;
  out.fontSize = size;
  const Font* font = s.font;
  const float fsize = static_cast<float>(size);
  const float asc = font != nullptr ? font->ascender() * fsize : 0.0f;
  const float desc = font != nullptr ? font->descender() * fsize : 0.0f;
  const float lineH =
      (font != nullptr ? font->lineHeight() * fsize : fsize) * std::max(0.0f, s.lineSpacing);

  // Characters, their fonts and advances (kerning folded into the left glyph's advance).
  out.glyphs.resize(text.size());
  const float spaceAdvance = font != nullptr ? font->Advance(U' ') * fsize : fsize * 0.3f;
  for (std::size_t i = 0; i < text.size(); ++i) {
    TextGlyph& g = out.glyphs[i];
    g.codepoint = text[i];
    g.visible = !(IsSpace(text[i]) || text[i] == U'\n' || text[i] == U'\r');
    // Line breaks keep a glyph slot with no advance, so indices stay in step with the text.
    if (text[i] == U'\n' || text[i] == U'\r') continue;
    if (text[i] == U'\t') {
      g.advance = spaceAdvance * 4.0f;
      continue;
    }
    if (font == nullptr) continue;
    const Font::Resolved r = font->Resolve(text[i]);
    g.font = r.font;
    g.glyph = r.glyph;
    g.advance = r.font != nullptr ? r.font->GlyphAdvance(r.glyph) * fsize : 0.0f;
    // Glyph numbers belong to one font, so a pair is kerned only when both sides resolved to the
    // same font.
    if (i > 0 && out.glyphs[i - 1].font == g.font && g.font != nullptr) {
      out.glyphs[i - 1].advance += g.font->Kerning(out.glyphs[i - 1].glyph, g.glyph) * fsize;
    }
  }

  // Lines.
  const bool wrap = s.wrap && rect.width > 0.0f;
  const float maxWidth = rect.width + kFitSlack;
  std::size_t start = 0;
  const std::size_t n = text.size();
  // Runs at least once, so even an empty text gets one line and has a height.
  while (true) {
    TextLine line;
    line.firstGlyph = static_cast<int>(start);
    float x = 0.0f;
    std::size_t i = start;
    std::size_t breakAt = 0;  // a position > start where the line may end (0: none yet)
    std::size_t next = n;     // where the following line starts
    bool ended = false;
    for (; i < n; ++i) {
      const char32_t c = text[i];
      if (c == U'\n') {
        next = i + 1;
        ++i;  // the break belongs to this line
        ended = true;
        break;
      }
      if (c == U'\r') continue;
      if (IsCjk(c) && i > start && !NoBreakBefore(c)) breakAt = i;
      const float w = x + out.glyphs[i].advance;
      // Spaces never trigger a wrap; they hang past the edge. i > start keeps at least one
      // character per line, so the loop always advances. With width 100, letters 30 and spaces 10,
      // "aa bb" reaches 130 at the last b and goes back to the break at 3, leaving "aa " and "bb".
      if (wrap && !IsSpace(c) && w > maxWidth && i > start) {
        if (breakAt > start) {
          next = breakAt;
        } else {
          next = i;  // a word wider than the line: break inside it
          m.brokeInsideWord = true;
        }
        // Characters already measured past the break go back to the next line.
        i = next;
        ended = true;
        break;
      }
      x = w;
      // A space or hyphen stays at the end of its line; the break falls after it.
      if (IsSpace(c) || c == U'-') breakAt = i + 1;
      if (IsCjk(c) && i + 1 < n && !NoBreakBefore(text[i + 1])) breakAt = i + 1;
    }
    if (!ended) next = n;
    const std::size_t end = std::min(i, n);
    line.glyphCount = static_cast<int>(end - start);
    // Width without trailing spaces and breaks.
    float width = 0.0f, pen = 0.0f;
    // The pen counts every advance, but the width stops at the last visible glyph, so trailing
    // spaces do not shift centred or right-aligned lines.
    for (std::size_t k = start; k < end; ++k) {
      pen += out.glyphs[k].advance;
      if (out.glyphs[k].visible) width = pen;
    }
    line.width = width;
    line.height = lineH;
    out.lines.push_back(line);
    if (next >= n) {
      // A text ending in a line break opens an empty last line (for the caret).
      if (n > 0 && text[n - 1] == U'\n' && next == n && ended) {
        TextLine empty;
        empty.firstGlyph = static_cast<int>(n);
        empty.height = lineH;
        out.lines.push_back(empty);
      }
      break;
    }
    start = next;
  }

  // Vertical truncation keeps the lines that fit, and at least the first.
  if (s.truncateVertical && rect.height > 0.0f && out.lines.size() > 1) {
    // A height of 100 with lines of 30 keeps 3. The small divisor floor covers a line spacing of
    // 0.
    const auto fit = static_cast<std::size_t>(
        std::max(1.0f, std::floor((rect.height + kFitSlack) / std::max(lineH, 1e-4f))));
    if (out.lines.size() > fit) out.lines.resize(fit);
  }

  // Placement.
  const float blockHeight = lineH * static_cast<float>(out.lines.size());
  const float ay = AnchorFraction(s.alignment, 1), ax = AnchorFraction(s.alignment, 0);
  // Fraction 0 puts the block at the top, 1 at the bottom. A block of 60 in a height of 100 at 0.5
  // starts 20 below the top; a block taller than the rectangle spills over both edges.
  const float blockTop = rect.yMax() - (rect.height - blockHeight) * ay;
  out.height = blockHeight;
  out.visibleChars = 0;
  for (std::size_t li = 0; li < out.lines.size(); ++li) {
    TextLine& line = out.lines[li];
    line.top = blockTop - lineH * static_cast<float>(li);
    // The glyph box (ascender to descender) centred in the line box.
    line.baseline = line.top - lineH * 0.5f - (asc + desc) * 0.5f;
    out.width = std::max(out.width, line.width);
    float x = rect.xMin() + (rect.width - line.width) * ax;
    for (int k = 0; k < line.glyphCount; ++k) {
      TextGlyph& g = out.glyphs[static_cast<std::size_t>(line.firstGlyph + k)];
      g.x = x;
      g.baseline = line.baseline;
      g.line = static_cast<int>(li);
      x += g.advance;
    }
    out.visibleChars = line.firstGlyph + line.glyphCount;
  }
  // Characters of dropped lines stay in the list, out of sight.
  for (std::size_t k = static_cast<std::size_t>(out.visibleChars); k < out.glyphs.size(); ++k) {
    out.glyphs[k].visible = false;
    out.glyphs[k].line = static_cast<int>(out.lines.size()) - 1;
  }
  return m;
}

}  // namespace

TextLayout TextGenerator::Layout(std::string_view utf8, const TextSettings& settings,
                                 const Rect& rect) {
  const std::u32string text = Utf8::Decode(utf8);
  return Layout(std::u32string_view(text), settings, rect);
}

TextLayout TextGenerator::Layout(std::u32string_view text, const TextSettings& s,
                                 const Rect& rect) {
  if (!s.bestFit) return LayoutAt(text, s, rect, std::max(0, s.fontSize)).layout;
  // The largest size whose lines fit the rectangle without breaking inside a word (or that
  // fits at all when even the smallest must break words).
  int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(lo, s.maxSize);
  TextSettings fitSettings = s;
  // With truncation on, a size that is too large would drop its extra lines and seem to fit.
  fitSettings.truncateVertical = false;
  auto fits = [&](int size, bool allowWordBreak) {
    Measured m = LayoutAt(text, fitSettings, rect, size);
    const bool tallEnough = m.layout.height <= rect.height + kFitSlack;
    const bool wideEnough =
        s.wrap ? (allowWordBreak || !m.brokeInsideWord) : m.layout.width <= rect.width + kFitSlack;
    return tallEnough && wideEnough;
  };
  const bool strict = fits(lo, false);
  int best = lo;
  // Binary search, which takes for granted that sizes below a fitting one fit too. From 10 to 40
  // it tries 25 first, then 33 if that fits, and needs at most 5 layouts. If nothing fits, best
  // stays at the smallest size.
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (fits(mid, !strict)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return LayoutAt(text, s, rect, best).layout;
}

float TextGenerator::PreferredWidth(std::string_view utf8, const TextSettings& settings) {
  TextSettings s = settings;
  // Wrapping and best fit must be off because the rectangle passed is empty; explicit line breaks
  // still split the text, and the widest line counts.
  s.wrap = false;
  s.bestFit = false;
  s.truncateVertical = false;
  s.alignment = TextAnchor::UpperLeft;
  return Layout(utf8, s, {0.0f, 0.0f, 0.0f, 0.0f}).width;
}

float TextGenerator::PreferredHeight(std::string_view utf8, const TextSettings& settings,
                                     float width) {
  TextSettings s = settings;
  s.wrap = settings.wrap && width > 0.0f;
  s.bestFit = false;
  s.truncateVertical = false;
  s.alignment = TextAnchor::UpperLeft;
  return Layout(utf8, s, {0.0f, 0.0f, std::max(0.0f, width), 0.0f}).height;
}

Vector2 TextLayout::CaretPosition(int index, int* lineOut) const {
  if (lines.empty()) {
    if (lineOut != nullptr) *lineOut = 0;
    return {0.0f, 0.0f};
  }
  index = std::clamp(index, 0, static_cast<int>(glyphs.size()));
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const TextLine& l = lines[li];
    const int end = l.firstGlyph + l.glyphCount;
    const bool last = li + 1 == lines.size();
    // A caret after a line break belongs to the next line.
    const bool endsWithBreak =
        l.glyphCount > 0 && glyphs[static_cast<std::size_t>(end - 1)].codepoint == U'\n';
    // At a wrapped line's end the caret stays on the upper line. In "ab\ncd", index 3 equals the
    // first line's end, but that line ends with a break, so the caret goes before the c.
    if (index < end || (index == end && (last || !endsWithBreak))) {
      if (lineOut != nullptr) *lineOut = static_cast<int>(li);
      float x;
      if (l.glyphCount == 0) {
        x = 0.0f;
        // An empty line: align like its neighbours would (take the first line's start).
        if (!glyphs.empty() && lines[0].glyphCount > 0) {
          x = glyphs[static_cast<std::size_t>(lines[0].firstGlyph)].x;
        }
      } else if (index < end) {
        x = glyphs[static_cast<std::size_t>(index)].x;
      } else {
        const TextGlyph& g = glyphs[static_cast<std::size_t>(end - 1)];
        x = g.x + g.advance;
      }
      return {x, l.baseline};
    }
  }
  const TextLine& l = lines.back();
  if (lineOut != nullptr) *lineOut = static_cast<int>(lines.size()) - 1;
  return {0.0f, l.baseline};
}

int TextLayout::CharIndexAt(const Vector2& local) const {
  if (lines.empty()) return 0;
  std::size_t li = lines.size() - 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines run downwards, so the first whose bottom is at or below the point wins; points above
    // the text take the first line, points below it the last.
    if (local.y >= lines[i].top - lines[i].height) {
      li = i;
      break;
    }
  }
  const TextLine& l = lines[li];
  int end = l.firstGlyph + l.glyphCount;
  // Leaves the line break out, so a tap right of the text puts the caret before the break, not on
  // the next line.
  if (l.glyphCount > 0 && glyphs[static_cast<std::size_t>(end - 1)].codepoint == U'\n') --end;
  for (int k = l.firstGlyph; k < end; ++k) {
    const TextGlyph& g = glyphs[static_cast<std::size_t>(k)];
    // The middle of a glyph decides: at x 10 with advance 20, a point left of 20 gives k,
    // otherwise the search moves on.
    if (local.x < g.x + g.advance * 0.5f) return k;
  }
  return end;
}

}  // namespace engine
