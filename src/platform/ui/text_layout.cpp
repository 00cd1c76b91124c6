/*
 * Turns tagged text into positioned glyphs. ParseRichText decodes the string into codepoints that
 * carry their colour, BreakLines splits them into index ranges, and LayoutText aligns those ranges
 * and emits a glyph for each character inside them. BestFitSize repeats the last two steps at
 * several sizes and reads only the fits flag. Font metrics are per unit of font size, so they are
 * multiplied by the size wherever they are used. Glyphs point back to characters by index, so a
 * layout must be used with the vector it was made from.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/ui/font.h"

namespace qf {
namespace {
struct NamedColor {
  const char* name;
  unsigned rgb;
};
// Names are in lower case because ParseColor lowers its input before comparing.
constexpr NamedColor kNamed[] = {
    {"red", 0xFF0000},    {"green", 0x008000}, {"blue", 0x0000FF},   {"white", 0xFFFFFF},  {"black", 0x000000},
    {"yellow", 0xFFFF00}, {"cyan", 0x00FFFF},  {"magenta", 0xFF00FF}, {"grey", 0x808080},  {"gray", 0x808080},
    {"orange", 0xFFA500}, {"lime", 0x00FF00},  {"purple", 0x800080}, {"brown", 0xA52A2A}, {"navy", 0x000080},
    {"teal", 0x008080},   {"olive", 0x808000}, {"maroon", 0x800000}, {"silver", 0xC0C0C0}, {"aqua", 0x00FFFF},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// compare stops at the end of s, so a string shorter than p simply does not match. The position
// must not exceed s.size().
bool StartsWith(const std::string& s, size_t at, const char* p) { return s.compare(at, std::strlen(p), p) == 0; }
}  // namespace

bool ParseColor(const std::string& raw, Color* out) {
  std::string v = raw;
  // Quotes are stripped only as a matching pair; the length test keeps a lone quote from counting
  // as both ends.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    size_t n = v.size() - 1;
    if (n != 6 && n != 8 && n != 3) return false;
    std::vector<int> d;
    for (size_t i = 1; i < v.size(); ++i) {
      int h = HexDigit(v[i]);
      if (h < 0) return false;
      d.push_back(h);
    }
    // Three-digit colours repeat each digit, which equals multiplying by 17: #F80 gives 255, 136,
    // 0. Otherwise two digits form a byte, so C8 is 12 * 16 + 8 = 200.
    auto byte = [&](int i) { return n == 3 ? d[i] * 17 : d[i * 2] * 16 + d[i * 2 + 1]; };
    *out = {byte(0) / 255.0f, byte(1) / 255.0f, byte(2) / 255.0f, n == 8 ? byte(3) / 255.0f : 1.0f};
    return true;
  }
  std::string lower;
  for (char c : v) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const NamedColor& c : kNamed)
    if (lower == c.name) {
      *out = Color::Hex(c.rgb);
      return true;
    }
  return false;
}

// Ordinary bytes gather in plain and are decoded together, so a multi-byte UTF-8 character is
// never split. The innermost open colour is the top of the stack, and closing it brings back the
// one outside.
std::vector<StyledChar> ParseRichText(const std::string& text, bool rich) {
  std::vector<StyledChar> out;
  std::vector<Color> stack;
  size_t i = 0;
  std::string plain;
  // Must run before the stack changes, so the waiting text gets the colour that was in force where
  // it stood.
  auto flush = [&] {
    for (uint32_t cp : DecodeUtf8(plain)) {
      StyledChar c{cp};
      if (!stack.empty()) {
        c.hasColor = true;
        c.color = stack.back();
      }
      out.push_back(c);
    }
    plain.clear();
  };
  while (i < text.size()) {
    if (rich && text[i] == '<') {
      // An unknown tag, or a '<' with no '>' after it, gives up only the '<' as text and scanning
      // goes on from the next byte. In "a < b <color=red>" the first '<' is shown and the real tag
      // is still found.
      size_t close = text.find('>', i);
      if (close != std::string::npos) {
        std::string tag = text.substr(i + 1, close - i - 1);
        bool handled = true;
        Color c;
        if (StartsWith(tag, 0, "color=") && ParseColor(tag.substr(6), &c)) {
          flush();
          stack.push_back(c);
        } else if (tag == "/color") {
          flush();
          // A closing tag with nothing open is dropped from the text without touching the empty
          // stack.
          if (!stack.empty()) stack.pop_back();
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size" ||
                   (StartsWith(tag, 0, "size=") && tag.size() > 5 &&
                    std::all_of(tag.begin() + 5, tag.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))) {
          flush();
        } else {
          handled = false;
        }
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    plain += text[i++];
  }
  flush();
  return out;
}

namespace {
// The width leaves out trailing spaces, though the range may still contain them.
struct Line {
  size_t begin, end;  // [begin, end) in chars
  float width;
};

float Measure(Font& font, const std::vector<StyledChar>& chars, size_t b, size_t e, float size) {
  while (e > b && chars[e - 1].codepoint == ' ') --e;  // trailing spaces do not count
  float w = 0;
  for (size_t i = b; i < e; ++i) {
    if (i > b) w += font.Kerning(chars[i - 1].codepoint, chars[i].codepoint) * size;
    w += font.Advance(chars[i].codepoint) * size;
  }
  return w;
}

// Greedy wrapping: characters are added until one would pass maxWidth, then the line ends at its
// last space or, without one, just before that character. With advances of 10, no kerning and a
// width of 40, "ab cd" breaks at 'd' (40 + 10 > 40) into "ab" and "cd". brokeWord is only ever
// set, so the caller must clear it first.
std::vector<Line> BreakLines(Font& font, const std::vector<StyledChar>& chars, float maxWidth, float size, bool wrap,
                             bool* brokeWord) {
  std::vector<Line> lines;
  size_t start = 0;
  float width = 0;
  size_t lastSpace = std::string::npos;
  for (size_t i = 0; i < chars.size(); ++i) {
    uint32_t cp = chars[i].codepoint;
    if (cp == '\n') {
      // The newline belongs to no line, and two in a row give an empty line between them.
      lines.push_back({start, i, Measure(font, chars, start, i, size)});
      start = i + 1;
      width = 0;
      lastSpace = std::string::npos;
      continue;
    }
    float adv = font.Advance(cp) * size + (i > start ? font.Kerning(chars[i - 1].codepoint, cp) * size : 0.0f);
    // A space never forces a break, so spaces may hang past the edge. Requiring i > start gives
    // each wrapped line at least one character, even in a rect narrower than a glyph.
    if (wrap && cp != ' ' && i > start && width + adv > maxWidth + 0.01f) {
      if (lastSpace != std::string::npos && lastSpace >= start) {
        lines.push_back({start, lastSpace, Measure(font, chars, start, lastSpace, size)});
        // The space at the break is skipped and is part of neither line.
        start = lastSpace + 1;
      } else {
        lines.push_back({start, i, Measure(font, chars, start, i, size)});
        start = i;
        *brokeWord = true;
      }
      lastSpace = std::string::npos;
      width = 0;
      // Characters after the break have moved to the new line, so its width is summed afresh. The
      // advance below is recomputed too, since a character that now starts a line has no kerning
      // before it.
      for (size_t k = start; k < i; ++k)
        width += font.Advance(chars[k].codepoint) * size + (k > start ? font.Kerning(chars[k - 1].codepoint, chars[k].codepoint) * size : 0.0f);
      adv = font.Advance(cp) * size + (i > start ? font.Kerning(chars[i - 1].codepoint, cp) * size : 0.0f);
    }
    if (cp == ' ') lastSpace = i;
    width += adv;
  }
  // Added even when nothing is left, so empty text counts as one line of zero width.
  lines.push_back({start, chars.size(), Measure(font, chars, start, chars.size(), size)});
  return lines;
}
}  // namespace

TextLayoutResult LayoutText(Font& font, const std::vector<StyledChar>& chars, const Rect& rect,
                            const TextLayoutSettings& s) {
  TextLayoutResult r;
  bool brokeWord = false;
  std::vector<Line> lines = BreakLines(font, chars, rect.width, s.fontSize, s.wrap, &brokeWord);
  float lineHeight = (font.ascent() - font.descent() + font.lineGap()) * s.fontSize * s.lineSpacing;
  if (s.truncate) {
    // Counts whole lines with half a unit of tolerance: a height of 100 and lines of 30 give 3. A
    // rect lower than one line leaves none.
    size_t fit = static_cast<size_t>(std::max(0.0f, std::floor((rect.height + 0.5f) / lineHeight)));
    if (lines.size() > fit) {
      lines.resize(fit);
      r.fits = false;
    }
  }
  r.lineCount = static_cast<int>(lines.size());
  r.height = lineHeight * r.lineCount;
  for (const Line& l : lines) r.width = std::max(r.width, l.width);
  // Width matters only without wrapping; with it, a word too wide for the rect shows up as
  // brokeWord instead.
  r.fits = r.fits && !brokeWord && r.height <= rect.height + 0.5f && (s.wrap || r.width <= rect.width + 0.5f);

  // Relies on TextAnchor listing its anchors row by row, left to right: MiddleRight is 5, giving
  // column 2 and row 1.
  int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
  float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + r.height * 0.5f : rect.yMin() + r.height;
  // The extra spacing of a line is shared above and below it.
  float baseline = top - (lineHeight - (font.ascent() - font.descent()) * s.fontSize) * 0.5f - font.ascent() * s.fontSize;
  for (const Line& l : lines) {
    float x = col == 0 ? rect.xMin() : col == 1 ? rect.center().x - l.width * 0.5f : rect.xMax() - l.width;
    // Trailing spaces get glyphs too, but as the width omits them they do not shift centred or
    // right-aligned text.
    for (size_t i = l.begin; i < l.end; ++i) {
      if (i > l.begin) x += font.Kerning(chars[i - 1].codepoint, chars[i].codepoint) * s.fontSize;
      r.glyphs.push_back({i, x, baseline});
      x += font.Advance(chars[i].codepoint) * s.fontSize;
    }
    baseline -= lineHeight;
  }
  return r;
}

// Binary search that takes a fitting size to mean smaller ones fit as well. For 10 to 40 it tries
// 25 first, then 33 if that fits or 17 if not.
int BestFitSize(Font& font, const std::vector<StyledChar>& chars, const Rect& rect, TextLayoutSettings s, int minSize,
                int maxSize) {
  // Forces the range to start at 1 or more and never to be reversed, so at least one size is
  // tried.
  minSize = std::max(1, minSize);
  maxSize = std::max(minSize, maxSize);
  // Each trial keeps all its lines, so the height test sees the full block.
  s.truncate = false;
  int lo = minSize, hi = maxSize, best = minSize;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    s.fontSize = static_cast<float>(mid);
    if (LayoutText(font, chars, rect, s).fits) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

}  // namespace qf
