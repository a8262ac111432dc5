/*
 * Turns a string with optional tags into glyph quads in a rectangle, or into just a size. Both
 * uses run the same passes, in a fixed order, over two member arrays: Parse fills chars_ with
 * styled characters, Shape gives them advances and kerning, and BreakLines cuts them into lines_
 * and measures each line. Build then aligns the lines and emits quads, while the measuring calls
 * only combine widths and heights. Parse and BreakLines clear their arrays first, so nothing
 * carries over from an earlier text.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Utf8.h"

namespace engine {

namespace {

// How far an italic glyph leans: x shift per unit of height above the baseline.
constexpr float kSlant = 0.2f;

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts a value bare or in a matching pair of quotes, then either hex digits after # or one of
// the names below. `out` is written only on success.
bool ParseColor(std::string_view value, Color32& out) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (!value.empty() && value[0] == '#') {
    value.remove_prefix(1);
    if (value.size() != 6 && value.size() != 8) return false;
    // Alpha starts opaque because six digits fill only the first three channels: #FFCC00 gives
    // 255, 204, 0, 255.
    uint8_t channels[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < value.size() / 2; ++i) {
      const int hi = HexDigit(value[2 * i]), lo = HexDigit(value[2 * i + 1]);
      if (hi < 0 || lo < 0) return false;
      channels[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = Color32(channels[0], channels[1], channels[2], channels[3]);
    return true;
  }
  struct Named {
    const char* name;
    Color32 color;
  };
  static constexpr Named kNames[] = {
      {"red", {255, 0, 0}},       {"green", {0, 128, 0}},     {"blue", {0, 0, 255}},
      {"white", {255, 255, 255}}, {"black", {0, 0, 0}},       {"yellow", {255, 255, 0}},
      {"cyan", {0, 255, 255}},    {"magenta", {255, 0, 255}}, {"grey", {128, 128, 128}},
      {"gray", {128, 128, 128}},  {"orange", {255, 165, 0}},
  };
  for (const Named& n : kNames) {
    if (EqualsIgnoreCase(value, n.name)) {
      out = n.color;
      return true;
    }
  }
  return false;
}

bool ParseSize(std::string_view value, float& out) {
  // Four digits at most keep n at or below 9999, so the sum below cannot overflow.
  if (value.empty() || value.size() > 4) return false;
  int n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  // Size 0 is refused, so such a tag ends up shown as text.
  if (n <= 0) return false;
  out = static_cast<float>(n);
  return true;
}

}  // namespace

TextLayout& TextLayout::Of(Engine& engine) {
  return engine.PerEngine<TextLayout>();
}

// Returns how many bytes the tag takes, both angle brackets included (3 for <b>), or 0 when it is
// not a valid tag; Parse then lays out the '<' as an ordinary character. open_ changes only when
// the result is above 0.
size_t TextLayout::TryTag(std::string_view text, size_t at, const TextSettings&) {
  const size_t close = text.find('>', at + 1);
  if (close == std::string_view::npos) return 0;
  std::string_view body = text.substr(at + 1, close - at - 1);
  const size_t length = close - at + 1;
  if (!body.empty() && body[0] == '/') {
    body.remove_prefix(1);
    TagKind kind;
    if (EqualsIgnoreCase(body, "b"))
      kind = TagKind::Bold;
    else if (EqualsIgnoreCase(body, "i"))
      kind = TagKind::Italic;
    else if (EqualsIgnoreCase(body, "color"))
      kind = TagKind::Color;
    else if (EqualsIgnoreCase(body, "size"))
      kind = TagKind::Size;
    else
      return 0;
    // Closes the innermost open tag of this kind, even when tags of other kinds were opened inside
    // it: in <b><i>x</b>y the y is still italic but no longer bold.
    for (size_t i = open_.size(); i-- > 0;) {
      if (open_[i].kind == kind) {
        open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
        return length;
      }
    }
    return 0;  // closes nothing: shown as text
  }
  if (EqualsIgnoreCase(body, "b")) {
    open_.push_back({TagKind::Bold, {}, 0});
    return length;
  }
  if (EqualsIgnoreCase(body, "i")) {
    open_.push_back({TagKind::Italic, {}, 0});
    return length;
  }
  const size_t equals = body.find('=');
  if (equals == std::string_view::npos) return 0;
  const std::string_view name = body.substr(0, equals);
  const std::string_view value = body.substr(equals + 1);
  if (EqualsIgnoreCase(name, "color")) {
    Color32 color;
    if (!ParseColor(value, color)) return 0;
    open_.push_back({TagKind::Color, color, 0});
    return length;
  }
  if (EqualsIgnoreCase(name, "size")) {
    float size = 0;
    if (!ParseSize(value, size)) return 0;
    open_.push_back({TagKind::Size, {}, size});
    return length;
  }
  return 0;
}

void TextLayout::Parse(std::string_view text, const TextSettings& settings) {
  chars_.clear();
  open_.clear();
  bool bold = IsBold(settings.fontStyle), italic = IsItalic(settings.fontStyle);
  Color32 color = settings.color;
  float size = settings.fontSize;
  size_t at = 0;
  while (at < text.size()) {
    if (settings.richText && text[at] == '<') {
      if (const size_t length = TryTag(text, at, settings); length > 0) {
        at += length;
        // The style is rebuilt from the base settings and all open tags, because a closing tag can
        // uncover an outer one. Later tags override earlier ones: in <size=20>a<size=40>b</size>c
        // the c goes back to 20.
        bold = IsBold(settings.fontStyle);
        italic = IsItalic(settings.fontStyle);
        color = settings.color;
        size = settings.fontSize;
        for (const OpenTag& tag : open_) {
          switch (tag.kind) {
            case TagKind::Bold:
              bold = true;
              break;
            case TagKind::Italic:
              italic = true;
              break;
            case TagKind::Color:
              color = tag.color;
              break;
            case TagKind::Size:
              size = tag.size;
              break;
          }
        }
        continue;
      }
    }
    const Utf8Char read = DecodeUtf8(text, at);
    at += read.length;
    const uint32_t cp = read.code;
    // Dropping carriage returns makes "\r\n" count as a single line break.
    if (cp == '\r') continue;
    chars_.push_back({cp, size, bold, italic, color, 0, 0, 0, nullptr});
  }
}

// Works in whole font pixels and stores advances and kerning in canvas units. With `pictures` each
// character keeps a pointer to its glyph, which AddLineQuads needs; without it the pointer is
// null, so the result is good for measuring only.
void TextLayout::Shape(const TextSettings& settings, bool pictures) {
  Font& font = *settings.font;
  // A zero or negative scale counts as 1 to keep the divisions valid. MeasureLine and AddLineQuads
  // repeat this rule and must agree with it.
  const float ppu = settings.pixelsPerUnit > 0 ? settings.pixelsPerUnit : 1;
  const Char* previous = nullptr;
  for (Char& c : chars_) {
    // Size 14 at 1.5 pixels per unit asks the font for 21 pixels; tiny sizes stop at 1.
    c.pixelSize = std::max(1, static_cast<int>(std::lround(c.size * ppu)));
    if (c.codepoint == '\n') {
      // The newline keeps its zero advance and null glyph, and no kerning pair reaches across it.
      previous = nullptr;
      continue;
    }
    c.glyph = pictures ? &font.GetGlyph(c.codepoint, c.pixelSize, c.bold) : nullptr;
    c.advance = static_cast<float>(pictures ? c.glyph->advance
                                            : font.Advance(c.codepoint, c.pixelSize, c.bold)) /
                ppu;
    c.kerning = 0;
    // A pair is kerned only when both characters share pixel size and weight, since the lookup
    // takes one of each for the pair.
    if (previous && previous->pixelSize == c.pixelSize && previous->bold == c.bold)
      c.kerning =
          static_cast<float>(font.Kerning(previous->codepoint, c.codepoint, c.pixelSize, c.bold)) /
          ppu;
    previous = &c;
  }
}

void TextLayout::MeasureLine(Line& line, const TextSettings& settings) const {
  Font& font = *settings.font;
  const float ppu = settings.pixelsPerUnit > 0 ? settings.pixelsPerUnit : 1;
  // Trailing spaces take no width for alignment.
  int last = line.end;
  while (last > line.begin && chars_[static_cast<size_t>(last - 1)].codepoint == ' ') --last;
  float width = 0, ascent = 0, height = 0;
  for (int i = line.begin; i < line.end; ++i) {
    const Char& c = chars_[static_cast<size_t>(i)];
    // The first character's kerning belongs to a neighbour on the previous line, so it is left out
    // here, as in BreakLines and AddLineQuads.
    if (i < last) width += (i > line.begin ? c.kerning : 0) + c.advance;
    // Trailing spaces still count towards the height, and the largest ascent and line skip on the
    // line win, so one large character makes the whole line taller.
    const Font::Metrics m = font.GetMetrics(c.pixelSize, c.bold);
    ascent = std::max(ascent, static_cast<float>(m.ascent) / ppu);
    height = std::max(height, static_cast<float>(m.lineSkip) / ppu);
  }
  if (line.end == line.begin) {  // an empty line keeps the base size's height
    const int px = std::max(1, static_cast<int>(std::lround(settings.fontSize * ppu)));
    const Font::Metrics m = font.GetMetrics(px, IsBold(settings.fontStyle));
    ascent = static_cast<float>(m.ascent) / ppu;
    height = static_cast<float>(m.lineSkip) / ppu;
  }
  line.width = width;
  line.ascent = ascent;
  // Spacing scales the distance to the next line but not the ascent, so the first baseline of
  // top-aligned text does not move with it.
  line.height = height * settings.lineSpacing;
}

// Lines are half-open ranges into chars_. The newline or space at which a line is broken belongs
// to neither line, so a line's range never holds a newline. `width` matters only with `wrap`.
void TextLayout::BreakLines(const TextSettings& settings, bool wrap, float width) {
  lines_.clear();
  const int count = static_cast<int>(chars_.size());
  int start = 0, lastSpace = -1;
  float x = 0;
  constexpr float kSlack = 1e-3f;  // rounding in the sums must not break a line that fits
  for (int i = 0; i < count; ++i) {
    const Char& c = chars_[static_cast<size_t>(i)];
    if (c.codepoint == '\n') {
      lines_.push_back({start, i, 0, 0, 0});
      start = i + 1;
      lastSpace = -1;
      x = 0;
      continue;
    }
    const float step = (i > start ? c.kerning : 0) + c.advance;
    // Spaces never start a new line themselves; they may hang over the edge. Requiring i > start
    // leaves at least one character on each wrapped line, so even a width of 0 moves forward, one
    // character at a time.
    if (wrap && c.codepoint != ' ' && i > start && x + step > width + kSlack) {
      // With advances of 10 and width 45, "aa bb" overflows at the last b (50): the first line
      // becomes "aa" and the next starts at the first b. A word with no space before it on the
      // line is cut at the current character instead.
      if (lastSpace >= start) {
        lines_.push_back({start, lastSpace, 0, 0, 0});
        start = lastSpace + 1;
      } else {
        lines_.push_back({start, i, 0, 0, 0});
        start = i;
      }
      lastSpace = -1;
      x = 0;
      // Measures again what moved down to the new line, here the first b, so x is 10 before the
      // current character is added.
      for (int j = start; j < i; ++j) {
        const Char& p = chars_[static_cast<size_t>(j)];
        x += (j > start ? p.kerning : 0) + p.advance;
        if (p.codepoint == ' ') lastSpace = j;
      }
    }
    if (c.codepoint == ' ') lastSpace = i;
    // `step` cannot be reused: after a break this character may be first on its line and lose its
    // kerning.
    x += (i > start ? c.kerning : 0) + c.advance;
  }
  // Added even when empty, so "a\n" gives two lines and lines_ always has at least one.
  lines_.push_back({start, count, 0, 0, 0});
  for (Line& line : lines_) MeasureLine(line, settings);
}

// Counts the whole lines that fit and sets `total` to their height. With height 50 and lines of
// 20, the third would reach 60, so the result is 2 and total is 40. It can be 0 when even the
// first line is too tall.
size_t TextLayout::ShownLines(const TextSettings& settings, float height, float& total) const {
  total = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (settings.verticalOverflow == VerticalWrapMode::Truncate &&
        total + lines_[i].height > height + 1e-3f)
      return i;
    total += lines_[i].height;
  }
  return lines_.size();
}

// Needs characters shaped with pictures. Glyph pointers are followed unchecked, which holds
// because newlines, whose pointer is null, lie outside every line.
int TextLayout::AddLineQuads(const Line& line, float pen, float baseline,
                             const TextSettings& settings, UiMesh& mesh) const {
  const Font& font = *settings.font;
  const float ppu = settings.pixelsPerUnit > 0 ? settings.pixelsPerUnit : 1;
  const float atlasW = static_cast<float>(font.atlasWidth());
  const float atlasH = static_cast<float>(font.atlasHeight());
  int quads = 0;
  for (int i = line.begin; i < line.end; ++i) {
    const Char& c = chars_[static_cast<size_t>(i)];
    if (i > line.begin) pen += c.kerning;
    const Font::Glyph& g = *c.glyph;
    // A glyph with no width adds no quad, but its advance below still moves the pen.
    if (g.width > 0) {
      const float x0 = pen + static_cast<float>(g.left) / ppu;
      const float x1 = x0 + static_cast<float>(g.width) / ppu;
      const float y1 = baseline + static_cast<float>(g.top) / ppu;
      const float y0 = y1 - static_cast<float>(g.height) / ppu;
      const float u0 = static_cast<float>(g.atlasX) / atlasW;
      const float u1 = static_cast<float>(g.atlasX + g.texelWidth) / atlasW;
      const float v0 = static_cast<float>(g.atlasY) / atlasH;
      const float v1 = static_cast<float>(g.atlasY + g.texelHeight) / atlasH;
      // The lean is measured from the baseline, so that line stays put: an edge 10 units above it
      // shifts 2 to the right, and one below it shifts left.
      const float lean0 = c.italic ? (y0 - baseline) * kSlant : 0;
      const float lean1 = c.italic ? (y1 - baseline) * kSlant : 0;
      // y grows upwards while v grows downwards in the atlas, so the bottom edge y0 takes v1 and
      // the top edge y1 takes v0.
      mesh.AddQuad(
          {{x0 + lean0, y0, 0}, c.color, {u0, v1}}, {{x0 + lean1, y1, 0}, c.color, {u0, v0}},
          {{x1 + lean1, y1, 0}, c.color, {u1, v0}}, {{x1 + lean0, y0, 0}, c.color, {u1, v1}});
      ++quads;
    }
    pen += c.advance;
  }
  return quads;
}

int TextLayout::Build(std::string_view text, const TextSettings& settings, Rect rect,
                      UiMesh& mesh) {
  if (!settings.font || text.empty()) return 0;
  Parse(text, settings);
  if (chars_.empty()) return 0;
  Shape(settings, true);
  BreakLines(settings, settings.horizontalOverflow == HorizontalWrapMode::Wrap, rect.width);

  float total = 0;
  // Only the shown lines count in `total`, so truncated text is aligned by what is drawn.
  const size_t shown = ShownLines(settings, rect.height, total);
  float top = rect.yMax();
  // `top` is the upper edge of the text block. In a rectangle from 0 to 100 with a total of 40 it
  // is 100 for the top band, 70 for the middle and 40 for the bottom.
  switch (VerticalBand(settings.alignment)) {
    case 1:
      top = rect.center().y + total * 0.5f;
      break;
    case 2:
      top = rect.yMin() + total;
      break;
    default:
      break;
  }
  int quads = 0;
  for (size_t li = 0; li < shown; ++li) {
    const Line& line = lines_[li];
    float pen = rect.xMin();
    if (HorizontalBand(settings.alignment) == 1)
      pen = rect.center().x - line.width * 0.5f;
    else if (HorizontalBand(settings.alignment) == 2)
      pen = rect.xMax() - line.width;
    // Each baseline lies the line's own ascent below its top edge, so lines of mixed sizes hang
    // from that edge.
    quads += AddLineQuads(line, pen, top - line.ascent, settings, mesh);
    top -= line.height;
  }
  return quads;
}

// Only newlines break lines here: the width is that of the widest line and the height is the sum
// of all of them. The overflow settings play no part.
Vec2 TextLayout::Measure(std::string_view text, const TextSettings& settings) {
  if (!settings.font || text.empty()) return {};
  Parse(text, settings);
  if (chars_.empty()) return {};
  Shape(settings, false);
  BreakLines(settings, false, 0);
  Vec2 size;
  for (const Line& line : lines_) {
    size.x = std::max(size.x, line.width);
    size.y += line.height;
  }
  return size;
}

// Wraps at `width` whatever horizontalOverflow says and adds up every line, including those Build
// would truncate.
float TextLayout::MeasureHeight(std::string_view text, const TextSettings& settings, float width) {
  if (!settings.font || text.empty()) return 0;
  Parse(text, settings);
  if (chars_.empty()) return 0;
  Shape(settings, false);
  BreakLines(settings, true, width);
  float height = 0;
  for (const Line& line : lines_) height += line.height;
  return height;
}

}  // namespace engine
