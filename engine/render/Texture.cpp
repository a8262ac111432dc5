#include "engine/render/Texture.h"

#include <sys/stat.h>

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
#include "engine/core/Result.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Crc32.h"

namespace engine {

namespace {

// Process-wide: a renderer keys its uploaded copies by id, and textures may be made on any thread.
uint64_t NextTextureId() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

bool ValidSize(int width, int height) {
  return width > 0 && height > 0 && width <= Texture::kMaxSize && height <= Texture::kMaxSize;
}

size_t ByteCount(int width, int height) {
  return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

uint32_t BigEndian32(const uint8_t* at) {
  return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) |
         uint32_t{at[3]};
}

struct PngSize {
  int width = 0;
  int height = 0;
};

// Checks that `bytes` are a whole PNG without decoding a pixel: the signature, a header whose
// size is within the limits (a tiny file can claim 65535 × 65535, 16 GiB of RGBA), and every
// chunk up to the end whole, the critical ones (header, palette, data, end) with their checksum,
// as the decoder requires. Gives the size for such a file, else fails saying what is wrong.
Result<PngSize> CheckPng(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.empty()) return Failure("the file is empty");
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Failure("the file is too large");
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
    return Failure("it is not a PNG picture");
  if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0 ||
      BigEndian32(bytes.data() + 8) != 13)
    return Failure("its header is damaged");
  const uint32_t w = BigEndian32(bytes.data() + 16);
  const uint32_t h = BigEndian32(bytes.data() + 20);
  if (w == 0 || h == 0)
    return Failure("its header claims " + std::to_string(w) + "x" + std::to_string(h) +
                   " pixels, and a picture needs at least one a side");
  if (w > Texture::kMaxSize || h > Texture::kMaxSize || uint64_t{w} * h > Texture::kMaxPixels)
    return Failure("its header claims " + std::to_string(w) + "x" + std::to_string(h) +
                   " pixels, more than " + std::to_string(Texture::kMaxSize) + " a side or " +
                   std::to_string(Texture::kMaxPixels) + " in all");
  bool data = false;
  for (size_t at = 8;;) {
    if (bytes.size() - at < 12) return Failure("the file is cut short");
    const uint32_t length = BigEndian32(bytes.data() + at);
    if (length > bytes.size() - at - 12) return Failure("the file is cut short");
    const uint8_t* type = bytes.data() + at + 4;
    const bool critical = (type[0] & 0x20) == 0;  // an upper-case first letter
    if (critical &&
        Crc32({type, size_t{length} + 4}) != BigEndian32(bytes.data() + at + 8 + length))
      return Failure("its " + std::string(reinterpret_cast<const char*>(type), 4) +
                     " chunk fails its checksum");
    if (std::memcmp(type, "IDAT", 4) == 0) data = true;
    if (std::memcmp(type, "IEND", 4) == 0) {
      if (!data) return Failure("it holds no picture data");
      break;
    }
    at += 12 + length;
  }
  return PngSize{static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace

// What textures read from the same PNG share: its bytes and, while some texture holds them, the
// pixels decoded from them. Shared across engines on any thread, hence the lock.
struct Texture::Encoded {
  std::string source;  // the file or resource, for the one warning a failed decode gives
  std::vector<uint8_t> bytes;
  int width = 0;
  int height = 0;
  std::mutex lock;
  std::weak_ptr<const std::vector<uint8_t>> pixels;
  bool warned = false;
};

namespace {

// PNGs read so far, by path (with the size and modification time the file had, so a changed
// file is read again) and by their bytes (resources, bundles; found by a hash and compared): the
// bytes are kept, the pixels only while a texture holds them. Process-wide, as the engines of a
// process share what they read; safe from any thread.
// A file's size and when it was last written, from one look at it.
struct FileStamp {
  std::uintmax_t size = 0;
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// False when there is no regular file there (or it cannot be looked at).
bool LookAt(const std::filesystem::path& file, FileStamp& stamp) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  stamp.size = static_cast<std::uintmax_t>(info.st_size);
  stamp.seconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  stamp.nanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  return true;
}

struct ReadFile {
  FileStamp stamp;
  std::shared_ptr<Texture::Encoded> encoded;
};

// The PNG bytes kept at most: past it (many downloaded pictures, say) further pictures are not
// kept for others to share.
constexpr size_t kMaxKeptBytes = size_t{64} << 20;

struct ReadPngs {
  std::mutex lock;
  size_t kept = 0;
  std::map<std::string, ReadFile, std::less<>> byPath;
  std::unordered_multimap<size_t, std::shared_ptr<Texture::Encoded>> byContent;
};

ReadPngs& Read() {
  static ReadPngs pngs;  // process-wide: see ReadPngs
  return pngs;
}

size_t HashOf(std::span<const uint8_t> bytes) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A checked PNG's bytes, ready to decode; null, with a warning naming `source`, when not whole.
std::shared_ptr<Texture::Encoded> Check(std::vector<uint8_t> bytes, const std::string& source) {
  auto encoded = std::make_shared<Texture::Encoded>();
  const Result<PngSize> size = CheckPng(bytes);
  if (!size) {
    Log::Warning("cannot load the picture " + source + ": " + size.error());
    return nullptr;
  }
  encoded->width = size->width;
  encoded->height = size->height;
  encoded->source = source;
  encoded->bytes = std::move(bytes);
  return encoded;
}

// A write-only SDL stream appending to `out`, which must outlive it; closing frees it.
SDL_RWops* MemorySink(std::vector<uint8_t>& out) {
  SDL_RWops* sink = SDL_AllocRW();
  if (!sink) return nullptr;
  sink->hidden.unknown.data1 = &out;
  sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
    auto* bytes = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
    const auto* from = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), from, from + size * count);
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
  return sink;
}

// RGBA pixels of a checked size as a PNG file's bytes, encoded in memory (IMG_SavePNG checks
// neither its writes nor its close).
Result<std::vector<uint8_t>> EncodePng(int width, int height, std::span<const uint8_t> rgba) {
  // SDL only reads through the pointer, whatever its constness.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return Failure(SDL_GetError());
  std::vector<uint8_t> png;
  SDL_RWops* sink = MemorySink(png);
  if (!sink) {
    SDL_FreeSurface(surface);
    return Failure(SDL_GetError());
  }
  const bool encoded = IMG_SavePNG_RW(surface, sink, 1) == 0;
  SDL_FreeSurface(surface);
  if (!encoded) return Failure(IMG_GetError());
  return png;
}

}  // namespace

