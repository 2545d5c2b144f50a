// Text without a GPU: fonts and their fallbacks, line breaking at the right width, best fit,
// alignment, carets; and the glyph quads a Text builds (outline and shadow included).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/Utf8.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace {

using engine::Font;
using engine::TextAnchor;
using engine::TextGenerator;
using engine::TextLayout;
using engine::TextSettings;

TextSettings Settings(int size = 40, bool wrap = true) {
  TextSettings s;
  s.font = &Font::Default();
  s.fontSize = size;
  s.wrap = wrap;
  return s;
}

// The characters of each line, spaces and breaks included.
std::vector<std::string> Lines(const std::string& text, const TextLayout& l) {
  const std::u32string cps = engine::Utf8::Decode(text);
  std::vector<std::string> out;
  for (const auto& line : l.lines) {
    out.push_back(engine::Utf8::Encode(cps.substr(static_cast<std::size_t>(line.firstGlyph),
                                                  static_cast<std::size_t>(line.glyphCount))));
  }
  return out;
}

float Width(const std::string& text, int size = 40) {
  return TextGenerator::PreferredWidth(text, Settings(size, false));
}

TEST(FontTest, TheSharedFontsCoverTheShippedScriptsThroughTheirFallback) {
  const Font& font = Font::Default();
  ASSERT_TRUE(font.valid()) << "DejaVu Sans is missing (fonts-dejavu-core)";
  ASSERT_FALSE(font.fallbacks().empty()) << "WenQuanYi Micro Hei is missing (fonts-wqy-microhei)";
  // Latin with accents, Turkish, Cyrillic from DejaVu; Chinese and Japanese from the fallback.
  for (const char* text :
       {"Éléphant Straße ñ", "İstanbul ğış", "Привет, мир", "欢迎来到", "ようこそ、カタカナ"}) {
    for (char32_t c : engine::Utf8::Decode(text)) {
      const Font::Resolved r = font.Resolve(c);
      EXPECT_NE(r.glyph, 0u) << text << ": U+" << std::hex << static_cast<uint32_t>(c);
    }
  }
  EXPECT_EQ(font.Resolve(U'Ж').font, &font);
  EXPECT_EQ(font.Resolve(U'欢').font, font.fallbacks().front());
  EXPECT_GT(Font::Default(engine::FontStyle::Bold).Advance(U'W'), font.Advance(U'i'));
}

TEST(FontTest, AFallbackReadOnFirstUseIsReadOnlyWhenATextNeedsIt) {
  std::unique_ptr<Font> latin = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_NE(latin, nullptr);
  std::unique_ptr<Font> cjk =
      Font::LoadOnFirstUse("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
  latin->AddFallback(*cjk);
  for (char32_t c : engine::Utf8::Decode("Straße, Привет")) EXPECT_NE(latin->Resolve(c).glyph, 0u);
  EXPECT_FALSE(cjk->loaded()) << "Latin and Cyrillic never reach the fallback";
  const Font::Resolved r = latin->Resolve(U'欢');
  EXPECT_TRUE(cjk->loaded());
  EXPECT_EQ(r.font, cjk.get());
  EXPECT_NE(r.glyph, 0u);
  EXPECT_GT(cjk->lineHeight(), 0.0f);

  // A file that isn't there: logged when first needed, then the font draws nothing.
  engine::LogCapture log;
  std::unique_ptr<Font> missing = Font::LoadOnFirstUse("/nonexistent/Later.ttf");
  EXPECT_TRUE(log.entries().empty());
  EXPECT_EQ(missing->Resolve(U'a').glyph, 0u);
  EXPECT_FALSE(missing->valid());
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "/nonexistent/Later.ttf"));
}

TEST(FontTest, AMissingFontFileIsAnErrorNamingTheFile) {
  engine::LogCapture log;
  EXPECT_EQ(Font::Load("/nonexistent/NoSuch.ttf"), nullptr);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "/nonexistent/NoSuch.ttf"));
}

TEST(TextGeneratorTest, LinesWrapAtTheLastSpaceThatFits) {
  const std::string text = "aaa aaa aaa";
  const float twoWords = Width("aaa aaa");
  struct Case {
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {Width(text) + 1.0f, {"aaa aaa aaa"}},
      {twoWords + 1.0f, {"aaa aaa ", "aaa"}},
      {twoWords - 1.0f, {"aaa ", "aaa ", "aaa"}},
      // Narrower than one word: the word is broken where it overflows.
      {Width("aa") + 1.0f, {"aa", "a ", "aa", "a ", "aa", "a"}},
  };
  for (const Case& c : cases) {
    const TextLayout l = TextGenerator::Layout(text, Settings(), {0, 0, c.width, 500});
    EXPECT_EQ(Lines(text, l), c.lines) << "width " << c.width;
    for (const auto& line : l.lines) EXPECT_LE(line.width, c.width + 0.02f);
  }
}

