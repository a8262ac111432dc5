/*
 * Turns a label's fields into TextSettings and has the engine's TextLayout measure the text or
 * build its glyph quads. InputsChanged compares the fields with the copy kept in built_ and
 * refreshes that copy when they differ; PopulateMesh then lays the text out and records the font's
 * atlas generation. Because the generation is written only after layout, an atlas that changes
 * later makes the label count as changed again. Measuring, building and choosing the texture all
 * get the font through resolvedFont, which caches the lookup by name.
 */
#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace engine {

namespace {

TextSettings SettingsFor(const Text& t, Font* font, float pixelsPerUnit) {
  TextSettings s;
  s.font = font;
  s.fontSize = static_cast<float>(t.fontSize);
  s.fontStyle = t.fontStyle;
  s.alignment = t.alignment;
  s.richText = t.richText;
  s.horizontalOverflow = t.horizontalOverflow;
  s.verticalOverflow = t.verticalOverflow;
  s.lineSpacing = t.lineSpacing;
  s.color = Color32(t.color);
  s.pixelsPerUnit = pixelsPerUnit;
  return s;
}

}  // namespace

Text::Text() {
  color = Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1);
}

Font* Text::resolvedFont() {
  // resolved_ is needed because both names start out empty: without it the default font would
  // never be looked up. A null result is cached too, until the name changes.
  if (!resolved_ || resolvedName_ != font) {
    font_ = FontLibrary::Of(engine()).Get(font);
    resolvedName_ = font;
    resolved_ = true;
  }
  return font_.get();
}

const std::shared_ptr<Texture>& Text::mainTexture() {
  if (Font* f = resolvedFont()) return f->texture();
  return Graphic::mainTexture();
}

float Text::pixelsPerUnit() const {
  const Canvas* c = canvas();
  return c ? c->scaleFactor() : 1;
}

float Text::preferredWidth() {
  return TextLayout::Of(engine())
      .Measure(text, SettingsFor(*this, resolvedFont(), pixelsPerUnit()))
      .x;
}

float Text::preferredHeight() {
  // Wraps to the rectangle's current width even when horizontalOverflow is Overflow.
  return TextLayout::Of(engine()).MeasureHeight(
      text, SettingsFor(*this, resolvedFont(), pixelsPerUnit()), rectTransform().rect().width);
}

bool Text::SameAsBuilt() const {
  const Inputs& b = built_;
  // Reads font_ as it stands, so InputsChanged calls resolvedFont first. With no font there is no
  // generation to compare.
  return b.text == text && b.font == font && b.fontSize == fontSize && b.fontStyle == fontStyle &&
         b.alignment == alignment && b.richText == richText &&
         b.horizontalOverflow == horizontalOverflow && b.verticalOverflow == verticalOverflow &&
         b.lineSpacing == lineSpacing && b.fontObject == font_.get() &&
         (!font_ || b.atlasGeneration == font_->atlasGeneration());
}

bool Text::InputsChanged() {
  resolvedFont();
  if (SameAsBuilt()) return false;
  built_.text = text;  // reuses its memory once long enough
  built_.font = font;
  built_.fontSize = fontSize;
  built_.fontStyle = fontStyle;
  built_.alignment = alignment;
  built_.richText = richText;
  built_.horizontalOverflow = horizontalOverflow;
  built_.verticalOverflow = verticalOverflow;
  built_.lineSpacing = lineSpacing;
  built_.fontObject = font_.get();
  return true;
}

void Text::PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelsPerUnit) {
  Font* f = resolvedFont();
  glyphs_ = TextLayout::Of(engine()).Build(text, SettingsFor(*this, f, pixelsPerUnit), rect, mesh);
  // Laying out may have grown the atlas; the mesh is built against its size now.
  built_.atlasGeneration = f ? f->atlasGeneration() : 0;
}

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("text", text);
  v("font", font);
  v("fontSize", fontSize);
  v("fontStyle", fontStyle);
  v("alignment", alignment);
  v("richText", richText);
  v("horizontalOverflow", horizontalOverflow);
  v("verticalOverflow", verticalOverflow);
  v("lineSpacing", lineSpacing);
}

}  // namespace engine
