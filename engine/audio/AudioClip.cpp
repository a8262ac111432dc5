/*
 * Turns encoded sound bytes into a clip whose length, rate and channel count are known up front.
 * FromFile reads the whole file and passes it to FromMemory, which picks the WAV or Ogg measurer
 * from the leading bytes. The clip keeps the encoded bytes, not the decoded samples. A failure at
 * any of these steps still returns a clip, named but unloaded, so callers get no null pointer.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// Atomic, so clips created on different threads still get different ids.
std::atomic<uint64_t> nextClipId{1};

// The size is checked before the compare, so a file shorter than the tag is a plain mismatch.
bool StartsWith(const std::vector<uint8_t>& bytes, size_t offset, const char* tag) {
  const size_t n = std::strlen(tag);
  return bytes.size() >= offset + n && std::memcmp(bytes.data() + offset, tag, n) == 0;
}

struct Measure {
  float length = 0;
  int frequency = 0;
  int channels = 0;
};

// SDL decodes every WAV flavour it can play (PCM, float, ADPCM, a-law, mu-law); the decoded size
// gives the exact length. Needs no audio device.
bool MeasureWav(const std::vector<uint8_t>& bytes, Measure& out, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec wav{};
  Uint8* samples = nullptr;
  Uint32 size = 0;
  // The 1 makes SDL close `rw` whether loading works or not, so it must not be closed again here.
  if (!SDL_LoadWAV_RW(rw, 1, &wav, &samples, &size)) {
    error = SDL_GetError();
    return false;
  }
  SDL_FreeWAV(samples);
  // Bytes for one moment of sound over all channels: 16-bit stereo gives 16 / 8 * 2 = 4.
  const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
  if (wav.freq <= 0 || frameBytes <= 0) {
    error = "the file has no sample rate or channels";
    return false;
  }
  out.frequency = wav.freq;
  out.channels = wav.channels;
  // For example, 176400 bytes at 4 per frame are 44100 frames, which at 44100 Hz last 1 s. The
  // integer division drops an incomplete last frame.
  out.length =
      static_cast<float>(static_cast<double>(size / static_cast<Uint32>(frameBytes)) / wav.freq);
  return true;
}

// vorbisfile reads from memory through these callbacks.
struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t position;
};

// Follows fread: copies whole items only and returns their count. With 10 bytes left and items of
// 4, it copies 8 bytes and returns 2. A return of 0 tells vorbisfile the data has ended.
size_t ReadMemory(void* target, size_t size, size_t count, void* source) {
  auto* reader = static_cast<MemoryReader*>(source);
  if (size == 0) return 0;
  const size_t left = reader->bytes->size() - reader->position;
  const size_t items = std::min(count, left / size);
  std::memcpy(target, reader->bytes->data() + reader->position, items * size);
  reader->position += items * size;
  return items;
}

// Follows fseek, with SEEK_SET leaving the base at 0. A target outside the data fails and leaves
// the position unchanged. The position therefore stays within the size, which the unsigned
// subtraction in ReadMemory relies on.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* reader = static_cast<MemoryReader*>(source);
  const auto size = static_cast<ogg_int64_t>(reader->bytes->size());
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(reader->position);
  if (whence == SEEK_END) base = size;
  const ogg_int64_t target = base + offset;
  if (target < 0 || target > size) return -1;
  reader->position = static_cast<size_t>(target);
  return 0;
}

long TellMemory(void* source) {
  return static_cast<long>(static_cast<MemoryReader*>(source)->position);
}

const char* VorbisError(int code) {
  switch (code) {
    case OV_EREAD:
      return "read error";
    case OV_ENOTVORBIS:
      return "not Vorbis data";
    case OV_EVERSION:
      return "unsupported Vorbis version";
    case OV_EBADHEADER:
      return "bad Vorbis header";
    case OV_EFAULT:
      return "decoder fault";
    default:
      return "unreadable Ogg stream";
  }
}

bool MeasureOgg(const std::vector<uint8_t>& bytes, Measure& out, std::string& error) {
  MemoryReader reader{&bytes, 0};
  // The null entry is the close callback: the bytes belong to the caller, so there is nothing to
  // close.
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  OggVorbis_File file;
  const int opened = ov_open_callbacks(&reader, &file, nullptr, 0, callbacks);
  // vorbisfile cleans up after a failed open itself, so ov_clear is due only once opening has
  // worked.
  if (opened != 0) {
    error = VorbisError(opened);
    return false;
  }
  const vorbis_info* info = ov_info(&file, -1);
  // -1 asks for the total over all chained streams. An error comes back as a negative number,
  // which the check below rejects.
  const double seconds = ov_time_total(&file, -1);
  bool ok = info && info->rate > 0 && seconds >= 0;
  if (ok) {
    out.frequency = static_cast<int>(info->rate);
    out.channels = info->channels;
    out.length = static_cast<float>(seconds);
  } else {
    error = "the Ogg stream has no length";
  }
  ov_clear(&file);
  return ok;
}

}  // namespace

AudioClip::AudioClip() : id_(nextClipId++) {}

std::shared_ptr<AudioClip> AudioClip::Unloaded(std::string name) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name = std::move(name);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(std::vector<uint8_t> bytes, std::string name,
                                                 std::string* error) {
  // Starts out unloaded and is filled in only after measuring succeeds, so a failed clip carries
  // no half-set values.
  auto clip = Unloaded(std::move(name));
  std::string why;
  Measure measure;
  bool ok = false;
  // In a RIFF file a four-byte size sits between the two tags, hence offset 8. Other RIFF kinds,
  // such as AVI, fail the second test.
  if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) {
    ok = MeasureWav(bytes, measure, why);
  } else if (StartsWith(bytes, 0, "OggS")) {
    ok = MeasureOgg(bytes, measure, why);
  } else {
    why = bytes.empty() ? "the file is empty" : "not a WAV or OGG file";
  }
  if (!ok) {
    if (error) *error = why;
    return clip;
  }
  clip->bytes_ = std::move(bytes);
  clip->length_ = measure.length;
  clip->frequency_ = measure.frequency;
  clip->channels_ = measure.channels;
  clip->loaded_ = true;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& path, std::string name,
                                               std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path.string();
    return Unloaded(std::move(name));
  }
  // In one read of the size the file has: every match of a headless run loads its clips afresh.
  std::error_code sizeError;
  const uintmax_t size = std::filesystem::file_size(path, sizeError);
  if (sizeError) {
    if (error) *error = "cannot read " + path.string() + ": " + sizeError.message();
    return Unloaded(std::move(name));
  }
  // An empty file gets through the read below with zero bytes and is reported by FromMemory.
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after its size was taken yields fewer bytes and is refused instead of being
  // used with a zeroed tail.
  if (in.bad() || static_cast<uintmax_t>(in.gcount()) != size) {
    if (error) *error = "cannot read " + path.string();
    return Unloaded(std::move(name));
  }
  return FromMemory(std::move(bytes), std::move(name), error);
}

}  // namespace engine