TEST(TextGeneratorTest, LineBreaksAndCjkTextBreakWhereTheyMay) {
  const std::string explicitBreaks = "one\n\ntwo";
  EXPECT_EQ(Lines(explicitBreaks, TextGenerator::Layout(explicitBreaks, Settings(), {0, 0, 0, 0})),
            (std::vector<std::string>{"one\n", "\n", "two"}));
  // Chinese has no spaces: a line may end between any two characters, but not before a
  // comma (the character before it moves on with it).
  const std::string zh = "欢迎来到桥梁，开始比赛";
  const float three = Width("欢迎来");
  const TextLayout l = TextGenerator::Layout(zh, Settings(), {0, 0, three + 1.0f, 0});
  EXPECT_EQ(Lines(zh, l), (std::vector<std::string>{"欢迎来", "到桥", "梁，开", "始比赛"}));
}

TEST(TextGeneratorTest, AlignmentPlacesLinesInTheRectangle) {
  const engine::Rect rect{-200, -100, 400, 200};
  const float w = Width("Hi");
  const float lineHeight = Font::Default().lineHeight() * 40;
  struct Case {
    TextAnchor anchor;
    float x, top;
  } cases[] = {
      {TextAnchor::UpperLeft, -200, 100},
      {TextAnchor::MiddleCenter, -w / 2, lineHeight / 2},
      {TextAnchor::LowerRight, 200 - w, -100 + lineHeight},
  };
  for (const Case& c : cases) {
    TextSettings s = Settings();
    s.alignment = c.anchor;
    const TextLayout l = TextGenerator::Layout("Hi", s, rect);
    EXPECT_NEAR(l.glyphs[0].x, c.x, 1e-3f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(l.lines[0].top, c.top, 1e-3f) << static_cast<int>(c.anchor);
  }
}

TEST(TextGeneratorTest, BestFitTakesTheLargestSizeThatFitsWithoutBreakingWords) {
  TextSettings s = Settings();
  s.bestFit = true;
  s.minSize = 10;
  s.maxSize = 120;
  const std::string word = "Paramètres";
  const float perUnit = Width(word, 100) / 100.0f;
  const float width = perUnit * 64.5f;  // fits size 64, not 65
  const TextLayout l = TextGenerator::Layout(word, s, {0, 0, width, 1000});
  EXPECT_EQ(l.fontSize, 64);
  ASSERT_EQ(l.lines.size(), 1u);
  // Too little height: the size drops until the lines fit.
  const TextLayout tall = TextGenerator::Layout("a b c d", s, {0, 0, 1000, 50});
  EXPECT_LE(tall.height, 50.0f + 0.02f);
  EXPECT_GT(tall.fontSize, 10);
}

TEST(TextGeneratorTest, TruncationKeepsTheLinesThatFitAndCaretsFollowTheText) {
  TextSettings s = Settings();
  s.truncateVertical = true;
  const float lineHeight = Font::Default().lineHeight() * 40;
  const std::string text = "one\ntwo\nthree";
  const TextLayout l = TextGenerator::Layout(text, s, {0, 0, 500, lineHeight * 2.5f});
  EXPECT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.visibleChars, 8);  // "one\ntwo\n"
  // Carets: before "t" of "two" is on line 1 at its start; the end of "one" on line 0.
  int line = -1;
  const engine::Vector2 atTwo = l.CaretPosition(4, &line);
  EXPECT_EQ(line, 1);
  EXPECT_NEAR(atTwo.x, 0.0f, 1e-4f);
  const engine::Vector2 endOne = l.CaretPosition(3, &line);
  EXPECT_EQ(line, 0);
  EXPECT_NEAR(endOne.x, Width("one"), 1e-3f);
  EXPECT_EQ(l.CharIndexAt({Width("tw") - 1.0f, l.lines[1].baseline}), 6);
}

class TextMeshTest : public sbtest::UiTest {};

