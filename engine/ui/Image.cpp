/*
 * Builds the quads of a picture. PopulateMesh turns the sprite's rectangle into texture
 * coordinates, then draws it whole, cuts area and coordinates by the same share, or hands both to
 * AddSlicedQuads; every quad is emitted through AddUiQuad. InputsChanged compares the public
 * fields with the copies kept at the last change, because they are plain members that can be
 * written without any notice.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/math/MathUtil.h"

namespace engine {

void AddUiQuad(UiMesh& mesh, const Rect& area, const Rect& uv, Color32 color) {
  const float u0 = uv.x, u1 = uv.x + uv.width;
  const float vTop = uv.y, vBottom = uv.y + uv.height;
  // Rectangles have y up while uv rows run down from the texture's top, so the corners at yMin
  // take vBottom and those at yMax take vTop; swapping them would flip the picture.
  mesh.AddQuad({{area.xMin(), area.yMin(), 0}, color, {u0, vBottom}},
               {{area.xMin(), area.yMax(), 0}, color, {u0, vTop}},
               {{area.xMax(), area.yMax(), 0}, color, {u1, vTop}},
               {{area.xMax(), area.yMin(), 0}, color, {u1, vBottom}});
}

const std::shared_ptr<Texture>& Image::mainTexture() {
  if (sprite) return sprite->texture();
  return Graphic::mainTexture();
}

bool Image::InputsChanged() {
  // The sprite is compared as a pointer: another sprite counts as a change, an edit within the
  // same one does not.
  if (sprite == builtSprite_ && type == builtType_ && fillMethod == builtMethod_ &&
      fillOrigin == builtOrigin_ && fillAmount == builtAmount_ && sliceBorder == builtBorder_)
    return false;
  builtBorder_ = sliceBorder;
  builtSprite_ = sprite;
  builtType_ = type;
  builtMethod_ = fillMethod;
  builtOrigin_ = fillOrigin;
  builtAmount_ = fillAmount;
  return true;
}

void Image::PopulateMesh(UiMesh& mesh, const Rect& rect, float) {
  // The sprite's part of its texture, as 0..1 from the texture's top left.
  Rect uv{0, 0, 1, 1};
  if (sprite && sprite->texture()) {
    const Rect r = sprite->rect();
    const auto w = static_cast<float>(sprite->texture()->width());
    const auto h = static_cast<float>(sprite->texture()->height());
    // Sprite rectangles count from the texture's bottom, hence the flip: r.y 0 and height 64 in a
    // texture 256 high give y = 1 - 64 / 256 = 0.75, the lowest quarter.
    uv = {r.x / w, 1 - (r.y + r.height) / h, r.width / w, r.height / h};
  }
  if (type == ImageType::Sliced && sprite && sprite->texture() && sliceBorder > 0) {
    AddSlicedQuads(mesh, rect, uv, Color32(color));
    return;
  }
  Rect area = rect;
  if (type == ImageType::Filled) {
    const float amount = Clamp01(fillAmount);
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
      // A width of 200 at amount 0.25 loses 150 and keeps 50, while uv loses the same three
      // quarters, so the picture keeps its scale. Origin 1 then moves both by what was cut, which
      // leaves the right end in place.
      const float cut = area.width * (1 - amount);
      const float uvCut = uv.width * (1 - amount);
      area.width -= cut;
      uv.width -= uvCut;
      if (fillOrigin == 1) {
        area.x += cut;
        uv.x += uvCut;
      }
    } else {
      const float cut = area.height * (1 - amount);
      const float uvCut = uv.height * (1 - amount);
      area.height -= cut;
      uv.height -= uvCut;
      if (fillOrigin == 1)
        area.y += cut;  // keeps the top: the texture's top rows stay
      else
        uv.y += uvCut;  // keeps the bottom: the texture's bottom rows stay
    }
  }
  AddUiQuad(mesh, area, uv, Color32(color));
}

void Image::AddSlicedQuads(UiMesh& mesh, const Rect& rect, const Rect& uv, Color32 colour) const {
  // The border in rectangle units, shrunk evenly when two would not fit across the rectangle.
  const float fit = std::min(rect.width, rect.height) / 2;
  const float border = std::min(sliceBorder, fit);
  // The uv border comes from the full sliceBorder even when `border` was shrunk, so a small
  // rectangle shows whole corners drawn smaller. A border of 20 on a sprite 100 wide that spans
  // 0.5 of the texture gives 0.1.
  const float uBorder = uv.width * sliceBorder / sprite->rect().width;
  const float vBorder = uv.height * sliceBorder / sprite->rect().height;
  // Three columns and three rows; uv rows run from the texture's top, rect rows from the bottom.
  const float xs[4] = {rect.xMin(), rect.xMin() + border, rect.xMax() - border, rect.xMax()};
  const float ys[4] = {rect.yMin(), rect.yMin() + border, rect.yMax() - border, rect.yMax()};
  const float us[4] = {uv.x, uv.x + uBorder, uv.x + uv.width - uBorder, uv.x + uv.width};
  const float vs[4] = {uv.y + uv.height, uv.y + uv.height - vBorder, uv.y + vBorder, uv.y};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const Rect area{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      // The middle vanishes where two borders meet: a rectangle 30 wide with sliceBorder 20 gets
      // borders of 15 and no middle column.
      if (area.width <= 0 || area.height <= 0) continue;
      const Rect part{us[column], vs[row + 1], us[column + 1] - us[column], vs[row] - vs[row + 1]};
      AddUiQuad(mesh, area, part, colour);
    }
  }
}

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("sprite", sprite);
  v("type", type);
  v("fillMethod", fillMethod);
  v("fillOrigin", fillOrigin);
  v("fillAmount", fillAmount);
  v("sliceBorder", sliceBorder);
}

}  // namespace engine
