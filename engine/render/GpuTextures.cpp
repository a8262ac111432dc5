#include "engine/render/GpuTextures.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Every renderer takes it, and SDL's software renderer blends and scales it fastest.
constexpr Uint32 kNativeFormat = SDL_PIXELFORMAT_ARGB8888;

// Scratch rows kept between uploads, in bytes: a video picture re-uploaded every frame fits.
constexpr size_t kKeptScratchBytes = size_t{4} << 20;

// `rgba` (w × h, rows from the top) at half size, rounded up: each pixel the average of the
// (up to) 2 × 2 it covers, weighted by their opacity so transparent pixels lend no colour.
void Halve(const uint8_t* rgba, int w, int h, std::vector<uint8_t>& out) {
  const int hw = (w + 1) / 2;
  const int hh = (h + 1) / 2;
  out.resize(static_cast<size_t>(hw) * static_cast<size_t>(hh) * 4);
  for (int y = 0; y < hh; ++y) {
    const int y0 = 2 * y;
    const int y1 = std::min(y0 + 1, h - 1);
    for (int x = 0; x < hw; ++x) {
      const int x0 = 2 * x;
      const int x1 = std::min(x0 + 1, w - 1);
      uint32_t r = 0, g = 0, b = 0, a = 0;
      for (const auto& [px, py] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
        const uint8_t* p =
            rgba + (static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4;
        r += uint32_t{p[0]} * p[3];
        g += uint32_t{p[1]} * p[3];
        b += uint32_t{p[2]} * p[3];
        a += p[3];
      }
      uint8_t* q = out.data() +
                   (static_cast<size_t>(y) * static_cast<size_t>(hw) + static_cast<size_t>(x)) * 4;
      q[0] = a ? static_cast<uint8_t>((r + a / 2) / a) : 0;
      q[1] = a ? static_cast<uint8_t>((g + a / 2) / a) : 0;
      q[2] = a ? static_cast<uint8_t>((b + a / 2) / a) : 0;
      q[3] = static_cast<uint8_t>((a + 2) / 4);
    }
  }
}

// `rgba` (w × h) with one more column and row, copies of the last ones (see GpuTextures.h).
void AddBorder(const uint8_t* rgba, int w, int h, std::vector<uint8_t>& out) {
  const size_t row = static_cast<size_t>(w) * 4;
  const size_t paddedRow = row + 4;
  out.resize(paddedRow * static_cast<size_t>(h + 1));
  for (int y = 0; y <= h; ++y) {
    const uint8_t* from = rgba + row * static_cast<size_t>(std::min(y, h - 1));
    uint8_t* to = out.data() + paddedRow * static_cast<size_t>(y);
    std::copy(from, from + row, to);
    std::copy(from + row - 4, from + row, to + row);
  }
}

}  // namespace

GpuTextures::GpuTextures(SDL_Renderer* renderer, bool ownsRenderer)
    : renderer_(renderer), ownsRenderer_(ownsRenderer) {
  // A GPU's renderer stores either order as it is; SDL's software one keeps its native order.
  SDL_RendererInfo info{};
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
    bordered_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (!bordered_)
      for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == SDL_PIXELFORMAT_RGBA32) takesRgba_ = true;
  }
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
  const bool half = half_ && texture.fromPng() && texture.filterMode == FilterMode::Bilinear &&
                    texture.width() > 1 && texture.height() > 1;
  const int border = bordered_ ? 1 : 0;
  const int width = (half ? (texture.width() + 1) / 2 : texture.width()) + border;
  const int height = (half ? (texture.height() + 1) / 2 : texture.height()) + border;
  if (entry.native && (entry.width != width || entry.height != height)) {
    SDL_DestroyTexture(entry.native);
    entry.native = nullptr;
  }
  if (!entry.native) {
    entry.native =
        SDL_CreateTexture(renderer_, takesRgba_ ? Uint32{SDL_PIXELFORMAT_RGBA32} : kNativeFormat,
                          SDL_TEXTUREACCESS_STATIC, width, height);
    if (!entry.native) {
      entry.failed = true;
      Log::Warning("cannot draw the picture " +
                   (texture.name.empty() ? std::string("made in code") : texture.name) + " (" +
                   std::to_string(texture.width()) + "x" + std::to_string(texture.height()) +
                   "): " + SDL_GetError());
      return false;
    }
    entry.width = width;
    entry.height = height;
    SDL_SetTextureBlendMode(entry.native, SDL_BLENDMODE_BLEND);
    entry.filter = -1;
  }
  const uint8_t* pixels = texture.pixels().data();
  if (half) {
    Halve(pixels, texture.width(), texture.height(), halved_);
    pixels = halved_.data();
  }
  if (bordered_) {
    AddBorder(pixels, width - 1, height - 1, borderedPixels_);
    pixels = borderedPixels_.data();
  }
  const int pitch = width * 4;
  if (takesRgba_) {
    SDL_UpdateTexture(entry.native, nullptr, pixels, pitch);
  } else {
    converted_.resize(static_cast<size_t>(pitch) * static_cast<size_t>(height));
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, pixels, pitch, kNativeFormat,
                      converted_.data(), pitch);
    SDL_UpdateTexture(entry.native, nullptr, converted_.data(), pitch);
  }
  std::vector<uint8_t>().swap(halved_);
  entry.version = texture.version();
  // The renderer has its copy now: a picture read from a file can decode again if ever needed,
  // and the scratch rows of a large one (a background) are not kept for the small ones.
  texture.ReleaseDecoded();
  if (converted_.size() > kKeptScratchBytes) std::vector<uint8_t>().swap(converted_);
  if (borderedPixels_.size() > kKeptScratchBytes) std::vector<uint8_t>().swap(borderedPixels_);
  return true;
}

void GpuTextures::SetHalfSize(bool half) {
  if (half == half_) return;
  half_ = half;
  for (auto& [id, entry] : entries_)
    if (entry.native) SDL_DestroyTexture(entry.native);
  entries_.clear();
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
