#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace DIvade {

// The toolkit's saved server-side record: one shared instance per engine, loaded from and saved
// to the file named by RData's fileName in the persistent data folder.
//
// The file is a record file (checksummed, written atomically: a crash leaves the old file or
// the new one) whose payload is the tag "ServerData" and a format version. It holds plain data
// only: reading it never builds objects of a type named in the file. A file that cannot be read
// is moved aside to "<file>.corrupt" (numbered when that exists), reported once, and a fresh
// record is written in its place. A save that fails leaves the old file and is reported once
// while saves keep failing. Loading removes the temporaries of a save a crash cut short. Main
// thread only.
class ServerData {
 public:
  static constexpr const char* kFormatTag = "ServerData";
  static constexpr int32_t kFormatVersion = 1;

  // The shared record; the first read loads it (LoadData), after which its file exists.
  static ServerData& Instance();
  // Persistent data folder joined with RData's fileName (no extension is added).
  static std::filesystem::path filePath();
  // Reads the file into a new shared record, or makes a fresh one and writes it.
  static void LoadData();
  // Writes the shared record to its file (again, if the file was removed); nothing when there
  // is no shared record.
  void SaveData() const;

  std::vector<uint8_t> Serialize() const;
  // Fails, saying what is wrong with it, unless `payload` is a record of this format.
  [[nodiscard]] static engine::Result<> Deserialize(const std::vector<uint8_t>& payload,
                                                    ServerData& into);
};

}  // namespace DIvade
