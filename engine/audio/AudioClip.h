#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// A sound file held in memory (WAV or OGG Vorbis), with its length measured when it is read.
// Shared between every source that plays it; loaded by name through Audio::LoadClip. A clip whose
// file was missing or unreadable keeps its name, is not loaded() and plays nothing.
class AudioClip final : public Asset {
 public:
  // Reads and checks a file; on failure the clip is not loaded() and `error` says why.
  static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& path, std::string name,
                                             std::string* error = nullptr);
  // Checks encoded file bytes (the format is told from their first bytes, not from a name).
  static std::shared_ptr<AudioClip> FromMemory(std::vector<uint8_t> bytes, std::string name,
                                               std::string* error = nullptr);
  // A clip that plays nothing, for a name whose file could not be used.
  static std::shared_ptr<AudioClip> Unloaded(std::string name);

  bool loaded() const { return loaded_; }
  // Seconds of sound at the file's own rate; 0 when not loaded.
  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // The encoded file, for a backend that decodes it for its device.
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // Unique in the process, so a backend can key what it decoded without trusting addresses.
  uint64_t id() const { return id_; }

 private:
  AudioClip();

  std::vector<uint8_t> bytes_;
  float length_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
  bool loaded_ = false;
  uint64_t id_;
};

}  // namespace engine
