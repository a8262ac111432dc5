#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

namespace {

// Process-wide: a renderer keys its uploaded copies by id, and textures may be made on any thread.
uint64_t NextTextureId() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

// Decoded picture files, shared read-only by every engine of the process: decoding is most of an
// engine's start-up, and a file's pixels are the same for all. Keyed by path, with the size and
// modification time the file had, so a changed file is decoded again. Safe from any thread.
struct DecodedFile {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified;
  int width = 0;
  int height = 0;
  std::shared_ptr<const std::vector<uint8_t>> pixels;
};

// Decoded PNG bytes (resources, bundles), found by a hash of the bytes and checked against them.
struct DecodedBytes {
  std::vector<uint8_t> encoded;
  int width = 0;
  int height = 0;
  std::shared_ptr<const std::vector<uint8_t>> pixels;
};

// What the cache keeps at most, in bytes of pixels: past it (many downloaded pictures, say),
// further pictures are decoded each time instead of kept.
constexpr size_t kMaxDecodedBytes = size_t{256} << 20;

struct DecodedFiles {
  std::mutex lock;
  size_t kept = 0;  // bytes of pixels kept
  std::map<std::string, DecodedFile, std::less<>> byPath;
  std::unordered_multimap<size_t, DecodedBytes> byContent;
};

size_t HashOf(std::span<const uint8_t> bytes) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

DecodedFiles& Decoded() {
  static DecodedFiles files;  // process-wide: see DecodedFile
  return files;
}

bool ValidSize(int width, int height) {
  return width > 0 && height > 0 && width <= Texture::kMaxSize && height <= Texture::kMaxSize;
}

size_t ByteCount(int width, int height) {
  return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

// Copies a decoded surface into tightly packed RGBA rows; the surface is freed.
std::shared_ptr<Texture> FromSurface(SDL_Surface* decoded, const std::string& source) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) {
    Log::Warning("cannot convert the picture " + source + ": " + SDL_GetError());
    return nullptr;
  }
  if (!ValidSize(rgba->w, rgba->h)) {
    Log::Warning("the picture " + source + " is " + std::to_string(rgba->w) + "x" +
                 std::to_string(rgba->h) + " pixels, more than " +
                 std::to_string(Texture::kMaxSize) + " a side");
    SDL_FreeSurface(rgba);
    return nullptr;
  }
  std::vector<uint8_t> pixels(ByteCount(rgba->w, rgba->h));
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(pixels.data() + row * static_cast<size_t>(y),
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                row);
  SDL_UnlockSurface(rgba);
  auto texture = std::make_shared<Texture>(rgba->w, rgba->h, std::move(pixels));
  SDL_FreeSurface(rgba);
  return texture;
}

// A PNG's header gives its size before any pixel is decoded: a tiny file can claim 65535 × 65535
// (16 GiB of RGBA), so the claim is checked first. Returns "" for a header within the limits (or
// one too short to tell: the decoder then reports the damage itself).
std::string CheckPngHeader(std::span<const uint8_t> head) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (head.size() < 24 || std::memcmp(head.data(), kSignature, 8) != 0 ||
      std::memcmp(head.data() + 12, "IHDR", 4) != 0)
    return "";
  auto be32 = [&head](size_t at) {
    return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) |
           (uint32_t{head[at + 2]} << 8) | uint32_t{head[at + 3]};
  };
  const uint32_t width = be32(16);
  const uint32_t height = be32(20);
  if (width == 0 || height == 0 || width > Texture::kMaxSize || height > Texture::kMaxSize ||
      uint64_t{width} * height > Texture::kMaxPixels)
    return "its header claims " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels, more than " + std::to_string(Texture::kMaxSize) + " a side or " +
           std::to_string(Texture::kMaxPixels) + " in all";
  return "";
}

}  // namespace

Texture::Texture(int width, int height, std::shared_ptr<const std::vector<uint8_t>> decoded)
    : width_(width), height_(height), shared_(std::move(decoded)), id_(NextTextureId()) {}

