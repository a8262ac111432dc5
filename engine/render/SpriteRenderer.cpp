#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/render/DrawContext.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

namespace {

// A stretched tiled picture may ask for many tiles; past this the tiles are enlarged instead.
constexpr int kMaxTiles = 4096;

Vec2 Pixel(const Mat4& m, float x, float y) {
  return {m.at(0, 0) * x + m.at(0, 1) * y + m.at(0, 3),
          m.at(1, 0) * x + m.at(1, 1) * y + m.at(1, 3)};
}

Bounds WorldBox(const Mat4& localToWorld, const Rect& area) {
  const Vec3 corners[4] = {{area.xMin(), area.yMin(), 0},
                           {area.xMax(), area.yMin(), 0},
                           {area.xMax(), area.yMax(), 0},
                           {area.xMin(), area.yMax(), 0}};
  Vec3 lo = localToWorld.MultiplyPoint3x4(corners[0]);
  Vec3 hi = lo;
  for (int i = 1; i < 4; ++i) {
    const Vec3 p = localToWorld.MultiplyPoint3x4(corners[i]);
    lo = Vec3::Min(lo, p);
    hi = Vec3::Max(hi, p);
  }
  return Bounds::FromMinMax(lo, hi);
}

// The part of the texture a picture shows. Texture coordinates run from the top left; sprite
// rectangles from the bottom left.
struct TextureWindow {
  float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
};

TextureWindow WindowOf(const Sprite& sprite, const Texture& texture) {
  const Rect r = sprite.rect();
  const auto tw = static_cast<float>(texture.width());
  const auto th = static_cast<float>(texture.height());
  return {r.xMin() / tw, r.xMax() / tw, 1 - r.yMax() / th, 1 - r.yMin() / th};
}

// Local picture coordinates to pixels: the matrix, the flip signs, the colour and texture window
// every corner shares.
struct QuadMapping {
  Mat4 m;
  float sx = 1, sy = 1;
  Color32 c;
  TextureWindow uv;

  // Local (x0, y0)..(x1, y1) with texture coordinates (ua, va)..(ub, vb), bottom left first.
  void Add(DrawContext& context, float x0, float y0, float x1, float y1, float ua, float va,
           float ub, float vb) const {
    context.AddQuad(
        {Pixel(m, sx * x0, sy * y0), c, {ua, va}}, {Pixel(m, sx * x1, sy * y0), c, {ub, va}},
        {Pixel(m, sx * x1, sy * y1), c, {ub, vb}}, {Pixel(m, sx * x0, sy * y1), c, {ua, vb}});
  }
};

// The whole picture stretched over `area`, one quad: corners on whole texels, which the software
// renderer maps exactly (DrawContext cuts what is too large for it).
void SubmitStretched(DrawContext& context, const QuadMapping& q, const Rect& area) {
  const TextureWindow& w = q.uv;
  q.Add(context, area.xMin(), area.yMin(), area.xMax(), area.yMax(), w.u0, w.vBottom, w.u1, w.vTop);
}

int TileCount(float length, float step) {
  return std::max(1, static_cast<int>(std::ceil(length / step - 1e-4f)));
}

// Whole tiles of `tile` from the area's bottom-left corner; the last row and column are cut.
void SubmitTiled(DrawContext& context, const QuadMapping& q, const Rect& area, Vec2 tile) {
  const TextureWindow& w = q.uv;
  int nx = TileCount(area.width, tile.x);
  int ny = TileCount(area.height, tile.y);
  if (static_cast<int64_t>(nx) * ny > kMaxTiles) {
    const float grow = std::sqrt(static_cast<float>(nx) * static_cast<float>(ny) / kMaxTiles);
    tile = tile * grow;
    nx = TileCount(area.width, tile.x);
    ny = TileCount(area.height, tile.y);
  }
  for (int j = 0; j < ny; ++j) {
    const float y0 = area.yMin() + static_cast<float>(j) * tile.y;
    const float y1 = std::min(area.yMax(), y0 + tile.y);
    // Clamped: rounding may take a whole tile's fraction just past 1, and SDL refuses the whole
    // batch for one coordinate outside 0..1.
    const float va = w.vBottom + (w.vTop - w.vBottom) * Clamp01((y1 - y0) / tile.y);
    for (int i = 0; i < nx; ++i) {
      const float x0 = area.xMin() + static_cast<float>(i) * tile.x;
      const float x1 = std::min(area.xMax(), x0 + tile.x);
      const float ub = w.u0 + (w.u1 - w.u0) * Clamp01((x1 - x0) / tile.x);
      q.Add(context, x0, y0, x1, y1, w.u0, w.vBottom, ub, va);
    }
  }
}

}  // namespace

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  if (sprite_ && drawMode_ == SpriteDrawMode::Simple) size_ = sprite_->size();
}

void SpriteRenderer::SetPicture(const std::string& name) {
  SetSprite(name.empty() ? nullptr : SpriteLibrary::Of(engine()).Load(name));
}

Rect SpriteRenderer::UnflippedArea() const {
  if (!sprite_) return {};
  if (drawMode_ == SpriteDrawMode::Simple) return sprite_->localRect();
  const Vec2 pivot = sprite_->pivot();
  const float w = std::max(0.0f, size_.x);
  const float h = std::max(0.0f, size_.y);
  return {-pivot.x * w, -pivot.y * h, w, h};
}

Rect SpriteRenderer::DrawnArea() const {
  Rect area = UnflippedArea();
  if (flipX) area.x = -area.xMax();
  if (flipY) area.y = -area.yMax();
  return area;
}

Bounds SpriteRenderer::bounds() const {
  if (!sprite_) return Bounds(transform().position(), Vec3::Zero());
  return WorldBox(transform().localToWorldMatrix(), DrawnArea());
}

void SpriteRenderer::Submit(DrawContext& context) const {
  if (!sprite_) return;
  const Rect area = UnflippedArea();
  if (!(area.width > 0) || !(area.height > 0)) return;

  const Material* mat = material();
  const Color tint = mat ? color * mat->color : color;
  const Color32 c(tint);
  if (c.a == 0) return;

  const Mat4 localToWorld = transform().localToWorldMatrix();
  if (!context.IsVisible(WorldBox(localToWorld, DrawnArea()))) return;

  const bool overridden = mat && mat->mainTexture;
  const std::shared_ptr<Texture>& texture = overridden ? mat->mainTexture : sprite_->texture();
  if (!context.SetTexture(texture)) return;

  // Geometry is laid out unflipped; a flip mirrors the corners about the object's origin.
  QuadMapping q;
  q.m = context.worldToPixel() * localToWorld;
  q.sx = flipX ? -1.0f : 1.0f;
  q.sy = flipY ? -1.0f : 1.0f;
  q.c = c;
  q.uv = overridden ? TextureWindow{} : WindowOf(*sprite_, *texture);

  if (drawMode_ == SpriteDrawMode::Simple)
    SubmitStretched(context, q, area);
  else
    SubmitTiled(context, q, area, sprite_->size());
}

void SpriteRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("sprite", sprite_);
  v("drawMode", drawMode_);
  v("size", size_);
  v("color", color);
  v("flipX", flipX);
  v("flipY", flipY);
}

}  // namespace engine
