#include "toolkit/components/Outline.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "toolkit/components/UiColorFields.h"

namespace DIvade {

void Outline::Rebuild() {
  if (graphic()) SetGraphicDirty();
}

void Outline::SetUseGraphicAlpha(bool value) {
  m_UseGraphicAlpha = value;
  Rebuild();
}

void Outline::SetEffectColors(std::vector<engine::Color32> colors) {
  if (colors == m_effectColors) return;
  m_effectColors = std::move(colors);
  Rebuild();
}

void Outline::SetEffectDistance(engine::Vec2 distance) {
  distance.x = std::clamp(distance.x, -MAX_EFFECT_DISTANCE, MAX_EFFECT_DISTANCE);
  distance.y = std::clamp(distance.y, -MAX_EFFECT_DISTANCE, MAX_EFFECT_DISTANCE);
  // Compared after clamping, so asking for 700 when the distance is already 600 causes no rebuild.
  if (distance.x == m_EffectDistance.x && distance.y == m_EffectDistance.y) return;
  m_EffectDistance = distance;
  Rebuild();
}

void Outline::ApplyShadow(std::vector<engine::UiVertex>& verts, int start, int count, float x,
                          float y) {
  // Room for the block's copies up front, so the pass never regrows the list midway.
  if (verts.capacity() < verts.size() * 2) verts.reserve(verts.size() * 2);
  for (int i = start; i < start + count; ++i) {
    const engine::UiVertex original = verts[static_cast<size_t>(i)];
    // The appended copy keeps the graphic's own position and colour for the next pass.
    verts.push_back(original);
    engine::UiVertex& shifted = verts[static_cast<size_t>(i)];
    shifted.position.x += x;
    shifted.position.y += y;
    // Indexed from the block's start, so all four passes use the same colours.
    engine::Color32 color = m_effectColors[static_cast<size_t>(i - start)];
    // Alphas multiply as fractions of 255: 128 and 128 give 64.
    if (m_UseGraphicAlpha) color.a = static_cast<uint8_t>(color.a * original.color.a / 255);
    shifted.color = color;
  }
}

void Outline::ModifyMesh(engine::UiMesh& mesh) {
  // Switched off: the graphic draws as it is, and the colours stay for when it comes back on.
  if (!isActiveAndEnabled()) return;
  mesh.GetTriangleStream(stream_);
  const int n = static_cast<int>(stream_.size());
  if (n > 0 && n == static_cast<int>(m_effectColors.size())) {
    const float dx = m_EffectDistance.x;
    const float dy = m_EffectDistance.y;
    ApplyShadow(stream_, 0, n, dx, dy);
    ApplyShadow(stream_, n, n, dx, -dy);
    ApplyShadow(stream_, 2 * n, n, -dx, dy);
    ApplyShadow(stream_, 3 * n, n, -dx, -dy);
    mesh.Clear();
    mesh.SetTriangleStream(stream_);
    // Once per new count, not on every rebuild of the same mesh.
    if (stream_.size() != loggedCount_) engine::Log::Info(std::to_string(stream_.size()));
    loggedCount_ = stream_.size();
  } else {
    m_effectColors.assign(static_cast<size_t>(n), engine::Color32(0, 0, 0, 0));
  }
}

void Outline::Fields(engine::FieldVisitor& v) {
  VisitColors(v, "m_effectColors", m_effectColors);
  v("m_UseGraphicAlpha", m_UseGraphicAlpha);
  v("m_EffectDistance", m_EffectDistance);
}

}  // namespace DIvade
