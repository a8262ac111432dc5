#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture;

// One renderer's uploaded copies of textures, made on first use and refreshed when a texture's
// pixels change. Purge drops the copies of textures that no longer exist and of those not drawn
// since the Purge before; drawn again, they are uploaded again.
class GpuTextures {
 public:
  // With `ownsRenderer` false the renderer belongs to someone else (the window), who may destroy
  // it first; SDL frees a renderer's textures with it, so none are destroyed here at the end.
  GpuTextures(SDL_Renderer* renderer, bool ownsRenderer);
  ~GpuTextures();
  GpuTextures(const GpuTextures&) = delete;
  GpuTextures& operator=(const GpuTextures&) = delete;

  // Null, with one warning per texture, when SDL cannot make it (too large for the renderer).
  SDL_Texture* Get(const std::shared_ptr<Texture>& texture);
  // Destroys the copies of textures that are gone or were not drawn since the last Purge.
  void Purge();
  // While on, pictures read from PNG are uploaded at half their size, each pixel the average of
  // 2 × 2: the game is shown at half its reference size or less, where the full size adds no
  // detail, only memory (a quarter of it). Drawing is unchanged, as texture coordinates run 0..1.
  // A change drops every copy, to be uploaded again at the new size.
  void SetHalfSize(bool half);
  size_t size() const { return entries_.size(); }
  // Texels the renderer's copies have beyond the picture's on the right and at the bottom. SDL's
  // software rasteriser may read one texel past the largest one a triangle names; on that
  // renderer each copy has one more column and row, repeating the last ones (as a GPU clamps
  // at the edge), so DrawContext can map every texel fully and the reads stay inside.
  int border() const { return bordered_ ? 1 : 0; }

 private:
  struct Entry {
    std::weak_ptr<Texture> source;
    SDL_Texture* native = nullptr;
    uint32_t version = 0;
    int width = 0;
    int height = 0;
    int filter = -1;
    bool failed = false;
    bool drawn = true;  // asked for since the last Purge
  };

  bool Upload(Entry& entry, const Texture& texture);

  SDL_Renderer* renderer_;
  bool ownsRenderer_;
  // The renderer takes the textures' own byte order (R, G, B, A) as it is: no conversion.
  bool takesRgba_ = false;
  bool bordered_ = false;  // SDL's software renderer: see border()
  std::unordered_map<uint64_t, Entry> entries_;
  std::vector<uint8_t> converted_;  // pixels in the renderer's format, kept for the next upload
  std::vector<uint8_t> halved_;     // a picture at half size, until uploaded
  std::vector<uint8_t> borderedPixels_;  // a picture with its border, until uploaded
  bool half_ = false;
};

}  // namespace engine
