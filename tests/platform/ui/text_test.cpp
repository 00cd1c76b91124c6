/*
 * Covers text from bytes to glyphs: UTF-8 decoding, colour tags, line breaking and alignment,
 * best-fit sizing, font loading and the glyph atlas. The TextTest cases change fields on a Text
 * component and read its measurements straight back, without running a frame, except where glyphs
 * are drawn. The plain tests call the parser, the decoder and the font classes directly. Two of
 * the font tests also use a background worker, one waiting for it to finish and the other
 * destroying its face while it may still be busy.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"
#include "tests/platform/ui/ui_test_util.h"

namespace qf::test {
namespace {

class TextTest : public UiTest {
 protected:
  // Every call builds a canvas of its own, so a second text can be measured beside the first
  // without sharing a parent.
  Text* MakeText(const std::string& s, Vector2 size) {
    Text* t = UiFactory::CreateText("T", UiFactory::CreateCanvas("C")->transform(), s, 40, Color::White());
    t->rectTransform()->sizeDelta = size;
    return t;
  }
};

TEST_F(TextTest, BestFitShrinksALongTextIntoItsBox) {
  Text* t = MakeText("Collect every coin on the course before the timer runs out to earn a bonus", {300, 80});
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 10;
  t->resizeTextMaxSize = 40;
  int size = t->resolvedFontSize();
  EXPECT_GE(size, 10);
  EXPECT_LT(size, 40);
  // Half a unit of slack above the 80-unit box for rounding in the measured height.
  EXPECT_LE(t->preferredHeight(), 80.5f);
  // The largest that fits: one size more would not.
  Text* bigger = MakeText(t->text, {300, 80});
  // Best fit was not switched on for this text, so the size is used exactly as set.
  bigger->fontSize = size + 1;
  EXPECT_GT(bigger->preferredHeight(), 80.0f);

  // A short text keeps the maximum; an impossible one stops at the minimum.
  t->text = "Go";
  EXPECT_EQ(t->resolvedFontSize(), 40);
  // No spaces and far too long for the box even at size 10, so the search has to give up at the
  // minimum and let the text overflow.
  t->text = std::string(2000, 'W');
  EXPECT_EQ(t->resolvedFontSize(), 10);
}

TEST_F(TextTest, WrapsAtSpacesAndBreaksOverlongWords) {
  Text* t = MakeText("one two three four", {140, 400});
  t->fontSize = 30;
  EXPECT_GE(t->lineCount(), 2);
  EXPECT_LE(t->preferredWidth(), 140.0f);
  // Without wrapping the same text must stay on one line and run past the box, which shows that
  // the box and not the text caused the breaks above.
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(t->lineCount(), 1);
  EXPECT_GT(t->preferredWidth(), 140.0f);
  t->horizontalOverflow = HorizontalWrapMode::Wrap;
  t->text = "Ааааааааааааааааааааааааааааа";  // one Cyrillic word wider than the box
  EXPECT_GE(t->lineCount(), 2);
  EXPECT_LE(t->preferredWidth(), 140.0f);
  // The empty line between the two newlines counts too: a, b, nothing, c.
  t->text = "a\nb\n\nc";
  EXPECT_EQ(t->lineCount(), 4);
}

TEST_F(TextTest, TruncateDropsLinesThatDoNotFit) {
  Text* t = MakeText("1\n2\n3\n4\n5", {100, 70});
  t->fontSize = 30;  // one line is about 35 units
  EXPECT_EQ(t->lineCount(), 5);
  t->verticalOverflow = VerticalWrapMode::Truncate;
  // Two lines take about 70 units and a third would need about 105, so whole lines are dropped and
  // none is cut in half.
  EXPECT_EQ(t->lineCount(), 2);
}

TEST_F(TextTest, AlignmentPlacesTheBlock) {
  Font* font = ui->fonts().Get(false);
  ASSERT_NE(font, nullptr);
  auto chars = ParseRichText("Hi", false);
  Rect box{0, 0, 400, 200};
  TextLayoutSettings s;
  s.fontSize = 40;
  // The block's width does not depend on the alignment, so it is measured once and used for the
  // expected positions below.
  float w = LayoutText(*font, chars, box, s).width;
  for (TextAnchor a : {TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight}) {
    s.alignment = a;
    TextLayoutResult r = LayoutText(*font, chars, box, s);
    // Relies on the order of the enum: three columns per row, from upper left to lower right.
    // MiddleCenter, for example, is 4, giving column 1 and row 1.
    int col = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
    float expectX = col == 0 ? 0 : col == 1 ? 200 - w / 2 : 400 - w;
    EXPECT_NEAR(r.glyphs[0].x, expectX, 1e-3);
    // The ascent is a fraction of the font size, so it is multiplied by 40 to get from the
    // baseline to the top of the line.
    float top = r.glyphs[0].baseline + font->ascent() * 40;
    // With y pointing up, the top of the block is at 200 for the upper row, half the block's
    // height above the middle at 100 for the middle row, and the block's height above 0 for the
    // lower row.
    float expectTop = row == 0 ? 200 : row == 1 ? 100 + r.height / 2 : r.height;
    EXPECT_NEAR(top, expectTop, 1.0f);
  }
}

TEST(RichText, ColourTags) {
  struct Case {
    const char* input;
    std::string visible;
    int coloured;  // characters with a tag colour
    Color first;   // colour of the first coloured character
  };
  // Only tags that are understood disappear. A bad colour leaves its opening tag as text, while a
  // closing tag is removed even when nothing is open. In the nested case z goes back to the outer
  // colour, so all three characters count as coloured and the first one is white.
  const Case cases[] = {
      {"plain", "plain", 0, {}},
      {"<color=#ff0000>red</color> end", "red end", 3, {1, 0, 0, 1}},
      {"<color=red>a</color>", "a", 1, {1, 0, 0, 1}},
      {"<color=\"#00FF0080\">g</color>", "g", 1, {0, 1, 0, 128 / 255.0f}},
      {"<color=#fff>x<color=blue>y</color>z</color>", "xyz", 3, {1, 1, 1, 1}},
      {"<b>bold</b> <i>it</i>", "bold it", 0, {}},
      {"a < b > c", "a < b > c", 0, {}},                   // not a tag
      {"<color=nonsense>x</color>", "<color=nonsense>x", 0, {}},  // unknown colour stays visible
      {"</color>stray", "stray", 0, {}},
      {"<color=#12345>x", "<color=#12345>x", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto chars = ParseRichText(c.input, true);
    std::string visible;
    int coloured = 0;
    const StyledChar* first = nullptr;
    for (const StyledChar& sc : chars) {
      // The cast to one byte is enough because the inputs are all ASCII.
      visible += static_cast<char>(sc.codepoint);
      if (sc.hasColor) {
        ++coloured;
        if (!first) first = &sc;
      }
    }
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(coloured, c.coloured);
    if (first) {
      EXPECT_NEAR(first->color.r, c.first.r, 1e-3);
      EXPECT_NEAR(first->color.g, c.first.g, 1e-3);
      EXPECT_NEAR(first->color.b, c.first.b, 1e-3);
      EXPECT_NEAR(first->color.a, c.first.a, 1e-3);
    }
  }
  // The tag, the letter and the closing tag are 11 + 1 + 8 = 20 characters, none of them removed.
  EXPECT_EQ(ParseRichText("<color=red>a</color>", false).size(), 20u);  // rich text off: shown as typed
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  struct Case {
    // In these literals a hex escape runs on for as long as hex digits follow, so the letter after
    // one must not be a hex digit; z is fine.
    std::string bytes;
    std::vector<uint32_t> expect;
  };
  // Each bad byte gives a replacement character of its own, so an overlong pair gives two and a
  // three-byte surrogate three. Decoding goes on after a bad byte, as the z shows.
  const Case cases[] = {
      {"Ёж", {0x401, 0x436}},
      {"\xE2\x80\x94", {0x2014}},
      {"a\xFFz", {'a', 0xFFFD, 'z'}},
      {"\xC3", {0xFFFD}},                    // cut short
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},        // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expect);
}

TEST(FontFace, CoversLatinAndCyrillic) {
  FontLibrary lib;
  for (bool bold : {false, true}) {
    Font* f = lib.Get(bold);
    ASSERT_NE(f, nullptr);
    std::vector<uint32_t> missing;
    // Both ends are included. The ranges leave out 0x7F to 0x9F, which are control characters
    // without a shape.
    auto check = [&](uint32_t a, uint32_t b) {
      for (uint32_t cp = a; cp <= b; ++cp)
        if (!f->HasGlyph(cp)) missing.push_back(cp);
    };
    check(0x20, 0x7E);    // Basic Latin
    check(0xA0, 0x17F);   // Latin-1 and Latin Extended-A
    check(0x400, 0x45F);  // Cyrillic: Russian, Ukrainian, Belarusian, Serbian...
    // missing[0] is safe to write here because the streamed message is evaluated only when the
    // check fails, and then the list is not empty.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first U+" << std::hex << missing[0];
  }
}

TEST(FontFace, MissingOrBadFileIsAnErrorNotACrash) {
  std::string error;
  EXPECT_EQ(Font::Load("/nonexistent/font.ttf", &error), nullptr);
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  // This needs a file that exists and can be read but holds plain text, so that opening succeeds
  // and parsing fails. Where it is absent, the error would be the other one.
  EXPECT_EQ(Font::Load("/etc/hostname", &error), nullptr);
  EXPECT_NE(error.find("not a TrueType"), std::string::npos);
  // Both paths are bad, so the result does not depend on which face is asked for. The library
  // itself can still be constructed; the failure shows up in Get.
  FontLibrary broken("/nonexistent/a.ttf", "/nonexistent/b.ttf");
  EXPECT_EQ(broken.Get(true), nullptr);
}

TEST_F(TextTest, GlyphsBakeOnceIntoTheAtlasWhenDrawn) {
  Text* t = MakeText("Привет, hello!", {600, 60});
  UiMesh mesh;
  engine.RunFrames(1);
  ui->BuildMesh(mesh);
  Font* f = ui->fonts().Get(false);
  int baked = f->bakedCount();
  // The text has 13 different characters, counting the space, so repeated letters do not add to
  // the number.
  EXPECT_GE(baked, 10);
  EXPECT_FALSE(mesh.vertices().empty());
  t->text = "hello, Привет";  // same characters: nothing new to bake
  // Baking happens while the mesh is built, so it has to be built again before the count can show
  // anything.
  ui->BuildMesh(mesh);
  EXPECT_EQ(f->bakedCount(), baked);
}

// The worker's distance fields must be the very ones the main thread would rasterise: two faces
// of the same file, one prebaked, one not, end up with identical atlas pixels for the same text.
TEST(FontFace, PrebakedGlyphsMatchGlyphsRasterisedOnTheSpot) {
  FontLibrary plain, prebaked;
  Font* a = plain.Get(true);
  Font* b = prebaked.Get(true);
  ASSERT_TRUE(a && b);
  const std::vector<uint32_t> text = DecodeUtf8("Quillfen Ёж, ça!");
  b->PrebakeInBackground(text);
  // Waits at most 500 * 10 ms = 5 seconds, so a stuck worker fails the next check and does not
  // hang the run.
  for (int i = 0; i < 500 && b->prebaking(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(b->prebaking());
  for (uint32_t cp : text) {
    // Both faces bake the characters in the same order. This matters because the atlas comparison
    // below covers where each glyph is placed as well as its shape.
    const Font::BakedGlyph& ga = a->Bake(cp);
    const Font::BakedGlyph& gb = b->Bake(cp);
    EXPECT_EQ(ga.w, gb.w);
    EXPECT_EQ(ga.h, gb.h);
    EXPECT_EQ(ga.xoff, gb.xoff);
    EXPECT_EQ(ga.yoff, gb.yoff);
  }
  EXPECT_EQ(a->atlas()->pixels, b->atlas()->pixels);
  EXPECT_FALSE(Font::CommonCodepoints().empty());
}

// A face destroyed while its worker is still rasterising stops the worker cleanly.
TEST(FontFace, DestroyedWhilePrebaking) {
  for (int i = 0; i < 3; ++i) {
    FontLibrary lib;
    // The library goes out of scope right after the worker starts. There is nothing to compare:
    // the test passes if each destruction returns without a crash or a hang, and repeating it
    // gives the timing a few chances to differ.
    lib.PrebakeInBackground();
  }
}

}  // namespace
}  // namespace qf::test
