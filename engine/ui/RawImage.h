#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/Rect.h"
#include "engine/render/Texture.h"
#include "engine/render/VideoSurface.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A texture on a canvas, stretched over the rectangle; `uvRect` picks the part shown (0..1 from
// the texture's bottom left). It is also a video surface: set it as a VideoPlayer's `surface`
// and the player's pictures show on it, written into one texture in place (a new one only when
// the picture's size changes); when playback stops it shows `texture` again.
//
//   auto& screen = panel.AddComponent<RawImage>();
//   player.surface = &screen;
class RawImage final : public Graphic, public VideoSurface {
 public:
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};

  void ShowVideoFrame(int width, int height, const uint8_t* rgba) override;
  void ClearVideo() override;
  // The rectangle in the window's pixels, over the part of the picture uvRect shows.
  Size shownPixels() const override;
  // The texture video pictures are written into (kept after playback stops), or null.
  const std::shared_ptr<Texture>& videoTexture() const { return video_; }
  bool showingVideo() const { return showingVideo_; }

  const std::shared_ptr<Texture>& mainTexture() override;
  void Fields(FieldVisitor& v) override;

 protected:
  void PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelsPerUnit) override;
  bool InputsChanged() override;

 private:
  std::shared_ptr<Texture> video_;
  bool showingVideo_ = false;
  Rect builtUv_{0, 0, 1, 1};
};

}  // namespace engine
