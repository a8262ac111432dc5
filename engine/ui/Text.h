#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextTypes.h"

namespace engine {

// A text label on a canvas: one quad per glyph, from the font's atlas texture, laid out in the
// rectangle (line breaks, word wrap, the nine alignments, and with richText the tags <b>, <i>,
// <color=#RRGGBB[AA]> and <size=N>; see TextLayout). Assign the fields and the label is rebuilt
// before it is next drawn:
//
//   auto& label = object.AddComponent<Text>();
//   label.text = "Score: <color=#FFCC00>3</color>";
//   label.fontSize = 48;                        // canvas units
//   label.alignment = TextAnchor::MiddleCenter;
//
// `font` names a file in the font folder (FontLibrary); empty means the default font. Glyphs are
// rasterised at fontSize × the canvas's scale factor, so text is crisp at any window size.
class Text final : public Graphic {
 public:
  Text();

  std::string text;
  std::string font;
  int32_t fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;

  // Glyph quads in the last build, before mesh effects (tags and spaces draw none).
  int glyphCount() const { return glyphs_; }
  // The size the text takes without wrapping, and its height wrapped to the rectangle's width.
  float preferredWidth();
  float preferredHeight();
  // The font in use (the default one when `font` names no file), or null.
  Font* resolvedFont();

  const std::shared_ptr<Texture>& mainTexture() override;
  void Fields(FieldVisitor& v) override;

 protected:
  void PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelsPerUnit) override;
  bool InputsChanged() override;

 private:
  struct Inputs {
    std::string text;
    std::string font;
    int32_t fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    uint32_t atlasGeneration = 0;
    const Font* fontObject = nullptr;
  };

  bool SameAsBuilt() const;
  float pixelsPerUnit() const;

  std::shared_ptr<Font> font_;
  std::string resolvedName_;
  bool resolved_ = false;
  Inputs built_;
  int glyphs_ = 0;
};

}  // namespace engine
