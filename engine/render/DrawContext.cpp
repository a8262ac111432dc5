#include "engine/render/DrawContext.h"

#include <SDL.h>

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

DrawContext::DrawContext(SDL_Renderer* renderer, GpuTextures& textures)
    : renderer_(renderer), textures_(textures) {}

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

void DrawContext::Flush() {
  if (!indices_.empty() && currentUsable_) {
    const int failed = SDL_RenderGeometry(renderer_, static_cast<SDL_Texture*>(currentNative_),
                                          reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                                          static_cast<int>(vertices_.size()), indices_.data(),
                                          static_cast<int>(indices_.size()));
    if (failed == 0) {
      triangles_ += static_cast<int64_t>(indices_.size() / 3);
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