Texture::Texture(int width, int height, std::shared_ptr<Encoded> encoded)
    : width_(width), height_(height), encoded_(std::move(encoded)), id_(NextTextureId()) {}

void Texture::Decode() const {
  Encoded& encoded = *encoded_;
  std::lock_guard lock(encoded.lock);
  if ((shared_ = encoded.pixels.lock())) return;
  auto pixels = std::make_shared<std::vector<uint8_t>>(ByteCount(width_, height_));
  // Converted straight into the texture's rows: no second surface.
  SDL_RWops* stream =
      SDL_RWFromConstMem(encoded.bytes.data(), static_cast<int>(encoded.bytes.size()));
  SDL_Surface* decoded = stream ? IMG_LoadTyped_RW(stream, 1, "PNG") : nullptr;
  std::string problem = decoded ? "" : IMG_GetError();
  if (decoded && (decoded->w != width_ || decoded->h != height_)) problem = "its size changed";
  if (problem.empty()) {
    SDL_LockSurface(decoded);
    if (SDL_ConvertPixels(width_, height_, decoded->format->format, decoded->pixels, decoded->pitch,
                          SDL_PIXELFORMAT_RGBA32, pixels->data(), width_ * 4) != 0) {
      // Palette pictures: SDL converts those only surface to surface.
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
      if (rgba) {
        SDL_LockSurface(rgba);
        const size_t row = static_cast<size_t>(width_) * 4;
        for (int y = 0; y < height_; ++y)
          std::memcpy(pixels->data() + row * static_cast<size_t>(y),
                      static_cast<const uint8_t*>(rgba->pixels) +
                          static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                      row);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
      } else {
        problem = SDL_GetError();
      }
    }
    SDL_UnlockSurface(decoded);
  }
  if (decoded) SDL_FreeSurface(decoded);
  if (!problem.empty()) {
    if (!encoded.warned)
      Log::Warning("cannot decode the picture " + encoded.source + ": " + problem +
                   "; it shows as transparent");
    encoded.warned = true;
    std::fill(pixels->begin(), pixels->end(), uint8_t{0});
  }
  shared_ = pixels;
  encoded.pixels = shared_;
}

