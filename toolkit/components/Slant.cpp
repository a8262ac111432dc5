/*
 * Adds stored offsets to the vertices of a UI mesh each time it is rebuilt, and requests a rebuild
 * when different offsets are set.
 */
#include "toolkit/components/Slant.h"

namespace DIvade {

void Slant::SetVertexPosition(std::vector<engine::Vec3> offsets) {
  if (offsets == m_vertexPosition) return;
  m_vertexPosition = std::move(offsets);
  if (graphic()) SetGraphicDirty();
}

void Slant::ModifyMesh(engine::UiMesh& mesh) {
  mesh.GetTriangleStream(stream_);
  const size_t n = stream_.size();
  if (isActiveAndEnabled() && n > 0 && n == m_vertexPosition.size()) {
    for (size_t i = 0; i < n; ++i) {
      stream_[i].position.x += m_vertexPosition[i].x;
      stream_[i].position.y += m_vertexPosition[i].y;
      stream_[i].position.z += m_vertexPosition[i].z;
    }
    mesh.Clear();
    mesh.SetTriangleStream(stream_);
  } else {
    // Also taken while the component is inactive: the stored offsets are then lost. With 6 offsets
    // and 12 vertices, the next rebuild finds 12 zeros.
    m_vertexPosition.assign(n, engine::Vec3{0, 0, 0});
  }
}

void Slant::Fields(engine::FieldVisitor& v) {
  v("m_vertexPosition", m_vertexPosition);
}

}  // namespace DIvade
