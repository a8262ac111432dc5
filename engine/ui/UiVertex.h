#pragma once

#include "engine/math/Color32.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

// One corner of a UI graphic's mesh: a position in the graphic's own space (canvas units, its
// pivot at the origin, y up), a colour multiplied into the texture, and a texture coordinate
// 0..1 from the texture's top left.
struct UiVertex {
  Vec3 position;
  Color32 color;
  Vec2 uv;

  friend bool operator==(const UiVertex&, const UiVertex&) = default;
};

}  // namespace engine
