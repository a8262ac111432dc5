#include "engine/render/GpuTextures.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Every renderer takes it, and SDL's software renderer blends and scales it fastest.
constexpr Uint32 kNativeFormat = SDL_PIXELFORMAT_ARGB8888;

// Scratch rows kept between uploads, in bytes: a video picture re-uploaded every frame fits.
constexpr size_t kKeptScratchBytes = size_t{4} << 20;

}  // namespace

GpuTextures::GpuTextures(SDL_Renderer* renderer, bool ownsRenderer)
    : renderer_(renderer), ownsRenderer_(ownsRenderer) {
  // A GPU's renderer stores either order as it is; SDL's software one keeps its native order.
  SDL_RendererInfo info{};
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE) == 0)
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
      if (info.texture_formats[i] == SDL_PIXELFORMAT_RGBA32) takesRgba_ = true;
}

GpuTextures::~GpuTextures() {
  if (!ownsRenderer_) return;
  for (auto& [id, entry] : entries_)
    if (entry.native) SDL_DestroyTexture(entry.native);
}

SDL_Texture* GpuTextures::Get(const std::shared_ptr<Texture>& texture) {
  auto [it, added] = entries_.try_emplace(texture->id());
  Entry& entry = it->second;
  if (added) {
    entry.source = texture;
    entry.version = texture->version() - 1;  // not uploaded yet
  }
  entry.drawn = true;
  if (entry.failed) return nullptr;
  if (entry.version != texture->version() && !Upload(entry, *texture)) return nullptr;
  const int filter = static_cast<int>(texture->filterMode);
  if (entry.filter != filter) {
    SDL_SetTextureScaleMode(entry.native, texture->filterMode == FilterMode::Point
                                              ? SDL_ScaleModeNearest
                                              : SDL_ScaleModeLinear);
    entry.filter = filter;
  }
  return entry.native;
}

bool GpuTextures::Upload(Entry& entry, const Texture& texture) {
  if (entry.native && (entry.width != texture.width() || entry.height != texture.height())) {
    SDL_DestroyTexture(entry.native);
    entry.native = nullptr;
  }
  if (!entry.native) {
    entry.native =
        SDL_CreateTexture(renderer_, takesRgba_ ? Uint32{SDL_PIXELFORMAT_RGBA32} : kNativeFormat,
                          SDL_TEXTUREACCESS_STATIC, texture.width(), texture.height());
    if (!entry.native) {
      entry.failed = true;
      Log::Warning("cannot draw the picture " +
                   (texture.name.empty() ? std::string("made in code") : texture.name) + " (" +
                   std::to_string(texture.width()) + "x" + std::to_string(texture.height()) +
                   "): " + SDL_GetError());
      return false;
    }
    entry.width = texture.width();
    entry.height = texture.height();
    SDL_SetTextureBlendMode(entry.native, SDL_BLENDMODE_BLEND);
    entry.filter = -1;
  }
  const int pitch = texture.width() * 4;
  if (takesRgba_) {
    SDL_UpdateTexture(entry.native, nullptr, texture.pixels().data(), pitch);
    entry.version = texture.version();
    texture.ReleaseDecoded();
    return true;
  }
  converted_.resize(texture.pixels().size());
  SDL_ConvertPixels(texture.width(), texture.height(), SDL_PIXELFORMAT_RGBA32,
                    texture.pixels().data(), pitch, kNativeFormat, converted_.data(), pitch);
  SDL_UpdateTexture(entry.native, nullptr, converted_.data(), pitch);
  entry.version = texture.version();
  // The renderer has its copy now: a picture read from a file can decode again if ever needed,
  // and the scratch rows of a large one (a background) are not kept for the small ones.
  texture.ReleaseDecoded();
  if (converted_.size() > kKeptScratchBytes) std::vector<uint8_t>().swap(converted_);
  return true;
}

void GpuTextures::Purge() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired() || !it->second.drawn) {
      if (it->second.native) SDL_DestroyTexture(it->second.native);
      it = entries_.erase(it);
    } else {
      it->second.drawn = false;
      ++it;
    }
  }
}

}  // namespace engine
