#pragma once

#include "engine/math/Color32.h"
#include "engine/math/Vec2.h"

namespace engine {

// One corner of a drawn triangle: a position in output pixels (or screen pixels, where a call
// says so), a colour multiplied into the texture, and a texture coordinate 0..1 from the
// texture's top left. Laid out like SDL_Vertex, so a list of them goes to SDL uncopied.
struct DrawVertex {
  Vec2 position;
  Color32 color;
  Vec2 uv;
};

}  // namespace engine
