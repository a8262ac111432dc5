/*
 * Keeps one rule for its two lists: an index always names an existing vertex. AddTriangle checks
 * it on entry, and the vertex list shrinks only where the indices are reset with it, so readers
 * can follow indices unchecked.
 */
#include "engine/ui/UiMesh.h"

namespace engine {

UiVertex UiMesh::GetVertex(int index) const {
  if (index < 0 || index >= vertexCount()) return {};
  return vertices_[static_cast<size_t>(index)];
}

void UiMesh::SetVertex(int index, const UiVertex& vertex) {
  if (index < 0 || index >= vertexCount()) return;
  vertices_[static_cast<size_t>(index)] = vertex;
}

void UiMesh::AddTriangle(int a, int b, int c) {
  const int n = vertexCount();
  if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return;
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void UiMesh::AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d) {
  // Taken before the corners are added: with 4 vertices present, the triangles are (4, 5, 6) and
  // (6, 7, 4).
  const int first = vertexCount();
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
  vertices_.push_back(d);
  AddTriangle(first, first + 1, first + 2);
  AddTriangle(first + 2, first + 3, first);
}

void UiMesh::Clear() {
  vertices_.clear();
  indices_.clear();
}

void UiMesh::GetTriangleStream(std::vector<UiVertex>& out) const {
  out.clear();
  out.reserve(indices_.size());
  for (int index : indices_) out.push_back(vertices_[static_cast<size_t>(index)]);
}

void UiMesh::SetTriangleStream(std::span<const UiVertex> stream) {
  Clear();
  // Eight vertices give 8 - 2 = 6, two whole triangles. Each corner then has its own vertex, so
  // the indices simply count up.
  const size_t count = stream.size() - stream.size() % 3;
  vertices_.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(count));
  indices_.resize(count);
  for (size_t i = 0; i < count; ++i) indices_[i] = static_cast<int>(i);
}

}  // namespace engine
