#include "engine/render/DrawContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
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

// SDL's software rasteriser takes each corner's texel as (int)(u × the texture's width), lowers
// the largest of a triangle's texels by one (its interpolation could otherwise reach one past the
// picture) and shows, at each pixel's centre, the texel it interpolates there, rounded down. Left
// alone, every triangle maps its picture one texel short (two texels across 880 pixels show only
// the first). So each corner is given the middle of its texel, and the corners holding the
// triangle's largest texel one more, which SDL takes back; on the copy's border column
// (GpuTextures::border) a read at the picture's far edge finds the edge texel, as a GPU clamps.
// `texels`: the picture's texels along this axis, border excluded.
void MapAxis(float& a, float& b, float& c, int texels) {
  float* u[3] = {&a, &b, &c};
  int s[3];
  for (int k = 0; k < 3; ++k) {
    const float texel = std::isfinite(*u[k]) ? *u[k] * static_cast<float>(texels) : 0.0f;
    s[k] = static_cast<int>(std::lround(std::clamp(texel, 0.0f, static_cast<float>(texels))));
  }
  const int hi = std::max({s[0], s[1], s[2]});
  const int lo = std::min({s[0], s[1], s[2]});
  const auto span = static_cast<float>(texels + 1);
  for (int k = 0; k < 3; ++k) {
    const float lift = hi > lo && s[k] == hi ? 1.5f : 0.5f;
    *u[k] = std::min(1.0f, (static_cast<float>(s[k]) + lift) / span);
  }
}

// An axis-aligned quad showing a whole rectangle of texels the right way round, as SDL's picture
// copy takes it: its texels, its pixels (corners truncated as the rasteriser truncates them, so
// it meets its neighbours without a seam) and its colour.
struct QuadCopy {
  SDL_Rect source;
  SDL_Rect target;
  Color32 color;
};

// Corners beyond this many pixels are left to the rasteriser, which cuts them up.
constexpr float kCopyReach = 1 << 24;

// SDL's copy steps through the source in 16.16 fixed point, rounded down: over `pixels` showing
// `texels` it drifts by up to pixels² / (texels × 65536) pixels. A quad is copied only when that
// stays under half a pixel (a 2-texel picture up to 256 pixels across, a 100-texel one to 1810).
bool CopyDriftsUnderHalfAPixel(int texels, int pixels) {
  return static_cast<double>(pixels) * pixels < 32768.0 * texels;
}

// A texture coordinate times `texels` when it names a texel's edge (within rounding), else -1.
int WholeTexel(float uv, int texels) {
  const float texel = uv * static_cast<float>(texels);
  const float whole = std::round(texel);
  if (!(std::fabs(texel - whole) <= 1e-3f) || whole < 0 || whole > static_cast<float>(texels))
    return -1;
  return static_cast<int>(whole);
}

