#pragma once

#include <span>
#include <vector>

#include "engine/ui/UiVertex.h"

namespace engine {

// The mesh a UI graphic builds before it draws: a vertex list and triangles that index into it.
// Mesh effects (MeshEffect::ModifyMesh) read and replace it in either of two forms:
//   - the vertex list: vertexCount(), GetVertex(i), SetVertex(i, v);
//   - the triangle stream: three vertices per triangle, corners shared by two triangles repeated
//     (GetTriangleStream, then SetTriangleStream with the changed list).
// Clear() keeps the memory, so a rebuild of the same size does not allocate.
class UiMesh {
 public:
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

  // Out-of-range indices are ignored (GetVertex gives a default vertex).
  UiVertex GetVertex(int index) const;
  void SetVertex(int index, const UiVertex& vertex);

  void AddVertex(const UiVertex& vertex) { vertices_.push_back(vertex); }
  // Indices into the vertex list; a triangle naming a missing vertex is dropped.
  void AddTriangle(int a, int b, int c);
  // Four corners in order around the quad: two triangles (0, 1, 2) and (2, 3, 0).
  void AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d);
  void Clear();

  // Writes the triangles into `out` (replacing its contents), three vertices each.
  void GetTriangleStream(std::vector<UiVertex>& out) const;
  // Replaces the mesh with `stream`, read as three vertices a triangle (a trailing one or two
  // are dropped). `stream` must not be this mesh's own vertex list.
  void SetTriangleStream(std::span<const UiVertex> stream);

 private:
  std::vector<UiVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