void Texture::Own() {
  if (!shared_) return;
  pixels_ = *shared_;
  shared_.reset();
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)), id_(NextTextureId()) {
  if (!ValidSize(width, height) || pixels_.size() != ByteCount(width, height)) {
    // Only reachable by calling the constructor directly with bad values: keep a usable texture.
    width_ = 1;
    height_ = 1;
    pixels_.assign(4, 0);
  }
}

std::shared_ptr<Texture> Texture::FromRgba(int width, int height, std::span<const uint8_t> rgba) {
  if (!ValidSize(width, height)) {
    Log::Warning("texture size " + std::to_string(width) + "x" + std::to_string(height) +
                 " refused: each side must be 1.." + std::to_string(kMaxSize) + " pixels");
    return nullptr;
  }
  if (rgba.size() != ByteCount(width, height)) {
    Log::Warning("texture of " + std::to_string(width) + "x" + std::to_string(height) +
                 " refused: " + std::to_string(rgba.size()) + " bytes given, " +
                 std::to_string(ByteCount(width, height)) + " needed");
    return nullptr;
  }
  return std::make_shared<Texture>(width, height, std::vector<uint8_t>(rgba.begin(), rgba.end()));
}

std::shared_ptr<Texture> Texture::Solid(Color32 color, int width, int height) {
  if (!ValidSize(width, height)) return FromRgba(width, height, {});
  std::vector<uint8_t> pixels(ByteCount(width, height));
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = color.r;
    pixels[i + 1] = color.g;
    pixels[i + 2] = color.b;
    pixels[i + 3] = color.a;
  }
  return std::make_shared<Texture>(width, height, std::move(pixels));
}

std::shared_ptr<Texture> Texture::DecodePng(std::span<const uint8_t> bytes,
                                            const std::string& source) {
  if (bytes.empty()) {
    Log::Warning("cannot load the picture " + source + ": the file is empty");
    return nullptr;
  }
  const size_t hash = HashOf(bytes);
  DecodedFiles& files = Decoded();
  {
    std::lock_guard lock(files.lock);
    auto [first, last] = files.byContent.equal_range(hash);
    for (auto it = first; it != last; ++it)
      if (std::equal(bytes.begin(), bytes.end(), it->second.encoded.begin(),
                     it->second.encoded.end()))
        return std::shared_ptr<Texture>(
            new Texture(it->second.width, it->second.height, it->second.pixels));
  }
  if (const std::string problem = CheckPngHeader(bytes); !problem.empty()) {
    Log::Warning("cannot load the picture " + source + ": " + problem);
    return nullptr;
  }
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    Log::Warning("cannot load the picture " + source + ": the file is too large");
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* decoded = stream ? IMG_LoadTyped_RW(stream, 1, "PNG") : nullptr;
  if (!decoded) {
    Log::Warning("cannot load the picture " + source + ": " + IMG_GetError());
    return nullptr;
  }
  std::shared_ptr<Texture> texture = FromSurface(decoded, source);
  if (!texture) return texture;
  std::lock_guard lock(files.lock);
  if (files.kept + texture->pixels_.size() > kMaxDecodedBytes) return texture;
  files.kept += texture->pixels_.size();
  auto pixels = texture->Share();
  files.byContent.emplace(hash, DecodedBytes{std::vector<uint8_t>(bytes.begin(), bytes.end()),
                                             texture->width_, texture->height_, std::move(pixels)});
  return texture;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    Log::Warning("cannot load the picture " + file.string() + ": no such file");
    return nullptr;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  const std::filesystem::file_time_type modified =
      error ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(file, error);
  const bool known = !error;
  DecodedFiles& files = Decoded();
  if (known) {
    std::lock_guard lock(files.lock);
    auto it = files.byPath.find(file.string());
    if (it != files.byPath.end() && it->second.size == size && it->second.modified == modified)
      return std::shared_ptr<Texture>(
          new Texture(it->second.width, it->second.height, it->second.pixels));
  }
  {
    uint8_t head[24] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const std::string problem =
        CheckPngHeader(std::span<const uint8_t>(head, static_cast<size_t>(in.gcount())));
    if (!problem.empty()) {
      Log::Warning("cannot load the picture " + file.string() + ": " + problem);
      return nullptr;
    }
  }
  SDL_Surface* decoded = IMG_Load(file.c_str());
  if (!decoded) {
    Log::Warning("cannot load the picture " + file.string() + ": " + IMG_GetError());
    return nullptr;
  }
  std::shared_ptr<Texture> texture = FromSurface(decoded, file.string());
  if (!texture || !known) return texture;
  std::lock_guard lock(files.lock);
  if (files.kept + texture->pixels_.size() > kMaxDecodedBytes) return texture;
  files.kept += texture->pixels_.size();
  auto pixels = texture->Share();
  files.byPath.insert_or_assign(file.string(), DecodedFile{size, modified, texture->width_,
                                                           texture->height_, std::move(pixels)});
  return texture;
}

