#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// The bundle archive, little-endian:
//
//   0  4 bytes  magic "KBBN"
//   4  uint16   format version (1)
//   6  uint16   flags, 0
//   8  uint32   manifest size in bytes
//  12  uint32   data size in bytes
//  16  uint32   CRC-32 of everything after the header (manifest, then data)
//  20  manifest: UTF-8 JSON {"count": N, "entries": [{"path", "type", "offset", "size"}, ...]}
//      data: the entries' bytes; offsets are from the start of the data
//
// Entry paths are relative and stay inside the archive (IsSafeRelativePath), each path once;
// entries lie inside the data and do not overlap (gaps are allowed).
struct BundleFormat {
  static constexpr uint8_t kMagic[4] = {'K', 'B', 'B', 'N'};
  static constexpr uint16_t kVersion = 1;
  static constexpr size_t kHeaderSize = 20;

  struct Header {
    uint32_t manifestSize = 0;
    uint32_t dataSize = 0;
    uint32_t crc = 0;
  };
  struct Entry {
    std::string path;
    std::string type;  // "text", "data", or a loader's kind ("picture")
    uint32_t offset = 0;
    uint32_t size = 0;
  };

  // Checks the header against the size of the whole archive.
  [[nodiscard]] static Result<Header> ReadHeader(std::span<const uint8_t> archive);
  // Parses and checks the manifest; the entries in the manifest's order.
  [[nodiscard]] static Result<std::vector<Entry>> ReadManifest(std::span<const uint8_t> manifest,
                                                               uint32_t dataSize);
};

}  // namespace engine
