#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextTypes.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class Engine;

// How a piece of text is set. Sizes are in layout units (canvas units for UI text, screen pixels
// for the GUI); glyphs are rasterised at fontSize × pixelsPerUnit pixels, so text stays crisp on
// a scaled canvas.
struct TextSettings {
  Font* font = nullptr;  // nothing is laid out without one
  float fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;  // times the font's line height
  Color32 color{255, 255, 255, 255};
  float pixelsPerUnit = 1;
};

// Lays text out into glyph quads: line breaks ('\n'), word wrap, the nine alignments and, with
// rich text on, these tags:
//   <b>…</b>  bold          <i>…</i>  slanted
//   <color=#RRGGBB>…</color>, <color=#RRGGBBAA>…</color>, or a colour name (red, green, blue,
//   white, black, yellow, cyan, magenta, grey, gray, orange)
//   <size=N>…</size>  N in layout units
// A tag that is not one of these, is malformed, or closes nothing open is shown as text. A tag
// left open runs to the end. Tags nest; a closing tag ends the most recent open tag of its kind.
//
// The working buffers are kept between calls: laying out text no longer than before does not
// allocate (new glyphs aside, which the font rasterises once).
class TextLayout {
 public:
  // The engine's layout, shared by its UI and GUI.
  static TextLayout& Of(Engine& engine);

  // Appends one quad per visible glyph to `mesh`, placed in `rect` (y up, layout units), with
  // texture coordinates in the font's atlas. Returns the number of quads added.
  int Build(std::string_view text, const TextSettings& settings, Rect rect, UiMesh& mesh);
  // The size the text takes without wrapping: its widest line by the height of all its lines.
  Vec2 Measure(std::string_view text, const TextSettings& settings);
  // The height the text takes when wrapped to `width`.
  float MeasureHeight(std::string_view text, const TextSettings& settings, float width);

 private:
  struct Char {
    uint32_t codepoint;
    float size;
    bool bold;
    bool italic;
    Color32 color;
    int pixelSize;
    float advance;             // layout units
    float kerning;             // before this character, against the previous one
    const Font::Glyph* glyph;  // null when shaped without pictures
  };
  struct Line {
    int begin;
    int end;  // one past the last character shown
    float width;
    float ascent;
    float height;
  };
  enum class TagKind : uint8_t { Bold, Italic, Color, Size };
  struct OpenTag {
    TagKind kind;
    Color32 color;
    float size;
  };

  void Parse(std::string_view text, const TextSettings& settings);
  // Length of a recognised tag at text[at] ('<'), 0 when it is not one; opens or closes it.
  size_t TryTag(std::string_view text, size_t at, const TextSettings& settings);
  // Sizes, advances and kerning; with `pictures`, each character's glyph too (measuring needs
  // none, so it rasterises nothing).
  void Shape(const TextSettings& settings, bool pictures);
  void BreakLines(const TextSettings& settings, bool wrap, float width);
  void MeasureLine(Line& line, const TextSettings& settings) const;
  // How many lines fit in `height` (all unless truncating), and their height in `total`.
  size_t ShownLines(const TextSettings& settings, float height, float& total) const;
  // One quad per visible glyph of `line`, from `pen` along `baseline`; how many were added.
  int AddLineQuads(const Line& line, float pen, float baseline, const TextSettings& settings,
                   UiMesh& mesh) const;

  std::vector<Char> chars_;
  std::vector<Line> lines_;
  std::vector<OpenTag> open_;
};

}  // namespace engine