void Texture::ReleaseDecoded() const {
  if (encoded_) shared_.reset();
}

void Texture::UnsharePixels() {
  if (!encoded_) return;
  pixels_ = pixels();
  encoded_.reset();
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
  const size_t hash = HashOf(bytes);
  ReadPngs& read = Read();
  {
    std::lock_guard lock(read.lock);
    auto [first, last] = read.byContent.equal_range(hash);
    for (auto it = first; it != last; ++it)
      if (std::equal(bytes.begin(), bytes.end(), it->second->bytes.begin(),
                     it->second->bytes.end()))
        return std::shared_ptr<Texture>(
            new Texture(it->second->width, it->second->height, it->second));
  }
  auto encoded = Check(std::vector<uint8_t>(bytes.begin(), bytes.end()), source);
  if (!encoded) return nullptr;
  auto texture = std::shared_ptr<Texture>(new Texture(encoded->width, encoded->height, encoded));
  std::lock_guard lock(read.lock);
  if (read.kept + bytes.size() <= kMaxKeptBytes) {
    read.kept += bytes.size();
    read.byContent.emplace(hash, std::move(encoded));
  }
  return texture;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file) {
  FileStamp stamp;
  if (!LookAt(file, stamp)) {
    Log::Warning("cannot load the picture " + file.string() + ": no such file");
    return nullptr;
  }
  const std::uintmax_t size = stamp.size;
  ReadPngs& read = Read();
  {
    std::lock_guard lock(read.lock);
    auto it = read.byPath.find(file.string());
    if (it != read.byPath.end() && it->second.stamp == stamp)
      return std::shared_ptr<Texture>(
          new Texture(it->second.encoded->width, it->second.encoded->height, it->second.encoded));
  }
  // At most the largest accepted file: a picture's compressed data is far smaller than its
  // pixels, and a file past it is no picture of ours.
  if (size > kMaxPixels * 4) {
    Log::Warning("cannot load the picture " + file.string() + ": the file is too large");
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (!in && !in.eof()) {
      Log::Warning("cannot load the picture " + file.string() + ": it cannot be read");
      return nullptr;
    }
  }
  auto encoded = Check(std::move(bytes), file.string());
  if (!encoded) return nullptr;
  auto texture = std::shared_ptr<Texture>(new Texture(encoded->width, encoded->height, encoded));
  std::lock_guard lock(read.lock);
  if (read.kept + encoded->bytes.size() <= kMaxKeptBytes) {
    read.kept += encoded->bytes.size();
    auto [it, added] = read.byPath.try_emplace(file.string());
    if (!added) read.kept -= it->second.encoded->bytes.size();
    it->second = ReadFile{stamp, std::move(encoded)};
  }
  return texture;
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
  const Result<std::vector<uint8_t>> png = EncodePng(width, height, rgba);
  if (!png) {
    Log::Error("cannot write the picture " + file.string() + ": " + png.error());
    return false;
  }
  if (const Result<> written = AtomicFile::Write(file, *png); !written) {
    Log::Error("cannot write the picture " + file.string() + ": " + written.error());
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
  UnsharePixels();
  uint8_t* p = pixels_.data() + Offset(x, y);
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
  ++version_;
}

uint8_t* Texture::EditPixels() {
  UnsharePixels();
  ++version_;
  return pixels_.data();
}

bool Texture::SetPixels(std::span<const uint8_t> rgba) {
  if (rgba.size() != ByteCount(width_, height_)) return false;
  encoded_.reset();
  shared_.reset();
  pixels_.assign(rgba.begin(), rgba.end());
  ++version_;
  return true;
}

}  // namespace engine
