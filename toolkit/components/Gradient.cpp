/*
 * Recolours a mesh vertex by vertex according to position on one axis. ModifyMesh measures the
 * axis range over the triangle stream, then writes an interpolated colour to each mesh vertex,
 * replacing the colour it had. SetColors only stores the colours and requests a rebuild.
 */
#include "toolkit/components/Gradient.h"

#include <algorithm>
#include <cmath>

#include "toolkit/components/UiColorFields.h"

namespace DIvade {

namespace {

uint8_t Channel(uint8_t from, uint8_t to, float t) {
  // The difference is a signed int, so falling channels work: from 200 to 100 at t = 0.25 gives
  // 175.
  return static_cast<uint8_t>(std::trunc(from + (to - from) * t));
}

}  // namespace

void Gradient::SetColors(engine::Color32 start, engine::Color32 end) {
  StartColor = start;
  EndColor = end;
  if (graphic()) SetGraphicDirty();
}

void Gradient::ModifyMesh(engine::UiMesh& mesh) {
  if (!isActiveAndEnabled() || mesh.vertexCount() < 1) return;
  // Fields casts whatever integer it visits to Type, so a value outside the enum leaves the mesh
  // unchanged.
  if (GradientType != Type::Vertical && GradientType != Type::Horizontal) return;
  const bool vertical = GradientType == Type::Vertical;
  auto coordinate = [vertical](const engine::UiVertex& v) {
    return vertical ? v.position.y : v.position.x;
  };

  mesh.GetTriangleStream(stream_);
  if (stream_.empty()) return;
  float lo = coordinate(stream_[0]);
  float hi = lo;
  for (size_t i = stream_.size() - 1; i >= 1; --i) {
    const float c = coordinate(stream_[i]);
    if (c > hi)
      hi = c;
    else if (c < lo)
      lo = c;
  }
  // A flat axis (hi = lo) would divide by zero: every vertex is then at the low end.
  const float scale = hi > lo ? 1.0f / (hi - lo) : 0.0f;
  for (int i = 0; i < mesh.vertexCount(); ++i) {
    engine::UiVertex v = mesh.GetVertex(i);
    // With lo = 0, hi = 200 and Offset = 0.25, a vertex at 100 gets t = 0.25. The clamp keeps
    // Channel's result between its two ends.
    const float t = std::clamp(scale * (coordinate(v) - lo) - Offset, 0.0f, 1.0f);
    v.color = {Channel(EndColor.r, StartColor.r, t), Channel(EndColor.g, StartColor.g, t),
               Channel(EndColor.b, StartColor.b, t), Channel(EndColor.a, StartColor.a, t)};
    mesh.SetVertex(i, v);
  }
}

void Gradient::Fields(engine::FieldVisitor& v) {
  int type = static_cast<int>(GradientType);
  v("GradientType", type);
  GradientType = static_cast<Type>(type);
  v("Offset", Offset);
  VisitColor(v, "StartColor", StartColor);
  VisitColor(v, "EndColor", EndColor);
}

}  // namespace DIvade
