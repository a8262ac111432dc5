#pragma once

#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Vec2.h"
#include "engine/ui/MeshEffect.h"

namespace DIvade {

// Draws four shifted, recoloured copies of its graphic under it: the mesh of n triangle-stream
// vertices becomes 5n, the copies shifted by (±d.x, ±d.y) in that order, the graphic itself
// last. It needs one colour per stream vertex; until effectColors holds n of them it leaves the
// mesh alone and keeps n transparent colours. Switched off, it leaves the mesh alone and keeps
// its colours. Each new vertex count is logged once.
class Outline : public engine::MeshEffect {
 public:
  static constexpr float MAX_EFFECT_DISTANCE = 600;  // graphic units, either way

  bool useGraphicAlpha() const { return m_UseGraphicAlpha; }
  // Always asks for a rebuild.
  void SetUseGraphicAlpha(bool value);
  const std::vector<engine::Color32>& effectColors() const { return m_effectColors; }
  void SetEffectColors(std::vector<engine::Color32> colors);
  engine::Vec2 effectDistance() const { return m_EffectDistance; }
  // Each component clamped to ±MAX_EFFECT_DISTANCE first.
  void SetEffectDistance(engine::Vec2 distance);

  void ModifyMesh(engine::UiMesh& mesh) override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Rebuild();
  void ApplyShadow(std::vector<engine::UiVertex>& verts, int start, int count, float x, float y);

  std::vector<engine::Color32> m_effectColors;
  bool m_UseGraphicAlpha = true;
  engine::Vec2 m_EffectDistance{0, 0};
  std::vector<engine::UiVertex> stream_;  // reused between rebuilds
  size_t loggedCount_ = 0;
};

}  // namespace DIvade
