#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/ui/MeshEffect.h"

namespace DIvade {

// Colours its graphic from EndColor at the low end of an axis (bottom or left) to StartColor at
// the high end (top or right). Offset shifts the gradient toward the high end. On a mesh whose
// vertices all share one coordinate on the axis, every vertex counts as at the low end.
class Gradient : public engine::MeshEffect {
 public:
  enum class Type : int32_t { Vertical = 0, Horizontal = 1 };

  Type GradientType = Type::Vertical;
  float Offset = 0;

  engine::Color32 startColor() const { return StartColor; }
  engine::Color32 endColor() const { return EndColor; }
  // The scene's colours; asks for a rebuild.
  void SetColors(engine::Color32 start, engine::Color32 end);

  void ModifyMesh(engine::UiMesh& mesh) override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Color32 StartColor{0, 0, 0, 0};
  engine::Color32 EndColor{0, 0, 0, 0};
  std::vector<engine::UiVertex> stream_;  // reused between rebuilds
};

}  // namespace DIvade
