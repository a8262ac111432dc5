#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType : int32_t {
  Simple,  // the picture stretched over the rectangle
  Filled,  // only fillAmount of it, from fillOrigin along fillMethod (bars)
  Sliced,  // corners kept at sliceBorder, edges and middle stretched (rounded buttons)
};
enum class FillMethod : int32_t { Horizontal, Vertical };

// A picture on a canvas: a sprite stretched over the rectangle, tinted by `color`; with no sprite,
// a plain rectangle of `color`. Filled images show a part of the picture (cut, not squeezed),
// for health and ammunition bars:
//
//   auto& bar = object.AddComponent<Image>();
//   bar.type = ImageType::Filled;  // Horizontal from the left by default
//   bar.fillAmount = 0.25f;        // the left quarter
//
// Sliced images keep a border of `sliceBorder` sprite pixels on each side unstretched, drawn
// `sliceBorder` rectangle units wide (less where the rectangle is too small for two borders):
// one rounded picture then fits any button's size without squashed corners.
class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 the top.
  int32_t fillOrigin = 0;
  float fillAmount = 1;   // 0..1; values outside are clamped when drawn
  float sliceBorder = 0;  // sprite pixels; Sliced only

  const std::shared_ptr<Texture>& mainTexture() override;
  void Fields(FieldVisitor& v) override;

 protected:
  void PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelsPerUnit) override;
  bool InputsChanged() override;

 private:
  void AddSlicedQuads(UiMesh& mesh, const Rect& rect, const Rect& uv, Color32 colour) const;

  std::shared_ptr<Sprite> builtSprite_;
  ImageType builtType_ = ImageType::Simple;
  FillMethod builtMethod_ = FillMethod::Horizontal;
  int32_t builtOrigin_ = 0;
  float builtAmount_ = 1;
  float builtBorder_ = 0;
};

// Adds a quad over `area` with texture coordinates `uv` (0..1 from the texture's top left:
// x, y its top-left corner) and one colour. Shared by the picture graphics.
void AddUiQuad(UiMesh& mesh, const Rect& area, const Rect& uv, Color32 color);

}  // namespace engine