std::shared_ptr<const std::vector<uint8_t>> Texture::Share() {
  // The texture and the cache share the pixels from here; the texture copies on a change.
  shared_ = std::make_shared<const std::vector<uint8_t>>(std::move(pixels_));
  pixels_.clear();
  return shared_;
}

bool Texture::SavePng(const std::filesystem::path& file, int width, int height,
                      std::span<const uint8_t> rgba) {
  if (!ValidSize(width, height) || rgba.size() != ByteCount(width, height)) {
    Log::Error("cannot write the picture " + file.string() + ": bad size");
    return false;
  }
  // A missing folder is most likely a mistyped path: not made here.
  std::error_code error;
  if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), error)) {
    Log::Error("cannot write the picture " + file.string() + ": no such folder " +
               file.parent_path().string());
    return false;
  }
  // SDL only reads through the pointer, whatever its constness.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Error("cannot write the picture " + file.string() + ": " + SDL_GetError());
    return false;
  }
  // Encoded in memory, then written atomically: a full disk or a kill leaves no truncated
  // picture, and every write and the close are checked (IMG_SavePNG checks neither).
  std::vector<uint8_t> png;
  SDL_RWops* sink = SDL_AllocRW();
  if (!sink) {
    SDL_FreeSurface(surface);
    Log::Error("cannot write the picture " + file.string() + ": " + SDL_GetError());
    return false;
  }
  sink->hidden.unknown.data1 = &png;
  sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
    auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    return count;
  };
  // Only "where am I" is answered: the encoder writes straight through.
  sink->size = [](SDL_RWops* rw) -> Sint64 {
    return static_cast<Sint64>(
        static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size());
  };
  sink->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
    if (offset != 0 || whence == RW_SEEK_SET) return -1;
    return static_cast<Sint64>(
        static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size());
  };
  sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  sink->close = [](SDL_RWops* rw) -> int {
    SDL_FreeRW(rw);
    return 0;
  };
  const bool encoded = IMG_SavePNG_RW(surface, sink, 1) == 0;
  SDL_FreeSurface(surface);
  if (!encoded) {
    Log::Error("cannot write the picture " + file.string() + ": " + IMG_GetError());
    return false;
  }
  if (const std::string error = AtomicFile::Write(file, png); !error.empty()) {
    Log::Error("cannot write the picture " + file.string() + ": " + error);
    return false;
  }
  return true;
}

bool Texture::SavePng(const std::filesystem::path& file) const {
  return SavePng(file, width_, height_, pixels());
}

size_t Texture::Offset(int x, int y) const {
  // Rows are stored from the top; y counts from the bottom.
  return (static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) +
          static_cast<size_t>(x)) *
         4;
}

Color32 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color32(0, 0, 0, 0);
  const uint8_t* p = pixels().data() + Offset(x, y);
  return Color32(p[0], p[1], p[2], p[3]);
}

void Texture::SetPixel(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Own();
  uint8_t* p = pixels_.data() + Offset(x, y);
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
  ++version_;
}

bool Texture::SetPixels(std::span<const uint8_t> rgba) {
  if (rgba.size() != pixels().size()) return false;
  shared_.reset();
  pixels_.assign(rgba.begin(), rgba.end());
  ++version_;
  return true;
}

}  // namespace engine
