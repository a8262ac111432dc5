/*
 * Puts each picture it is given into a texture, reading the pixels as four bytes each.
 */
#include "engine/video/VideoTexture.h"

#include <span>

namespace engine {

void VideoTexture::ShowVideoFrame(int width, int height, const uint8_t* rgba) {
  const std::span<const uint8_t> pixels(
      rgba, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  if (texture && texture->width() == width && texture->height() == height) {
    texture->SetPixels(pixels);
    return;
  }
  // When no texture can be made, the previous one stays in place.
  if (auto made = Texture::FromRgba(width, height, pixels)) texture = std::move(made);
}

}  // namespace engine