// Triangles t[0..2] and t[3..5] of `v` as one picture copy, when they make such a quad lying
// wholly inside `inside` (SDL rounds the source of a clipped copy to whole texels).
std::optional<QuadCopy> CopyOf(const std::vector<DrawVertex>& v, const int* t, int texelsX,
                               int texelsY, const SDL_Rect& inside) {
  if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2] || t[3] == t[4] || t[4] == t[5] || t[3] == t[5])
    return std::nullopt;
  const auto inFirst = [&](int i) { return i == t[0] || i == t[1] || i == t[2]; };
  const auto inSecond = [&](int i) { return i == t[3] || i == t[4] || i == t[5]; };
  int shared[2], only[2], sharedCount = 0;
  only[0] = only[1] = -1;
  for (int k = 3; k < 6; ++k) {
    if (!inFirst(t[k]))
      only[1] = t[k];
    else if (sharedCount < 2)
      shared[sharedCount++] = t[k];
  }
  for (int k = 0; k < 3; ++k)
    if (!inSecond(t[k])) only[0] = t[k];
  if (sharedCount != 2 || only[0] < 0 || only[1] < 0) return std::nullopt;
  const DrawVertex* corners[4] = {
      &v[static_cast<size_t>(shared[0])], &v[static_cast<size_t>(shared[1])],
      &v[static_cast<size_t>(only[0])], &v[static_cast<size_t>(only[1])]};
  // The shared edge is a diagonal, and the other two corners close the rectangle.
  const Vec2 p = corners[0]->position, q = corners[1]->position;
  const Vec2 m = corners[2]->position, n = corners[3]->position;
  if (!(p.x != q.x && p.y != q.y)) return std::nullopt;
  const bool closes = (m.x == p.x && m.y == q.y && n.x == q.x && n.y == p.y) ||
                      (m.x == q.x && m.y == p.y && n.x == p.x && n.y == q.y);
  if (!closes) return std::nullopt;
  const float left = std::min(p.x, q.x), right = std::max(p.x, q.x);
  const float top = std::min(p.y, q.y), bottom = std::max(p.y, q.y);
  if (!(std::fabs(left) < kCopyReach && std::fabs(right) < kCopyReach &&
        std::fabs(top) < kCopyReach && std::fabs(bottom) < kCopyReach))
    return std::nullopt;
  // One colour, u along x only and v along y only.
  const DrawVertex* atLeft = p.x == left ? corners[0] : corners[1];
  const DrawVertex* atRight = p.x == left ? corners[1] : corners[0];
  const DrawVertex* atTop = p.y == top ? corners[0] : corners[1];
  const DrawVertex* atBottom = p.y == top ? corners[1] : corners[0];
  for (const DrawVertex* c : corners) {
    if (c->color != corners[0]->color) return std::nullopt;
    if (c->uv.x != (c->position.x == left ? atLeft : atRight)->uv.x) return std::nullopt;
    if (c->uv.y != (c->position.y == top ? atTop : atBottom)->uv.y) return std::nullopt;
  }
  const int u0 = WholeTexel(atLeft->uv.x, texelsX), u1 = WholeTexel(atRight->uv.x, texelsX);
  const int v0 = WholeTexel(atTop->uv.y, texelsY), v1 = WholeTexel(atBottom->uv.y, texelsY);
  if (u0 < 0 || u1 <= u0 || v0 < 0 || v1 <= v0) return std::nullopt;
  const int x0 = static_cast<int>(left), x1 = static_cast<int>(right);
  const int y0 = static_cast<int>(top), y1 = static_cast<int>(bottom);
  if (x0 < inside.x || y0 < inside.y || x1 > inside.x + inside.w || y1 > inside.y + inside.h)
    return std::nullopt;
  if (!CopyDriftsUnderHalfAPixel(u1 - u0, x1 - x0) || !CopyDriftsUnderHalfAPixel(v1 - v0, y1 - y0))
    return std::nullopt;
  return QuadCopy{{u0, v0, u1 - u0, v1 - v0}, {x0, y0, x1 - x0, y1 - y0}, corners[0]->color};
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
  currentWidth_ = currentHeight_ = texelsX_ = texelsY_ = 0;
  if (currentNative_ && SDL_QueryTexture(static_cast<SDL_Texture*>(currentNative_), nullptr,
                                         nullptr, &currentWidth_, &currentHeight_) == 0) {
    texelsX_ = currentWidth_ - textures_.border();
    texelsY_ = currentHeight_ - textures_.border();
  }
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