TEST_F(TextMeshTest, GlyphQuadsComeFromTheAtlasAtScreenSizeWithOutlineAndShadowBehind) {
  engine::Canvas& canvas = MakeCanvas();
  engine::RectTransform& rt = Box("label", canvas, {0, 0}, {800, 200});
  auto& text = rt.gameObject().AddComponent<engine::Text>();
  text.fontSize = 60;
  text.SetText("Go 12 !");
  const engine::UiMesh& plain = text.UpdateMesh(1.0f);
  ASSERT_EQ(plain.vertices.size(), 5u * 4u);  // five visible characters, one quad each
  for (const auto& v : plain.vertices) EXPECT_TRUE(v.tinted);
  const std::size_t atlasGlyphs = engine::GlyphAtlas::Instance().glyphCount();

  text.outlineWidth = 4;
  text.shadowDistance = {0, -6};
  const engine::UiMesh& fx = text.UpdateMesh(1.0f);
  ASSERT_EQ(fx.vertices.size(), 3u * 5u * 4u);
  // Shadow and outline first (untinted, their own colours), the fill last.
  EXPECT_FALSE(fx.vertices.front().tinted);
  EXPECT_EQ(fx.vertices.front().color, text.shadowColor);
  EXPECT_TRUE(fx.vertices.back().tinted);
  // The outline grows each glyph by about the outline width on every side.
  const float fillW = fx.vertices[40 + 3].position.x - fx.vertices[40].position.x;
  const float outlineW = fx.vertices[20 + 3].position.x - fx.vertices[20].position.x;
  EXPECT_NEAR(outlineW - fillW, 8.0f, 2.0f);

  // At half the pixels per unit the glyphs are rasterised again at half size.
  text.UpdateMesh(0.5f);
  EXPECT_GT(engine::GlyphAtlas::Instance().glyphCount(), atlasGlyphs);
  const uint64_t builds = text.rebuildCount();
  text.UpdateMesh(0.5f);
  EXPECT_EQ(text.rebuildCount(), builds);  // nothing changed: no rebuild
  text.SetText("Go 13 !");
  text.UpdateMesh(0.5f);
  EXPECT_EQ(text.rebuildCount(), builds + 1);
}

}  // namespace

namespace {

// The atlas keeps one coverage byte per texel; its pages' RGBA pixels exist only for an
// upload: made when read, freed when a back end lets them go, and made again with every
// glyph added since.
TEST(GlyphAtlasTest, PagePixelsAreMadeFromTheCoverageForEachUploadAndFreedAfter) {
  engine::GlyphAtlas& atlas = engine::GlyphAtlas::Instance();
  const Font& font = Font::Default();
  const Font::Resolved w = font.Resolve(U'W');
  const engine::AtlasGlyph first = atlas.Get(*w.font, w.glyph, 97, 0.0f);
  ASSERT_NE(first.texture, nullptr);
  atlas.Flush();
  const engine::Texture2D& page = *first.texture;
  // What a back end does: read the pixels to upload them, then let them go.
  struct Ink {
    float whitest = 1.0f;  // the lowest red over the glyph's box
    float inked = 0.0f;    // the share of its texels with some coverage
  };
  auto ink = [&](const engine::AtlasGlyph& g) {
    Ink out;
    const int x0 = static_cast<int>(std::lround(g.uv.x * engine::GlyphAtlas::kPageSize));
    const int y0 = static_cast<int>(std::lround(g.uv.y * engine::GlyphAtlas::kPageSize));
    int covered = 0;
    for (int y = y0; y < y0 + g.height; ++y) {
      for (int x = x0; x < x0 + g.width; ++x) {
        const engine::Color c = page.GetPixel(x, y);
        out.whitest = std::min(out.whitest, c.r);
        covered += c.a > 0.0f ? 1 : 0;
      }
    }
    out.inked = static_cast<float>(covered) / static_cast<float>(g.width * g.height);
    return out;
  };
  const Ink inside = ink(first);
  EXPECT_EQ(inside.whitest, 1.0f) << "white: the glyph is its alpha";
  EXPECT_GT(inside.inked, 0.3f) << "a W of 97 pixels inks much of its box";
  EXPECT_TRUE(page.pixelsMade());
  page.ReleasePixels();
  EXPECT_FALSE(page.pixelsMade()) << "the upload's copy is freed";

  // A glyph added after a read is in the next one.
  const uint64_t version = page.version();
  EXPECT_GT(ink(first).inked, 0.3f) << "made again";
  const Font::Resolved m = font.Resolve(U'M');
  const engine::AtlasGlyph second = atlas.Get(*m.font, m.glyph, 97, 0.0f);
  ASSERT_EQ(second.texture, &page);
  atlas.Flush();
  EXPECT_GT(page.version(), version) << "marked changed for the back ends";
  EXPECT_GT(ink(second).inked, 0.3f) << "the glyph added after the last read";
  EXPECT_EQ(ink(first).inked, inside.inked);
}

TEST(Utf8Test, DecodesEncodesAndReplacesBrokenSequences) {
  using engine::Utf8::Decode;
  EXPECT_EQ(Decode("aé€😀"), (std::u32string{U'a', U'é', U'€', U'😀'}));
  EXPECT_EQ(engine::Utf8::Encode(Decode("aé€😀")), "aé€😀");
  // A cut sequence, a stray continuation byte, an overlong '/': each one replacement.
  EXPECT_EQ(Decode("x\xC3"), (std::u32string{U'x', 0xFFFD}));
  EXPECT_EQ(Decode("\x80y"), (std::u32string{0xFFFD, U'y'}));
  EXPECT_EQ(Decode("\xC0\xAF"), (std::u32string{0xFFFD}));
  EXPECT_EQ(engine::Utf8::Length("Дарья"), 5u);
  EXPECT_EQ(engine::Utf8::Offset("Дарья", 2), 4u);
}

}  // namespace
