#pragma once

#include <memory>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine {

// How a renderer's picture is drawn: a main texture that, when set, replaces the picture (the
// whole texture spread over the picture's area) and a colour multiplied into the renderer's own.
// Shared between the renderers that hold it; Renderer::EditMaterial gives one renderer its own.
class Material final : public Asset {
 public:
  Material() = default;
  explicit Material(std::shared_ptr<Texture> texture, Color tint = Color::White())
      : mainTexture(std::move(texture)), color(tint) {}

  std::shared_ptr<Texture> mainTexture;
  Color color = Color::White();
};

}  // namespace engine