void DrawContext::SplitForSoftwareRaster(const std::vector<int>& indices) {
  SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
  splitVertices_.assign(vertices_.begin(), vertices_.end());
  splitIndices_.clear();
  for (size_t i = 0; i + 3 <= indices.size(); i += 3) {
    const DrawVertex& a = vertices_[static_cast<size_t>(indices[i])];
    const DrawVertex& b = vertices_[static_cast<size_t>(indices[i + 1])];
    const DrawVertex& c = vertices_[static_cast<size_t>(indices[i + 2])];
    const RasterExtent e = ExtentOf(a, b, c, currentWidth_, currentHeight_);
    // A corner at infinity or NaN has no piece SDL could take.
    int depth = IsFinite(e) ? 0 : kMaxSplitDepth + 1;
    while (depth <= kMaxSplitDepth && !FitsAfter(e, depth)) ++depth;
    if (depth == 0) {
      splitIndices_.insert(splitIndices_.end(), indices.begin() + static_cast<ptrdiff_t>(i),
                           indices.begin() + static_cast<ptrdiff_t>(i + 3));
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
    if (softwareRaster_)
      FlushSoftware();
    else
      Submit(vertices_, indices_);
  }
  vertices_.clear();
  indices_.clear();
}

void DrawContext::FlushSoftware() {
  auto* texture = static_cast<SDL_Texture*>(currentNative_);
  const bool copies = texture && textures_.border() > 0 && texelsX_ > 0 && texelsY_ > 0;
  SDL_Rect inside{0, 0, 0, 0};
  if (copies && SDL_RenderIsClipEnabled(renderer_))
    SDL_RenderGetClipRect(renderer_, &inside);
  else if (copies)
    SDL_GetRendererOutputSize(renderer_, &inside.w, &inside.h);
  runIndices_.clear();
  for (size_t i = 0; i + 3 <= indices_.size();) {
    const std::optional<QuadCopy> copy =
        copies && i + 6 <= indices_.size()
            ? CopyOf(vertices_, indices_.data() + i, texelsX_, texelsY_, inside)
            : std::nullopt;
    if (!copy) {
      runIndices_.insert(runIndices_.end(), indices_.begin() + static_cast<ptrdiff_t>(i),
                         indices_.begin() + static_cast<ptrdiff_t>(i + 3));
      i += 3;
      continue;
    }
    DrawRun();  // what came before goes under the copy
    SDL_SetTextureColorMod(texture, copy->color.r, copy->color.g, copy->color.b);
    SDL_SetTextureAlphaMod(texture, copy->color.a);
    const bool failed = SDL_RenderCopy(renderer_, texture, &copy->source, &copy->target) != 0;
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    if (failed)
      WarnOnce();
    else
      triangles_ += 2;
    i += 6;
  }
  DrawRun();
}

void DrawContext::DrawRun() {
  if (runIndices_.empty()) return;
  const std::vector<DrawVertex>* vertices = &vertices_;
  const std::vector<int>* indices = &runIndices_;
  bool fits = true;
  for (size_t i = 0; fits && i + 3 <= runIndices_.size(); i += 3) {
    fits = FitsSoftwareRaster(vertices_[static_cast<size_t>(runIndices_[i])],
                              vertices_[static_cast<size_t>(runIndices_[i + 1])],
                              vertices_[static_cast<size_t>(runIndices_[i + 2])], currentWidth_,
                              currentHeight_);
  }
  if (!fits) {
    SplitForSoftwareRaster(runIndices_);
    vertices = &splitVertices_;
    indices = &splitIndices_;
  }
  if (currentNative_ && textures_.border() > 0 && texelsX_ > 0 && texelsY_ > 0) {
    MapTexels(*vertices, *indices);
    vertices = &mappedVertices_;
    indices = &mappedIndices_;
  }
  Submit(*vertices, *indices);
  runIndices_.clear();
}

void DrawContext::MapTexels(const std::vector<DrawVertex>& vertices,
                            const std::vector<int>& indices) {
  mappedVertices_.clear();
  mappedIndices_.clear();
  // Each triangle gets corners of its own, as a corner may hold one triangle's largest texel and
  // not its neighbour's; and with no corner shared SDL never redraws two of them as a copy.
  for (size_t i = 0; i + 3 <= indices.size(); i += 3) {
    const int base = static_cast<int>(mappedVertices_.size());
    for (size_t k = 0; k < 3; ++k) {
      mappedVertices_.push_back(vertices[static_cast<size_t>(indices[i + k])]);
      mappedIndices_.push_back(base + static_cast<int>(k));
    }
    DrawVertex* t = mappedVertices_.data() + base;
    MapAxis(t[0].uv.x, t[1].uv.x, t[2].uv.x, texelsX_);
    MapAxis(t[0].uv.y, t[1].uv.y, t[2].uv.y, texelsY_);
  }
}

void DrawContext::Submit(const std::vector<DrawVertex>& vertices, const std::vector<int>& indices) {
  if (indices.empty()) return;
  const int failed = SDL_RenderGeometry(renderer_, static_cast<SDL_Texture*>(currentNative_),
                                        reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                                        static_cast<int>(vertices.size()), indices.data(),
                                        static_cast<int>(indices.size()));
  if (failed == 0)
    triangles_ += static_cast<int64_t>(indices.size() / 3);
  else
    WarnOnce();
}

void DrawContext::WarnOnce() {
  // Once: a fault here repeats every frame.
  if (warned_) return;
  warned_ = true;
  Log::Warning(std::string("drawing failed: ") + SDL_GetError());
}

}  // namespace engine
