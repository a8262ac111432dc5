#include "engine/render/DrawContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/GpuTextures.h"
#include "engine/render/Texture.h"

namespace engine {

static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(DrawVertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(DrawVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, uv) == offsetof(SDL_Vertex, tex_coord));

namespace {

// SDL 2's software rasteriser (SDL_triangle.c) works in 32-bit integers on half-pixel
// coordinates: twice a triangle's area, and the edge functions it steps across the triangle's
// box, in half pixels squared; and that area multiplied by a texel coordinate. Past 2^31 the
// product wraps, the texel lookups land outside the picture, and SDL draws garbage or reads
// memory that is not the picture's (a 960-texel title 1760 pixels across at 2160 × 3840 does).
constexpr double kRasterLimit = 2147483647.0;
// Each cut halves a triangle's box both ways. Twelve take a triangle across the largest picture
// textured from the largest texture under the limit.
constexpr int kMaxSplitDepth = 12;

struct RasterExtent {
  float minX, minY, maxX, maxY;  // the triangle's box, output pixels
  double texel;                  // the largest texel coordinate at its corners, and one more
};

RasterExtent ExtentOf(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c,
                      int textureWidth, int textureHeight) {
  RasterExtent e{std::min({a.position.x, b.position.x, c.position.x}),
                 std::min({a.position.y, b.position.y, c.position.y}),
                 std::max({a.position.x, b.position.x, c.position.x}),
                 std::max({a.position.y, b.position.y, c.position.y}), 1.0};
  if (textureWidth > 0 || textureHeight > 0) {
    for (const DrawVertex* v : {&a, &b, &c}) {
      e.texel = std::max({e.texel, std::fabs(static_cast<double>(v->uv.x)) * textureWidth + 1,
                          std::fabs(static_cast<double>(v->uv.y)) * textureHeight + 1});
    }
  }
  return e;
}

bool IsFinite(const RasterExtent& e) {
  return std::isfinite(e.minX) && std::isfinite(e.minY) && std::isfinite(e.maxX) &&
         std::isfinite(e.maxY) && std::isfinite(e.texel);
}

// Whether the pieces of a triangle with extent `e`, cut `depth` times, fit the rasteriser. A
// piece's box is the triangle's halved `depth` times; a pixel more on each side covers SDL's
// rounding of the corners toward zero.
bool FitsAfter(const RasterExtent& e, int depth) {
  const double scale = std::ldexp(1.0, -depth);
  const double width = 2 * ((static_cast<double>(e.maxX) - e.minX) * scale + 2);
  const double height = 2 * ((static_cast<double>(e.maxY) - e.minY) * scale + 2);
  return width * height * e.texel <= kRasterLimit;
}

DrawVertex Midpoint(const DrawVertex& a, const DrawVertex& b) {
  const auto mix = [](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>((static_cast<int>(x) + static_cast<int>(y) + 1) / 2);
  };
  return {(a.position + b.position) * 0.5f,
          Color32(mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                  mix(a.color.a, b.color.a)),
          (a.uv + b.uv) * 0.5f};
}

}  // namespace

DrawContext::DrawContext(SDL_Renderer* renderer, GpuTextures& textures)
    : renderer_(renderer), textures_(textures) {
  SDL_RendererInfo info;
  softwareRaster_ =
      renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

bool DrawContext::FitsSoftwareRaster(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c,
                                     int textureWidth, int textureHeight) {
  const RasterExtent e = ExtentOf(a, b, c, textureWidth, textureHeight);
  return IsFinite(e) && FitsAfter(e, 0);
}

void DrawContext::BeginView(const Camera& camera, const Mat4& worldToPixel, float pixelsPerUnit,
                            const ViewVolume& volume) {
  Flush();
  camera_ = &camera;
  worldToPixel_ = worldToPixel;
  pixelsPerUnit_ = pixelsPerUnit;
  volume_ = volume;
  hasTexture_ = false;
}

Vec2 DrawContext::WorldToPixel(Vec3 world) const {
  const Mat4& m = worldToPixel_;
  return {m.at(0, 0) * world.x + m.at(0, 1) * world.y + m.at(0, 2) * world.z + m.at(0, 3),
          m.at(1, 0) * world.x + m.at(1, 1) * world.y + m.at(1, 2) * world.z + m.at(1, 3)};
}

bool DrawContext::SetTexture(const std::shared_ptr<Texture>& texture) {
  // The same texture changed in place since it was bound (new glyphs, a video frame) is bound
  // again, so its pixels are uploaded before the triangles that need them.
  const uint32_t version = texture ? texture->version() : 0;
  if (hasTexture_ && texture.get() == current_ && version == currentVersion_) return currentUsable_;
  Flush();
  hasTexture_ = true;
  current_ = texture.get();
  currentVersion_ = version;
  currentNative_ = texture ? textures_.Get(texture) : nullptr;
  currentUsable_ = !texture || currentNative_ != nullptr;
  currentWidth_ = texture ? texture->width() : 0;
  currentHeight_ = texture ? texture->height() : 0;
  return currentUsable_;
}

void DrawContext::AddQuad(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c,
                          const DrawVertex& d) {
  const int base = static_cast<int>(vertices_.size());
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
  vertices_.push_back(d);
  const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices_.insert(indices_.end(), quad, quad + 6);
}

void DrawContext::AddTriangles(std::span<const DrawVertex> vertices, std::span<const int> indices) {
  const int base = static_cast<int>(vertices_.size());
  const int count = static_cast<int>(vertices.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  // SDL refuses a whole batch for one texture coordinate outside 0..1.
  for (auto it = vertices_.begin() + base; it != vertices_.end(); ++it)
    it->uv = {Clamp01(it->uv.x), Clamp01(it->uv.y)};
  // A triangle naming a vertex that is not there is left out; a trailing partial one too.
  for (size_t i = 0; i + 3 <= indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    const int triangle[3] = {base + a, base + b, base + c};
    indices_.insert(indices_.end(), triangle, triangle + 3);
  }
}

void DrawContext::SplitForSoftwareRaster() {
  SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
  splitVertices_.assign(vertices_.begin(), vertices_.end());
  splitIndices_.clear();
  for (size_t i = 0; i + 3 <= indices_.size(); i += 3) {
    const DrawVertex& a = vertices_[static_cast<size_t>(indices_[i])];
    const DrawVertex& b = vertices_[static_cast<size_t>(indices_[i + 1])];
    const DrawVertex& c = vertices_[static_cast<size_t>(indices_[i + 2])];
    const RasterExtent e = ExtentOf(a, b, c, currentWidth_, currentHeight_);
    // A corner at infinity or NaN has no piece SDL could take.
    int depth = IsFinite(e) ? 0 : kMaxSplitDepth + 1;
    while (depth <= kMaxSplitDepth && !FitsAfter(e, depth)) ++depth;
    if (depth == 0) {
      splitIndices_.insert(splitIndices_.end(), indices_.begin() + static_cast<ptrdiff_t>(i),
                           indices_.begin() + static_cast<ptrdiff_t>(i + 3));
    } else if (depth <= kMaxSplitDepth) {
      // Every triangle cut to the depth its whole box needs, so the two halves of a quad share
      // the points along their common edge and no seam opens between them.
      AddSplitTriangle(a, b, c, depth);
    } else if (!warnedDropped_) {
      warnedDropped_ = true;
      Log::Warning("a triangle too large for the software renderer was left out");
    }
  }
}

void DrawContext::AddSplitTriangle(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c,
                                   int depth) {
  struct Piece {
    DrawVertex a, b, c;
    int cuts;
  };
  // Depth first: each cut takes one piece off and puts four on.
  Piece pending[3 * kMaxSplitDepth + 1];
  int count = 0;
  pending[count++] = {a, b, c, 0};
  const auto width = static_cast<float>(outputWidth_);
  const auto height = static_cast<float>(outputHeight_);
  while (count > 0) {
    const Piece p = pending[--count];
    const float minX = std::min({p.a.position.x, p.b.position.x, p.c.position.x});
    const float maxX = std::max({p.a.position.x, p.b.position.x, p.c.position.x});
    const float minY = std::min({p.a.position.y, p.b.position.y, p.c.position.y});
    const float maxY = std::max({p.a.position.y, p.b.position.y, p.c.position.y});
    if (maxX < 0 || maxY < 0 || minX > width || minY > height) continue;  // draws nothing
    if (p.cuts == depth) {
      const int base = static_cast<int>(splitVertices_.size());
      splitVertices_.push_back(p.a);
      splitVertices_.push_back(p.b);
      splitVertices_.push_back(p.c);
      const int triangle[3] = {base, base + 1, base + 2};
      splitIndices_.insert(splitIndices_.end(), triangle, triangle + 3);
      continue;
    }
    const DrawVertex ab = Midpoint(p.a, p.b);
    const DrawVertex bc = Midpoint(p.b, p.c);
    const DrawVertex ca = Midpoint(p.c, p.a);
    const int cuts = p.cuts + 1;
    pending[count++] = {p.a, ab, ca, cuts};
    pending[count++] = {ab, p.b, bc, cuts};
    pending[count++] = {ca, bc, p.c, cuts};
    pending[count++] = {ab, bc, ca, cuts};
  }
}

void DrawContext::Flush() {
  if (!indices_.empty() && currentUsable_) {
    const std::vector<DrawVertex>* vertices = &vertices_;
    const std::vector<int>* indices = &indices_;
    if (softwareRaster_) {
      bool fits = true;
      for (size_t i = 0; fits && i + 3 <= indices_.size(); i += 3) {
        fits = FitsSoftwareRaster(vertices_[static_cast<size_t>(indices_[i])],
                                  vertices_[static_cast<size_t>(indices_[i + 1])],
                                  vertices_[static_cast<size_t>(indices_[i + 2])], currentWidth_,
                                  currentHeight_);
      }
      if (!fits) {
        SplitForSoftwareRaster();
        vertices = &splitVertices_;
        indices = &splitIndices_;
      }
    }
    const int failed =
        indices->empty() ? 0
                         : SDL_RenderGeometry(renderer_, static_cast<SDL_Texture*>(currentNative_),
                                              reinterpret_cast<const SDL_Vertex*>(vertices->data()),
                                              static_cast<int>(vertices->size()), indices->data(),
                                              static_cast<int>(indices->size()));
    if (failed == 0) {
      triangles_ += static_cast<int64_t>(indices->size() / 3);
    } else if (!warned_) {
      // Once: a fault here repeats every frame.
      warned_ = true;
      Log::Warning(std::string("drawing failed: ") + SDL_GetError());
    }
  }
  vertices_.clear();
  indices_.clear();
}

}  // namespace engine
