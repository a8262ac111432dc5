#pragma once

#include <vector>

#include "engine/math/Vec3.h"
#include "engine/ui/MeshEffect.h"

namespace DIvade {

// Moves each triangle-stream vertex of its graphic by its own offset. When the vertex count no
// longer matches the offsets (a text changed length), the offsets are reset to n zeros and the
// mesh is left as built for that rebuild.
class Slant : public engine::MeshEffect {
 public:
  const std::vector<engine::Vec3>& VertexPosition() const { return m_vertexPosition; }
  void SetVertexPosition(std::vector<engine::Vec3> offsets);

  void ModifyMesh(engine::UiMesh& mesh) override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::vector<engine::Vec3> m_vertexPosition;
  std::vector<engine::UiVertex> stream_;  // reused between rebuilds
};

}  // namespace DIvade
