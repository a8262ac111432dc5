/*
 * Draws one quad textured with the current video picture, else the assigned texture, else the base
 * graphic's own. Frames are written into a texture that is kept when playback stops; a separate
 * flag decides whether it is shown, so resuming at the same size reuses it.
 */
#include "engine/ui/RawImage.h"

#include <cmath>
#include <span>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::ShowVideoFrame(int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return;
  const std::span<const uint8_t> bytes(
      rgba, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  if (video_ && video_->width() == width && video_->height() == height) {
    video_->SetPixels(bytes);
  } else {
    video_ = Texture::FromRgba(width, height, bytes);
  }
  showingVideo_ = video_ != nullptr;
}

VideoSurface::Size RawImage::shownPixels() const {
  const RenderSystem* render = engine().GetSystem<RenderSystem>();
  const Canvas* c = canvas();
  const float screenHeight = static_cast<float>(engine().screen().height);
  if (!render || render->offscreen() || !c || !(screenHeight > 0) || !(uvRect.width > 0) ||
      !(uvRect.height > 0))
    return {};
  // Canvas units to screen units, then to the window's pixels.
  const float toPixels = c->scaleFactor() * render->field().height / screenHeight;
  const Rect rect = rectTransform().rect();
  const auto pixels = [](float length) {
    // The upper bound keeps the cast to int in range; NaN and infinity fail the comparisons and
    // also give 0.
    return length > 0 && length < 1e6f ? static_cast<int>(std::ceil(length)) : 0;
  };
  // Dividing by the uvRect extent gives the size of the whole picture, not just the visible part:
  // a rectangle 300 pixels wide showing half the picture (width 0.5) reports 600.
  return {pixels(rect.width * toPixels / uvRect.width),
          pixels(rect.height * toPixels / uvRect.height)};
}

void RawImage::ClearVideo() {
  showingVideo_ = false;
}

const std::shared_ptr<Texture>& RawImage::mainTexture() {
  if (showingVideo_ && video_) return video_;
  if (texture) return texture;
  return Graphic::mainTexture();
}

bool RawImage::InputsChanged() {
  if (uvRect == builtUv_) return false;
  // Stored as the change is reported, so the next call returns false until uvRect is edited again.
  builtUv_ = uvRect;
  return true;
}

void RawImage::PopulateMesh(UiMesh& mesh, const Rect& rect, float) {
  // uvRect counts from the bottom left; the mesh's coordinates from the top left.
  const Rect uv{uvRect.x, 1 - (uvRect.y + uvRect.height), uvRect.width, uvRect.height};
  // The bottom quarter (y 0, height 0.25) arrives here with uv.y = 0.75.
  AddUiQuad(mesh, rect, uv, Color32(color));
}

void RawImage::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("texture", texture);
  v.BeginRecord("uvRect");
  v("x", uvRect.x);
  v("y", uvRect.y);
  v("width", uvRect.width);
  v("height", uvRect.height);
  v.EndRecord();
}

}  // namespace engine
