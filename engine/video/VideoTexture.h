#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "engine/render/VideoSurface.h"

namespace engine {

// Writes a video player's pictures into a texture, for anything that draws textures (a sprite's
// material, a UI picture). Link it as the player's surface:
//
//   auto& target = panel.AddComponent<VideoTexture>();
//   player.surface = &target;   // then draw target.texture
//
// A texture of the picture's size is written in place (its version changes, so renderers upload
// it again); without one, or with one of another size, a new texture replaces it: read `texture`
// after each change of size. When playback stops the last picture stays.
class VideoTexture final : public Component, public VideoSurface {
 public:
  std::shared_ptr<Texture> texture;

  void ShowVideoFrame(int width, int height, const uint8_t* rgba) override;

  void Fields(FieldVisitor& v) override { v("texture", texture); }
};

}  // namespace engine
