#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Mat4.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/ViewVolume.h"

struct SDL_Renderer;

namespace engine {

class Camera;
class GpuTextures;
class Texture;

// Collects the triangles of one camera's pass (or of a screen overlay) and hands them to SDL in
// runs of one texture. Renderers receive it in Submit: they test their bounds, pick a texture and
// add quads in output pixels. The buffers are kept between frames, so a steady scene draws
// without allocating.
class DrawContext {
 public:
  DrawContext(SDL_Renderer* renderer, GpuTextures& textures);
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  // Set for each camera pass: world to output pixels (x right, y down; z keeps the depth).
  void BeginView(const Camera& camera, const Mat4& worldToPixel, float pixelsPerUnit,
                 const ViewVolume& volume);
  const Camera* camera() const { return camera_; }
  const Mat4& worldToPixel() const { return worldToPixel_; }
  // Output pixels per world unit.
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  bool IsVisible(const Bounds& worldBounds) const { return volume_.Intersects(worldBounds); }
  Vec2 WorldToPixel(Vec3 world) const;

  // The texture for the quads that follow (null: plain colour). False when it cannot be used
  // on this renderer; the caller then adds nothing.
  bool SetTexture(const std::shared_ptr<Texture>& texture);
  // Four corners in order around the quad; drawn as two triangles (0, 1, 2) and (0, 2, 3).
  void AddQuad(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const DrawVertex& d);
  // Any triangles: each index names a vertex of `vertices`.
  void AddTriangles(std::span<const DrawVertex> vertices, std::span<const int> indices);
  // Sends what is collected to the renderer.
  void Flush();

  // Triangles SDL took since the count was last reset (for tests and benchmarks). A triangle
  // split for the software renderer counts once per piece.
  int64_t triangleCount() const { return triangles_; }
  void ResetTriangleCount() { triangles_ = 0; }

  // Whether SDL's software rasteriser can take the triangle (a, b, c) in output pixels, textured
  // from a picture of textureWidth × textureHeight texels (0 × 0: plain colour), without its
  // 32-bit arithmetic wrapping.
  static bool FitsSoftwareRaster(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c,
                                 int textureWidth, int textureHeight);

 private:
  // SDL's software renderer: draws what is collected, axis-aligned quads that show a whole
  // rectangle of texels the right way round through SDL's picture copy (which samples as a GPU
  // does, blending too), the rest as triangles mapped for its rasteriser (MapTexels).
  void FlushSoftware();
  // Draws the triangles of runIndices_ and empties it.
  void DrawRun();
  // Fills splitVertices_ and splitIndices_ with the triangles `indices` names, each triangle too
  // large for the software rasteriser cut into pieces it can take, and pieces outside the output
  // left out.
  void SplitForSoftwareRaster(const std::vector<int>& indices);
  // Cuts (a, b, c) `depth` times into four halves and adds the pieces inside the output.
  void AddSplitTriangle(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, int depth);
  // Fills mappedVertices_ and mappedIndices_ with the triangles `indices` names, each with its own
  // corners, their texture coordinates set for SDL's software rasteriser.
  void MapTexels(const std::vector<DrawVertex>& vertices, const std::vector<int>& indices);
  void Submit(const std::vector<DrawVertex>& vertices, const std::vector<int>& indices);
  void WarnOnce();

  SDL_Renderer* renderer_;
  GpuTextures& textures_;
  const Camera* camera_ = nullptr;
  Mat4 worldToPixel_ = Mat4::Identity();
  float pixelsPerUnit_ = 1;
  ViewVolume volume_;
  bool hasTexture_ = false;
  const Texture* current_ = nullptr;
  uint32_t currentVersion_ = 0;
  void* currentNative_ = nullptr;  // the SDL_Texture of current_
  bool currentUsable_ = true;
  int currentWidth_ = 0;  // texels of the current texture's copy; 0 for plain colour
  int currentHeight_ = 0;
  int texelsX_ = 0;  // the same without the software renderer's border (GpuTextures::border)
  int texelsY_ = 0;
  bool softwareRaster_ = false;  // SDL's software renderer, which needs large triangles split
  int outputWidth_ = 0;          // pixels, read when splitting
  int outputHeight_ = 0;
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
  std::vector<DrawVertex> splitVertices_;
  std::vector<int> splitIndices_;
  std::vector<int> runIndices_;
  std::vector<DrawVertex> mappedVertices_;
  std::vector<int> mappedIndices_;
  int64_t triangles_ = 0;
  bool warned_ = false;
  bool warnedDropped_ = false;
};

}  // namespace engine
